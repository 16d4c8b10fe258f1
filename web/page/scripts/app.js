// The page: opening a file, and keeping the lister's report, the table, the
// forum's report and its bytes in step with the file, the code page, the
// forum list and the search. The file's worker does the work; the page
// only draws what it answers.

const page = {
  file: null,  // the File shown
  size: 0,
  worker: null,  // the PageWorker that holds the file
  recordCount: 0,
  chars: '',      // the code page's 256 characters
  forumList: '',  // bytes in the code page, '' for none
  search: '',     // bytes in the code page, '' for none
  searchMissing: false,
  table: null,
  bytesView: null,
  selected: -1,
  viewTicket: 0,
  widths: [],        // the longest text of each column but the number
  fields: [],        // every field of a record: name, label, place and kind
  reading: false,    // the file is still being read in: the table has its first records
  fileBefore: null,  // while reading: the file shown before, as shownFile() keeps it, read in again on a Cancel
  readFraction: 0,   // how much of it is in
  // What the address the page was loaded with asks for, until the first
  // file opened takes it.
  addressAsked: null,
};

const $ = (id) => document.getElementById(id);
const RECORD_SIZE = 640;

function setStatus(text) {
  $('status').textContent = text;
}

function codePage() {
  return Number($('code-page').value);
}

function codePageName() {
  return $('code-page').selectedOptions[0].dataset.name;
}

function decodeBytes(bytes) {
  let text = '';
  for (const byte of bytes) text += page.chars[byte];
  return text;
}

// Long work shows a progress bar and a Cancel button; work that ends
// within a moment shows neither. The latest work started is the one shown;
// once it ends, long work it stood in front of shows again.
let shownWork = null;

function startWork(label, cancel) {
  const work = { label, cancel, fraction: null, under: shownWork, running: true, long: false };
  shownWork = work;
  work.timer = setTimeout(() => {
    work.long = true;
    if (shownWork !== work) return;
    $('progress').hidden = false;
    showWork(work);
  }, 150);
  work.update = (fraction) => {
    work.fraction = fraction;
    if (shownWork === work && !$('progress').hidden) showWork(work);
  };
  work.done = () => {
    clearTimeout(work.timer);
    work.running = false;
    let under = work.under;
    work.under = null;
    if (shownWork !== work) return;
    while (under && !under.running) under = under.under;
    shownWork = under;
    $('progress').hidden = !under?.long;
    if (under?.long) showWork(under);
  };
  return work;
}

function showWork(work) {
  const bar = $('progress-bar');
  if (work.fraction === null) bar.removeAttribute('value');
  else bar.value = work.fraction;
  $('progress-text').textContent = work.fraction === null ? `${work.label}…`
    : `${work.label}… ${Math.floor(work.fraction * 100)} %`;
}

function cancelWork() {
  shownWork?.cancel();
}

// body[data-opening] counts the opens still running. The last file chosen
// wins: an open that another choice overtakes is ended with its worker and
// shows nothing. A cancelled open leaves the file shown before.
let latestOpen = null;

function countOpening(change) {
  const opening = Number(document.body.dataset.opening ?? 0) + change;
  document.body.dataset.opening = String(opening);
}

async function openFile(file) {
  // Refused before anything else: the file shown stays, and so do its controls.
  if (file.size >= PAGE_FILE_LIMIT) {
    setStatus(tooLargeText(file));
    if (!latestOpen) document.body.dataset.state = page.file ? 'ready' : 'idle';
    return;
  }
  latestOpen?.worker.end();
  const open = { worker: new PageWorker(), cancelled: false };
  latestOpen = open;
  countOpening(+1);
  const work = startWork(`Opening ${file.name}`, () => {
    open.cancelled = true;
    open.worker.end();
  });
  work.update(0);
  try {
    await openChosenFile(file, open.worker, work, () => latestOpen !== open || open.cancelled);
  } catch (error) {
    if (latestOpen === open) latestOpen = null;
    // A file that changed on disk while it was read in is dropped as a cancelled one.
    const changed = error === FILE_CHANGED && latestOpen === null;
    if (open.cancelled || changed) {
      // Nothing is left to cancel while the file before is read in again.
      work.done();
      const before = await showFileBefore();
      // A file chosen while the one before was read in again shows its own.
      if (before === CANCELLED) return;
      setStatus(changed ? fileChangedText(file)
        : `Opening ${file.name} was cancelled` + (before ? `; ${before.name} is still shown.` : '.'));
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
async function openChosenFile(file, worker, work, overtaken) {
  const started = performance.now();
  document.body.dataset.state = 'opening';
  setStatus(`Opening ${file.name}…`);
  const first = await worker.call(CALL.open, { file, codePage: codePage() });
  if (overtaken()) throw CANCELLED;
  let firstShown = false;
  let saidTenths = -1;
  const whole = worker.call(CALL.whole, {}, {
    onProgress: ({ done, total }) => {
      const fraction = total ? done / total : 1;
      page.readFraction = fraction;
      work.update(fraction);
      // The status is read out: it says each tenth once.
      const tenths = Math.floor(fraction * 10);
      if (firstShown && worker === page.worker && page.reading && tenths !== saidTenths) {
        saidTenths = tenths;
        showReadingStatus(file, fraction);
      }
    },
  });
  // Awaited below, unless a Cancel comes first: its failure then is no one's.
  whole.catch(() => {});
  page.readFraction = 0;
  if (!first.whole) {
    // One file's bytes at a time: the file shown before keeps only its File.
    if (page.file && !page.reading) page.fileBefore = shownFile();
    page.worker?.end();
    showFile(file, worker, first, { reading: true });
    await showView({ activeRecord: 0, underWork: work });
    if (overtaken()) throw CANCELLED;
    firstShown = true;
    showReadingStatus(file, page.readFraction);
  }
  const opened = await whole;
  if (overtaken()) throw CANCELLED;
  latestOpen = null;
  // Past here the open is done: nothing is left to cancel.
  work.done();
  page.fileBefore = null;
  if (firstShown) {
    page.reading = false;
    page.recordCount = opened.count;
    page.widths = opened.widths;
    page.table.setColumnWidths(opened.widths, opened.count);
    lockControls(false);
    await showView({ activeRecord: page.table.activeRecord() });
  } else {
    if (page.worker !== worker) page.worker?.end();
    showFile(file, worker, { ...first, ...opened }, { reading: false });
    await showView({ activeRecord: 0 });
  }
  // A file chosen meanwhile shows its own.
  if (page.worker !== worker) return;
  page.fields = await worker.call(CALL.fields);
  if (page.worker !== worker) return;
  fillColumnChooser($('column-choices'), page.fields, page.table);
  await showAddressAsked();
  if (page.worker !== worker) return;
  checkHealth();
  const seconds = (performance.now() - started) / 1000;
  document.body.dataset.openSeconds = seconds.toFixed(3);
  setStatus(`${file.name}: ${sizeSummary(file.size)}, opened in ${seconds.toFixed(2)} s.`);
  showWholeRecordsNote(file.size);
  await showListerReport();
  if (page.worker === worker) document.body.dataset.state = 'ready';
}

// Shows `file`, which `worker` holds, as the table's forums: `opened` has
// its record count (so far, while `reading`), column widths and code page.
function showFile(file, worker, opened, { reading }) {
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
  showAddress();
  page.reading = reading;
  readForumList();
  readSearch();
  $('lister-header').textContent = '';
  for (const id of ['lister-says', 'forums', 'saving', 'skip-to-table', 'file-bytes'])
    $(id).hidden = false;
  page.fileBytesView.show(file, opened.chars).catch(failed);
  for (const id of ['report-section', 'bytes-section']) $(id).hidden = true;
  page.table.selected = -1;
  page.table.setColumnWidths(opened.widths, opened.count);
  page.table.setSort({ column: 0, descending: false });
  lockControls(reading);
  $('check-health').hidden = true;
  if (reading) {
    showHealth('Health: checked once the whole file is read.', 'waiting');
    showWholeRecordsNote(file.size);
  }
}

function showReadingStatus(file, fraction) {
  setStatus(`${file.name}: still being read (${Math.floor(fraction * 100)} %); ` +
            `its first ${countText(page.recordCount)} forums are shown, the rest follow.`);
}

// What a file still being read leaves to wait for the whole file.
function lockControls(locked) {
  for (const id of ['code-page', 'forum-filter', 'forum-search', 'findings-filter'])
    $(id).disabled = locked;
  document.querySelectorAll('[data-save], [name="export-scope"], #export-raw, #excel-delimiter')
      .forEach((control) => {
        control.disabled = locked;
      });
  page.table.setSortable(!locked);
}

// The wholly opened file shown, kept while a newer one is read in: its File
// and how it was shown, not its bytes.
function shownFile() {
  const health = $('health');
  return {
    file: page.file, count: page.recordCount, widths: page.widths, chars: page.chars,
    selected: page.selected, sort: page.table.sort, activeRecord: page.table.activeRecord(),
    header: $('lister-header').textContent,
    health: { text: health.textContent, hidden: health.hidden, state: document.body.dataset.health },
  };
}

// After a cancelled open: shows again the file shown before it, if any, and
// gives it; with none (or one that changed on disk meanwhile), shows no
// file. The file before is read in again from its File; a file chosen
// meanwhile overtakes that, and this gives CANCELLED.
async function showFileBefore() {
  const before = page.fileBefore;
  page.fileBefore = null;
  if (!page.reading) return page.file;
  page.worker?.end();
  let again = null;
  try {
    if (before) {
      setStatus(`Reading ${before.file.name} in again…`);
      again = await readInAgain(before.file);
    }
  } catch (error) {
    if (error === CANCELLED) return CANCELLED;
    if (error !== FILE_CHANGED) throw error;
  }
  if (!again) {
    page.worker = null;
    page.file = null;
    showOpenFileName($('open-file-name'), null);
    $('try-example').hidden = false;
    page.reading = false;
    lockControls(false);
    for (const id
             of ['lister-says', 'forums', 'saving', 'health', 'check-health', 'whole-records-note',
                 'report-section', 'bytes-section', 'skip-to-table', 'file-bytes']) {
      $(id).hidden = true;
    }
    return null;
  }
  showFile(before.file, again.worker, { ...before, ...again.opened }, { reading: false });
  page.table.setSort(before.sort);
  $('lister-header').textContent = before.header;
  if (before.health.state === 'checking') {
    // Its answer, had it come meanwhile, was dropped.
    checkHealth();
  } else {
    showHealth(before.health.text, before.health.state);
    $('health').hidden = before.health.hidden;
  }
  showWholeRecordsNote(before.file.size);
  await showView({ activeRecord: before.activeRecord });
  if (before.selected >= 0) await showRecord(before.selected);
  return before.file;
}

// `file` read in again, as an open that a newer choice overtakes:
// { worker, opened }.
async function readInAgain(file) {
  const open = { worker: new PageWorker(), cancelled: false };
  latestOpen = open;
  try {
    const first = await open.worker.call(CALL.open, { file, codePage: codePage() });
    return { worker: open.worker, opened: { ...first, ...(await open.worker.call(CALL.whole)) } };
  } catch (error) {
    open.worker.end();
    throw error;
  } finally {
    if (latestOpen === open) latestOpen = null;
  }
}

// The Health line says `text`; body[data-health] is its `state`: waiting
// (for the whole file), checking, shown or cancelled, when Check again
// stands beside it.
function showHealth(text, state) {
  const line = $('health');
  line.hidden = false;
  line.textContent = text;
  document.body.dataset.health = state;
  $('check-health').hidden = state !== 'cancelled';
}

// The Health line: the check of the whole file runs in the file's worker,
// under a progress line with its Cancel, and is shown when it arrives; a
// newer file's open ends that worker, and the answer with it. It is asked
// for after the table's first rows, which the next frame asks for (a hidden
// page draws none: it asks at once).
function checkHealth() {
  const worker = page.worker;
  showHealth('Health: checking…', 'checking');
  afterNextFrame(() => {
    if (worker !== page.worker) return;
    const asked = performance.now();
    const work = startWork('Checking the file\'s health', () => worker.cancel(CALL.health));
    work.update(0);
    worker.call(CALL.health, {}, { onProgress: ({ fraction }) => work.update(fraction) }).then((health) => {
      if (worker !== page.worker) return;
      showHealth(healthLine(health), 'shown');
      document.body.dataset.healthSeconds = ((performance.now() - asked) / 1000).toFixed(3);
    }, (error) => {
      if (error !== CANCELLED) {
        failed(error);
      } else if (worker === page.worker && !worker.ended) {
        // Cancelled here, not by a newer file.
        showHealth('Health: the check was cancelled before it finished; nothing is said of the file.', 'cancelled');
      }
    }).finally(() => work.done());
  });
}

// Asks the worker for the rows the forum list, the search and the sort
// choose, and shows them. A newer view overtakes an older one.
// An open's first view goes under the open's own progress and Cancel.
async function showView({ sort, activeRecord = page.table.activeRecord(), underWork = null } = {}) {
  const ticket = ++page.viewTicket;
  const worker = page.worker;
  page.table.expectChange();
  const sorting = Boolean(sort);
  const work = underWork ?? startWork(sorting ? 'Sorting the forums' : 'Choosing the forums', () => worker.cancel(CALL.view));
  sort ??= page.table.sort;
  try {
    const view = await worker.call(
        CALL.view, {
          ticket,
          forumList: page.forumList === '' ? null : page.forumList,
          search: page.search === '' ? null : page.search,
          findsNothing: page.searchMissing,
          findingKind: $('findings-filter').value,
          sort,
          activeRecord,
        },
        {
          onProgress: ({fraction}) => {
            if (!underWork) work.update(fraction);
          }
        });
    if (ticket !== page.viewTicket || worker !== page.worker) return false;
    clearCancelledStatus();
    page.table.setSort(sort);
    // While the file is read in, a view holds the records in when it was made.
    if (page.reading) page.recordCount = view.records;
    page.shownCount = view.count;
    // A list not applied (a character the code page lacks) keeps what
    // was said of it.
    if (page.forumList !== '') {
      sayInputProblem(
          $('forum-filter'), $('forum-filter-problem'),
          view.forumListProblem ? listerStopsOn(view.forumListProblem) : '');
    }
    page.table.setView(view.count, view.activePosition);
    showSummary();
    return true;
  } catch (error) {
    if (error !== CANCELLED) throw error;
    if (ticket === page.viewTicket && !underWork) {
      // The rows stand as they were; so does the sort.
      page.table.setSort(page.table.sort);
      page.table.table.dataset.drawing = 'drawn';
      showCancelledStatus(sorting ? 'Sorting was cancelled.'
        : 'Choosing the forums was cancelled: the table shows the forums it showed before.');
    }
    return false;
  } finally {
    if (!underWork) work.done();
  }
}

// The rows at positions first … last-1, with the values of the other
// fields the table shows, read from each record's report.
function rowsOf(first, last, fields) {
  const worker = page.worker;
  return worker.call(CALL.rows, { ticket: page.viewTicket, first, last, reports: fields.length > 0 })
    .then((answer) => {
      if (answer.stale || worker !== page.worker) return null;
      if (answer.reports) {
        answer.values = answer.reports.map((lines) => reportValues(lines.map(decodeBytes), page.fields, fields));
      }
      return answer;
    }, () => null);
}

// A size that is not a whole number of records is said wherever it matters:
// the lister stops on it, the table and the exports hold the whole records.
function sizeSummary(size) {
  const records = Math.floor(size / RECORD_SIZE);
  const leftOver = size % RECORD_SIZE;
  if (leftOver === 0) return `${countText(records)} records`;
  return `invalid size: ${countText(size)} bytes is not a whole number of ${RECORD_SIZE}-byte records; ` +
         `the ${countText(records)} whole records are shown, the ${countText(leftOver)} bytes after them are left out`;
}

function showWholeRecordsNote(size) {
  const leftOver = size % RECORD_SIZE;
  const note = $('whole-records-note');
  note.hidden = leftOver === 0;
  note.textContent = leftOver === 0 ? '' :
    `This file's size is not a whole number of records: the exports hold its ` +
    `${countText(Math.floor(size / RECORD_SIZE))} whole records and leave out the ${countText(leftOver)} bytes after them ` +
    '(as vintrell-export --lenient); the listings are the lister\'s, which stops on the size.';
}

// The lines the lister prints before its listing for the forum list: the
// record count, or the messages it stops with. The lister goes through the
// whole file before its buffer lets them out, so it runs in a worker of its
// own, which a newer forum list ends.
let listerRun = null;
async function listerReport() {
  listerRun?.end();
  const run = new PageWorker();
  listerRun = run;
  let answer;
  try {
    answer = await run.call(CALL.header, { file: page.file, forumList: page.forumList });
  } finally {
    run.end();
    if (listerRun === run) listerRun = null;
  }
  const { stdout, stderr } = answer;
  const lines = decodeLines(stdout, page.chars);
  const listing = lines.indexOf('Condensed listing');
  let report = (listing >= 0 ? lines.slice(0, listing) : lines).map(showDosGlyphs).join('\n')
    .replace(/^\n+|\n+$/g, '');
  const problem = utf8.decode(stderr).trim();
  if (problem) report += '\n' + problem;
  return report;
}

// The path line carries the file's name as UTF-8, the forums line the list
// in the code page: each line is read as UTF-8 where it is that, else in the
// code page.
function decodeLines(bytes, chars) {
  const strict = new TextDecoder('utf-8', { fatal: true });
  const lines = [];
  let start = 0;
  while (start <= bytes.length) {
    let end = bytes.indexOf(0x0d, start);
    while (end >= 0 && bytes[end + 1] !== 0x0a) end = bytes.indexOf(0x0d, end + 1);
    if (end < 0) end = bytes.length;
    const line = bytes.subarray(start, end);
    try {
      lines.push(strict.decode(line));
    } catch {
      let text = '';
      for (const byte of line) text += chars[byte];
      lines.push(text);
    }
    start = end + 2;
  }
  return lines;
}

async function showListerReport() {
  const worker = page.worker;
  try {
    const report = await listerReport();
    if (worker === page.worker) $('lister-header').textContent = report;
  } catch (error) {
    // The lister's lines for the forum list cannot be had: none are shown.
    if (error === FILE_CHANGED && worker === page.worker) {
      $('lister-header').textContent = fileChangedText(page.file);
      setStatus(fileChangedText(page.file));
      return;
    }
    // A newer forum list or file overtook it, and shows its own.
    if (error !== CANCELLED) throw error;
  }
}

function showSummary() {
  const shown = page.shownCount;
  const all = page.recordCount;
  if (page.reading) {
    $('table-summary').textContent =
        (shown === all ? `The first ${countText(all)} forums` : `${countText(shown)} of the first ${countText(all)} forums`) +
        ': the file is still being read.';
  } else {
    $('table-summary').textContent = shown === all ? `${countText(all)} forums` : `${countText(shown)} of ${countText(all)} forums`;
  }
  $('export-shown-count').textContent = `the ${countText(shown)} shown`;
}

// The forum list, the search and the forum the page's first address asks
// for, once the first file is open. A record the file lacks is left out.
async function showAddressAsked() {
  const asked = page.addressAsked;
  page.addressAsked = null;
  if (!asked) return;
  $('forum-filter').value = asked.forumList;
  $('forum-search').value = asked.search;
  readForumList();
  readSearch();
  const index = asked.record !== null && asked.record <= page.recordCount ? asked.record - 1 : -1;
  page.table.selected = index;
  await showView({activeRecord: index});
  if (index >= 0) await showRecord(index);
  showAddress();
}

function showAddress() {
  writeAddress({
    record: page.selected >= 0 ? page.selected + 1 : null,
    forumList: $('forum-filter').value,
    search: $('forum-search').value,
  });
}

async function showRecord(index) {
  page.selected = index;
  showAddress();
  document.body.dataset.report = 'pending';
  $('copy-status').textContent = '';
  const worker = page.worker;
  const { report, reading, bytes } = await worker.call(CALL.record, { index });
  if (worker !== page.worker || page.selected !== index) return false;
  page.reportView.show(report.map(decodeBytes), reading);
  $('report-title').textContent = `Report of forum ${index + 1}`;
  page.bytesView.show(bytes, reading, page.chars);
  $('bytes-title').textContent = `Bytes of forum ${index + 1}`;
  $('report-section').hidden = false;
  $('bytes-section').hidden = false;
  document.body.dataset.report = 'shown';
  page.editMode.show(index, bytes).catch(failed);
  showRecordFindings(index).catch(failed);
  return true;
}

// The chosen forum's findings, above its report, once the worker has them.
async function showRecordFindings(index) {
  const worker = page.worker;
  document.body.dataset.findings = 'pending';
  $('findings-title').textContent = `Findings in forum ${index + 1}`;
  $('findings-summary').textContent = 'Checking…';
  $('findings').hidden = true;
  let findings;
  try {
    findings = await worker.call(CALL.recordHealth, { index });
  } catch (error) {
    if (error !== CANCELLED) throw error;
    return;
  }
  if (worker !== page.worker || page.selected !== index) return;
  $('findings-summary').textContent = findings.length === 0 ? 'The check finds nothing in this forum.'
    : `${plural(findings.length, 'finding')}: focus or choose one to mark its bytes.`;
  showFindings($('findings'), findings, (finding, chosen) => {
    page.bytesView.markBytes(finding.offset, finding.size, findingText(finding), { scroll: chosen });
  });
  document.body.dataset.findings = 'shown';
}

// A forum chosen in the table: its report stands beside the table on a wide
// window; on a narrow one, below it, the report is scrolled to and takes the
// focus. Either way the choice is announced.
async function chooseRecord(index) {
  if (!(await showRecord(index))) return;
  const section = $('report-section');
  const beside = section.getBoundingClientRect().left >= $('table-scroll').getBoundingClientRect().right;
  if (beside) {
    $('announce').textContent = `Forum ${index + 1}: its report is shown beside the table.`;
    return;
  }
  section.scrollIntoView({ block: 'start' });
  $('report').focus({ preventScroll: true });
  $('announce').textContent = `Forum ${index + 1}: its report is shown below the table.`;
}

async function changeCodePage() {
  if (!page.worker || page.reading) return;
  document.body.dataset.state = 'working';
  page.table.expectChange();
  ({ chars: page.chars } = await page.worker.call(CALL.setCodePage, { codePage: codePage() }));
  // The same typed list and search are other bytes in another code page.
  readForumList();
  readSearch();
  await showView();
  if (page.selected >= 0) await showRecord(page.selected);
  await page.fileBytesView.showIn(page.chars);
  await showListerReport();
  document.body.dataset.state = 'ready';
}

// `text` in the code page's bytes, one character U+0000 to U+00FF per byte,
// and the characters of `text` that the code page lacks.
function encodeInCodePage(text, chars) {
  const byteOf = new Map();
  for (let byte = 255; byte >= 0; --byte) byteOf.set(chars[byte], byte);
  // The glyphs the page shows for control bytes stand for those bytes.
  for (let byte = 0; byte < DOS_GLYPHS.length; ++byte) {
    if (!byteOf.has(DOS_GLYPHS[byte])) byteOf.set(DOS_GLYPHS[byte], byte);
  }
  let bytes = '';
  const missing = new Set();
  for (const character of text) {
    const byte = byteOf.get(character);
    if (byte === undefined) missing.add(character);
    else bytes += String.fromCharCode(byte);
  }
  return { bytes, missing: [...missing] };
}

// Takes the typed forum list into page.forumList as the code page's bytes,
// which the lister compares with the GO words. A list with a character the
// code page lacks is not applied, and the page says so.
function readForumList() {
  const input = $('forum-filter');
  const { bytes, missing } = encodeInCodePage(input.value, page.chars);
  page.forumList = missing.length ? '' : bytes;
  sayInputProblem(
      input, $('forum-filter-problem'),
      missing.length === 0 ?
          '' :
          `${codePageName()} has no ${missing.map((c) => `“${c}”`).join(' ')}: ` +
              'the forum list is not applied until it is taken out.');
}

// Takes the typed search into page.search as the code page's bytes. A text
// with a character the code page lacks is in no forum: it finds none, and
// the page says why.
function readSearch() {
  const { bytes, missing } = encodeInCodePage($('forum-search').value, page.chars);
  page.search = missing.length ? '' : bytes;
  page.searchMissing = missing.length > 0;
  page.table.searchMatches =
      page.search === '' ? null : searchMatcher($('forum-search').value, page.chars);
  $('forum-search-problem').textContent = missing.length
    ? `${codePageName()} has no ${missing.map((c) => `“${c}”`).join(' ')}, so no forum's text holds it.` : '';
}

// Typing waits for a pause (150 ms) before the table answers; the page is ready
// once the last text typed is answered.
let typingTimer = 0;
let typings = 0;
function typed(read, withListerReport) {
  clearTimeout(typingTimer);
  const typing = ++typings;
  document.body.dataset.state = 'filtering';
  typingTimer = setTimeout(async () => {
    if (!page.worker || page.reading) return;
    read();
    showAddress();
    try {
      if ((await showView()) && withListerReport) await showListerReport();
    } catch (error) {
      failed(error);
      return;
    }
    if (typing === typings) document.body.dataset.state = 'ready';
  }, 150);
}

// The whole file's bytes: its view and the controls that move it. A code
// page chosen later shows in its next screen.
function watchFileBytes() {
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
    $(id).addEventListener('click', () => move().catch(failed));
  for (const [input, button] of [
           ['file-offset', 'file-offset-go'], ['file-record', 'file-record-go']]) {
    $(input).addEventListener('keydown', (event) => {
      if (event.key === 'Enter') moves[button]().catch(failed);
    });
  }
}

// The records whose findings the check learns once per file, by worker.
const findingRecords = new Map();

// Learns them under a progress line with its Cancel.
async function learnFindings() {
  const work = startWork('Checking every forum', () => {});
  try {
    await learnFindingRecords(findingRecords, page.file, page.worker, page.recordCount, work);
  } finally {
    work.done();
  }
}

// Shows only the forums with the findings chosen, once the check has said
// which they are.
async function findingsFilterChosen() {
  if (!page.worker || page.reading) return;
  document.body.dataset.state = 'working';
  page.table.expectChange();
  if ($('findings-filter').value !== '') {
    try {
      await learnFindings();
    } catch (error) {
      if (error !== CANCELLED) throw error;
      // Not known, the table cannot show them: it shows every forum.
      $('findings-filter').value = '';
      setStatus('Checking every forum was cancelled; every forum is shown.');
    }
  }
  await showView();
  document.body.dataset.state = 'ready';
}

// Chooses the next forum in the table (step 1) or the one before (-1)
// that has findings of the kind the filter shows, or any.
async function walkFindings(step) {
  if (!page.worker || page.reading) return;
  document.body.dataset.state = 'working';
  try {
    await learnFindings();
  } catch (error) {
    if (error !== CANCELLED) throw error;
    setStatus('Checking every forum was cancelled.');
    document.body.dataset.state = 'ready';
    return;
  }
  const {position, record} = await page.worker.call(CALL.nextWithFindings, {
    record: page.selected,
    step,
    findingKind: $('findings-filter').value,
  });
  if (position < 0) {
    $('announce').textContent = `No forum ${step > 0 ? 'after' : 'before'} this one has findings.`;
  } else {
    page.table.selected = record;
    page.table.activate(position, {focus: false});
    await chooseRecord(record);
  }
  document.body.dataset.state = 'ready';
}

// A sort is announced once the rows stand in its order.
async function sortChosen(sort) {
  if (await showView({sort})) $('announce').textContent = sortAnnouncement(sort);
}

async function copyText(text, what) {
  try {
    await navigator.clipboard.writeText(text);
    $('copy-status').textContent = `Copied ${what}.`;
  } catch (error) {
    $('copy-status').textContent = `Could not copy ${what}: ${error.message}`;
  }
}

function copyReport() {
  const report = $('report').textContent.replaceAll('\r\n', '\n');
  copyText(report, `the report of forum ${page.selected + 1}`);
}

async function copyRow() {
  const index = page.selected;
  const [texts] = await page.worker.call(CALL.recordRows, { records: [index] });
  copyText(rowCells(index, texts).join('\t'), `the row of forum ${index + 1}`);
}

let saving = 0;
async function save(kind) {
  const name = savedName(page.file.name, kind);
  // The file picker needs the click's user activation, so it comes first.
  const target = await pickSaveFile(name);
  if (target === DECLINED) {
    setStatus('Not saved: no file was chosen.');
    return;
  }
  const askedShown = SAVES[kind].program === PROGRAM.exporter && $('export-shown').checked &&
      page.shownCount !== page.recordCount;
  const exportShown = askedShown && savesShownOnly(kind);
  const parameters = saveParameters(kind, {
    forumList: page.forumList,
    codePageName: codePageName(),
    wholeRecordsOnly: page.size % RECORD_SIZE !== 0,
    raw: $('export-raw').checked,
    delimiter: $('excel-delimiter').value,
  });
  const keep = exportShown ? await page.worker.call(CALL.shownRecords) : null;
  const writable = target ? await target.createWritable() : null;
  const saver = new PageWorker();
  const work = startWork(`Saving ${name}`, () => saver.end());
  document.body.dataset.saving = String(++saving);
  setStatus(`Running ${SAVES[kind].program}…`);
  let writes = Promise.resolve();
  let written = 0;
  try {
    const run = await saver.call(
        CALL.save, {
          file: page.file,
          program: SAVES[kind].program,
          parameters,
          format: SAVES[kind].records,
          keep,
          stream: writable !== null,
        },
        {
          onChunk: (bytes) => {
            writes = writes.then(() => writable.write(bytes)).then(() => {
              written += bytes.length;
              work.update(null);
            });
          },
        });
    await writes;
    const problem = utf8.decode(run.stderr).trim();
    if (!saveSucceeded(kind, run.exitCode)) {
      await writable?.abort();
      setStatus(`Not saved: ${problem || `the exporter ended with exit code ${run.exitCode}`}`);
      return;
    }
    let which = exportShown ? `, the ${countText(page.shownCount)} forums shown` : '';
    // Asked for the forums shown, a save that cannot pick records says so.
    if (askedShown && !exportShown) which = ', every forum: this save holds them all';
    const exit = SAVES[kind].program === PROGRAM.lister && run.exitCode !== 0 ?
        `; the lister ended with exit code ${run.exitCode}` :
        '';
    if (writable) {
      await writable.close();
      setStatus(`Saved ${target.name} (${countText(written)} bytes${which})${exit}.`);
    } else {
      downloadBlob(run.blob, name, SAVES[kind].type);
      // Where the download goes, and whether it arrives, only the browser knows.
      setStatus(`Download started: ${name} (${countText(run.size)} bytes${which})${exit}.`);
    }
  } catch (error) {
    await writable?.abort().catch(() => {});
    if (error === FILE_CHANGED) {
      setStatus(`Not saved: ${fileChangedText(page.file)}`);
      return;
    }
    if (error !== CANCELLED) throw error;
    setStatus(`Saving ${name} was cancelled; nothing was saved.`);
  } finally {
    saver.end();
    work.done();
  }
}

function watchDrops() {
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
    if (file) openFile(file).catch(failed);
  });
}

function failed(error) {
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

function start() {
  page.table = new ForumTable($('forum-table'), $('table-scroll'), {
    rowsOf,
    onSelect: (index) => chooseRecord(index).catch(failed),
    onSort: (sort) => sortChosen(sort).catch(failed),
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
    if (file) openFile(file).catch(failed);
  });
  watchDrops();
  $('try-example').addEventListener('click', () => openFile(exampleFile()).catch(failed));
  watchFileBytes();
  fillFindingsFilter($('findings-filter'));
  $('findings-filter').addEventListener('change', () => findingsFilterChosen().catch(failed));
  $('next-finding').addEventListener('click', () => walkFindings(1).catch(failed));
  $('previous-finding').addEventListener('click', () => walkFindings(-1).catch(failed));
  $('code-page').addEventListener('change', () => changeCodePage().catch(failed));
  $('forum-filter').addEventListener('input', () => typed(readForumList, true));
  $('forum-search').addEventListener('input', () => typed(readSearch, false));
  $('cancel').addEventListener('click', cancelWork);
  $('check-health').addEventListener('click', checkHealth);
  $('copy-report').addEventListener('click', copyReport);
  $('copy-row').addEventListener('click', () => copyRow().catch(failed));
  document.querySelectorAll('[data-save]').forEach((button) => {
    button.addEventListener('click', () => save(button.dataset.save).catch(failed));
  });
  page.addressAsked = readAddress(location.hash);
  document.body.dataset.state = 'idle';
  setStatus('Open a FORUMS.DB file to see its forums.');
}

start();
