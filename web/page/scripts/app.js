// The page: opening a file, and keeping the lister's report, the table, the
// forum's report and its bytes in step with the file, the code page, the
// forum list and the search. The file's worker does the work; the page
// only draws what it answers. This starts the page: it makes the page's
// state (page_state.js) and its views, and hands the state to whatever each
// control does.

function failed(page, error) {
  // A call of a worker that a newer file or a Cancel ended failed no one.
  if (error === CANCELLED) return;
  // Whatever needed the file on disk says so; the rest of the page goes on.
  if (error === FILE_CHANGED && page.file) {
    setStatus(fileChangedText(page.file));
    document.body.dataset.state = 'ready';
    return;
  }
  document.body.dataset.state = 'failed';
  setStatus(`Something went wrong: ${error?.message ?? error}`);
}

function watchDrops(page) {
  const zone = document.body;
  const dropZone = $('drop-zone');
  zone.addEventListener('dragover', (event) => {
    event.preventDefault();
    dropZone.classList.add('dragging');
  });
  zone.addEventListener('dragleave', () => dropZone.classList.remove('dragging'));
  zone.addEventListener('drop', (event) => {
    event.preventDefault();
    dropZone.classList.remove('dragging');
    const file = event.dataTransfer.files[0];
    if (file) openFile(page, file).catch((error) => failed(page, error));
  });
}

// The whole file's bytes: its view and the controls that move it. A code
// page chosen later shows in its next screen.
function watchFileBytes(page) {
  page.fileBytesView = new FileBytesView({
    lines: $('file-lines'),
    offsetInput: $('file-offset'),
    recordInput: $('file-record'),
    problem: $('file-bytes-problem'),
    place: $('file-bytes-place'),
  });
  const view = page.fileBytesView;
  const moves = {
    'file-offset-go': () => view.goToTypedOffset(),
    'file-record-go': () => view.goToTypedRecord(),
    'file-start': () => view.goTo(0),
    'file-previous': () => view.page(-1),
    'file-next': () => view.page(1),
    'file-end': () => view.end(),
  };
  for (const [id, move] of Object.entries(moves))
    $(id).addEventListener('click', () => move().catch((error) => failed(page, error)));
  for (const [input, button] of [
           ['file-offset', 'file-offset-go'], ['file-record', 'file-record-go']]) {
    $(input).addEventListener('keydown', (event) => {
      if (event.key === 'Enter') moves[button]().catch((error) => failed(page, error));
    });
  }
}

function start() {
  const page = newPageState();
  // What a control does (`action`, which gives a promise), its failure said
  // on the page.
  const does = (action) => (...given) => action(...given).catch((error) => failed(page, error));
  page.table = new ForumTable($('forum-table'), $('table-scroll'), {
    rowsOf: (first, last, fields) => rowsOf(page, first, last, fields),
    onSelect: does((index) => chooseRecord(page, index)),
    onSort: does((sort) => sortChosen(page, sort)),
  });
  watchSkipLink($('skip-to-table'), page.table);
  page.bytesView = new BytesView($('bytes-grid'), $('byte-info'), $('details'), {
    onCurrent: (field) => page.reportView.markField(field),
  });
  page.reportView = new ReportView($('report'), {
    onPoint: (field, chosen) => page.bytesView.pointAtField(field, {scroll: chosen}),
  });
  page.editMode = new EditMode(
      $('edit-forum'), () => ({worker: page.worker, file: page.file, codePage: codePage()}));
  $('file-input').addEventListener('change', (event) => {
    const file = event.target.files[0];
    // Cleared, so that choosing the same file again (edited meanwhile) opens
    // it again.
    event.target.value = '';
    if (file) does(() => openFile(page, file))();
  });
  watchDrops(page);
  $('try-example').addEventListener('click', does(() => openFile(page, exampleFile())));
  watchFileBytes(page);
  fillCodePageMenu($('code-page'));
  fillFindingsFilter($('findings-filter'));
  $('findings-filter').addEventListener('change', does(() => findingsFilterChosen(page)));
  $('next-finding').addEventListener('click', does(() => walkFindings(page, 1)));
  $('previous-finding').addEventListener('click', does(() => walkFindings(page, -1)));
  $('code-page').addEventListener('change', does(() => changeCodePage(page)));
  $('forum-filter').addEventListener('input', () => typed(page, readForumList, true));
  $('forum-search').addEventListener('input', () => typed(page, readSearch, false));
  $('cancel').addEventListener('click', () => cancelWork(page));
  $('check-health').addEventListener('click', () => checkHealth(page));
  $('copy-report').addEventListener('click', () => copyReport(page));
  $('copy-row').addEventListener('click', does(() => copyRow(page)));
  document.querySelectorAll('[data-save]').forEach((button) => {
    button.addEventListener('click', does(() => save(page, button.dataset.save)));
  });
  page.addressAsked = readAddress(location.hash);
  document.body.dataset.state = 'idle';
  setStatus('Open a FORUMS.DB file to see its forums.');
}

start();
