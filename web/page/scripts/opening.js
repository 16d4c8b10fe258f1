// Opening a file: it is read into a worker of its own, its first rows are
// shown while the rest arrive, and it then takes the place of the file
// shown. body[data-opening] counts the opens still running. The last file
// chosen wins: an open that another choice overtakes is ended with its
// worker and shows nothing. A cancelled open leaves the file shown before
// (file_before.js).

function countOpening(change) {
  const opening = Number(document.body.dataset.opening ?? 0) + change;
  document.body.dataset.opening = String(opening);
}

async function openFile(page, file) {
  // Refused before anything else: the file shown stays, and so do its controls.
  if (file.size >= PAGE_FILE_LIMIT) {
    setStatus(tooLargeText(file));
    if (!page.latestOpen) document.body.dataset.state = page.file ? 'ready' : 'idle';
    return;
  }
  page.latestOpen?.worker.end();
  const open = {worker: new PageWorker(), cancelled: false};
  page.latestOpen = open;
  countOpening(+1);
  const work = startWork(page, `Opening ${file.name}`, () => {
    open.cancelled = true;
    open.worker.end();
  });
  work.update(0);
  try {
    await openChosenFile(
        page, file, open.worker, work, () => page.latestOpen !== open || open.cancelled);
  } catch (error) {
    if (page.latestOpen === open) page.latestOpen = null;
    // A file that changed on disk while it was read in is dropped as a cancelled one.
    const changed = error === FILE_CHANGED && page.latestOpen === null;
    if (open.cancelled || changed) {
      // Nothing is left to cancel while the file before is read in again.
      work.done();
      const before = await showFileBefore(page);
      // A file chosen while the one before was read in again shows its own.
      if (before === CANCELLED) return;
      setStatus(
          changed ? fileChangedText(file) :
                    `Opening ${file.name} was cancelled` +
                  (before ? `; ${before.name} is still shown.` : '.'));
      document.body.dataset.state = before ? 'ready' : 'idle';
      return;
    }
    // An overtaken open's failure is not the shown file's.
    if (error !== CANCELLED && error !== FILE_CHANGED) throw error;
  } finally {
    work.done();
    countOpening(-1);
  }
}

// A large file's first screens of rows are shown while the rest of it is
// read in: the table then shows its first records only, says so, and its
// sort, forum list, search, code page and saves wait for the whole file.
// The file shown before keeps only its File until then: a Cancel reads it in
// again.
async function openChosenFile(page, file, worker, work, overtaken) {
  const started = performance.now();
  document.body.dataset.state = 'opening';
  setStatus(`Opening ${file.name}…`);
  const first = await worker.call(CALL.open, {file, codePage: codePage()});
  if (overtaken()) throw CANCELLED;
  let firstShown = false;
  let saidTenths = -1;
  const whole = worker.call(CALL.whole, {}, {
    onProgress: ({done, total}) => {
      const fraction = total ? done / total : 1;
      page.readFraction = fraction;
      work.update(fraction);
      // The status is read out: it says each tenth once.
      const tenths = Math.floor(fraction * 10);
      if (firstShown && worker === page.worker && page.reading && tenths !== saidTenths) {
        saidTenths = tenths;
        showReadingStatus(page, file, fraction);
      }
    },
  });
  // Awaited below, unless a Cancel comes first: its failure then is no one's.
  whole.catch(() => {});
  page.readFraction = 0;
  if (!first.whole) {
    // One file's bytes at a time: the file shown before keeps only its File.
    if (page.file && !page.reading) page.fileBefore = shownFile(page);
    page.worker?.end();
    showFile(page, file, worker, first, {reading: true});
    await showView(page, {activeRecord: 0, underWork: work});
    if (overtaken()) throw CANCELLED;
    firstShown = true;
    showReadingStatus(page, file, page.readFraction);
  }
  const opened = await whole;
  if (overtaken()) throw CANCELLED;
  page.latestOpen = null;
  // Past here the open is done: nothing is left to cancel.
  work.done();
  page.fileBefore = null;
  if (firstShown) {
    page.reading = false;
    page.recordCount = opened.count;
    page.widths = opened.widths;
    page.table.setColumnWidths(opened.widths);
    lockControls(page, false);
    await showView(page, {activeRecord: page.table.activeRecord()});
  } else {
    if (page.worker !== worker) page.worker?.end();
    showFile(page, file, worker, {...first, ...opened}, {reading: false});
    await showView(page, {activeRecord: 0});
  }
  // A file chosen meanwhile shows its own.
  if (page.worker !== worker) return;
  page.fields = await worker.call(CALL.fields);
  if (page.worker !== worker) return;
  fillColumnChooser($('column-choices'), page.fields, page.table);
  await showAddressAsked(page);
  if (page.worker !== worker) return;
  checkHealth(page);
  const seconds = (performance.now() - started) / 1000;
  document.body.dataset.openSeconds = seconds.toFixed(3);
  setStatus(`${file.name}: ${sizeSummary(file.size)}, opened in ${seconds.toFixed(2)} s.`);
  showWholeRecordsNote(file.size);
  await showListerReport(page);
  if (page.worker === worker) document.body.dataset.state = 'ready';
}

// Shows `file`, which `worker` holds, as the table's forums: `opened` has
// its record count (so far, while `reading`), column widths and code page.
function showFile(page, file, worker, opened, {reading}) {
  page.worker = worker;
  page.file = file;
  showOpenFileName($('open-file-name'), file.name);
  $('try-example').hidden = true;
  page.size = file.size;
  page.recordCount = opened.count;
  page.widths = opened.widths;
  page.chars = opened.chars;
  page.selected = -1;
  // A new file's findings are not known yet.
  $('findings-filter').value = '';
  showAddress(page);
  page.reading = reading;
  readForumList(page);
  readSearch(page);
  $('lister-header').textContent = '';
  for (const id of ['lister-says', 'forums', 'saving', 'skip-to-table', 'file-bytes'])
    $(id).hidden = false;
  page.fileBytesView.show(file, opened.chars).catch((error) => failed(page, error));
  for (const id of ['report-section', 'bytes-section']) $(id).hidden = true;
  page.table.selected = -1;
  page.table.setColumnWidths(opened.widths);
  page.table.setSort({column: 0, descending: false});
  lockControls(page, reading);
  $('check-health').hidden = true;
  if (reading) {
    showHealth('Health: checked once the whole file is read.', 'waiting');
    showWholeRecordsNote(file.size);
  }
}

function showReadingStatus(page, file, fraction) {
  setStatus(
      `${file.name}: still being read (${Math.floor(fraction * 100)} %); ` +
      `its first ${countText(page.recordCount)} forums are shown, the rest follow.`);
}

// What a file still being read leaves to wait for the whole file.
function lockControls(page, locked) {
  for (const id of ['code-page', 'forum-filter', 'forum-search', 'findings-filter'])
    $(id).disabled = locked;
  document.querySelectorAll('[data-save], [name="export-scope"], #export-raw, #excel-delimiter')
      .forEach((control) => {
        control.disabled = locked;
      });
  page.table.setSortable(!locked);
}
