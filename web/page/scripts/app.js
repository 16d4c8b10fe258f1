// The page: opening a file, and keeping the lister's report, the table, the
// forum's report and its bytes in step with the file, the code page and the
// forum list.

const page = {
  file: null,        // { name, bytes }
  queries: null,     // ForumFileQueries on the file
  chars: '',         // the code page's 256 characters
  forumList: '',
  table: null,
  bytesView: null,
  selected: -1,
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

// body[data-opening] counts the opens still running. The last file chosen
// wins: an open that another choice has overtaken is dropped at its next
// step and shows nothing.
let latestOpen = 0;

function countOpening(change) {
  const opening = Number(document.body.dataset.opening ?? 0) + change;
  document.body.dataset.opening = String(opening);
}

async function openFile(file) {
  const ticket = ++latestOpen;
  countOpening(+1);
  try {
    await openChosenFile(file, () => ticket !== latestOpen);
  } catch (error) {
    // An overtaken open's failure is not the shown file's.
    if (ticket === latestOpen) throw error;
  } finally {
    countOpening(-1);
  }
}

async function openChosenFile(file, overtaken) {
  const started = performance.now();
  document.body.dataset.state = 'opening';
  setStatus(`Opening ${file.name}…`);
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (overtaken()) return;
  const opened = { name: file.name, bytes };
  const queries = await ForumFileQueries.open(bytes);
  if (overtaken()) return;
  const chars = queries.codePage(codePage());
  const header = await listerReport(opened, page.forumList, chars);
  if (overtaken()) return;
  page.file = opened;
  page.queries = queries;
  page.chars = chars;
  page.selected = -1;
  $('lister-header').textContent = header;
  for (const id of ['lister-says', 'forums', 'saving']) $(id).hidden = false;
  for (const id of ['report-section', 'bytes-section']) $(id).hidden = true;
  page.table.selected = -1;
  page.table.active = 0;
  page.table.setForums(page.queries.table(codePage()));
  page.table.setSelection(currentSelection());
  const seconds = (performance.now() - started) / 1000;
  showSummary();
  document.body.dataset.openSeconds = seconds.toFixed(3);
  document.body.dataset.state = 'ready';
  setStatus(`${file.name}: ${sizeSummary(bytes.length)}, opened in ${seconds.toFixed(2)} s.`);
  showWholeRecordsNote(bytes.length);
}

// A size that is not a whole number of records is said wherever it matters:
// the lister stops on it, the table and the exports hold the whole records.
function sizeSummary(size) {
  const records = Math.floor(size / RECORD_SIZE);
  const leftOver = size % RECORD_SIZE;
  if (leftOver === 0) return `${records} records`;
  return `invalid size: ${size} bytes is not a whole number of ${RECORD_SIZE}-byte records; ` +
         `the ${records} whole records are shown, the ${leftOver} bytes after them are left out`;
}

function showWholeRecordsNote(size) {
  const leftOver = size % RECORD_SIZE;
  const note = $('whole-records-note');
  note.hidden = leftOver === 0;
  note.textContent = leftOver === 0 ? '' :
    `This file's size is not a whole number of records: the exports hold its ` +
    `${Math.floor(size / RECORD_SIZE)} whole records and leave out the ${leftOver} bytes after them ` +
    '(as vintrell-export --lenient); the listings are the lister\'s, which stops on the size.';
}

// The lines the lister prints before its listing for `file` and the forum
// list: the record count, or the messages it stops with.
async function listerReport(file, forumList, chars) {
  const parameters = [FILE, 'con'];
  if (forumList !== '') parameters.push('for=' + forumList);
  const run = await runProgram('vintrell', parameters, file);
  // The lines before the listing are short; a large file's listing is not.
  const lines = decodeLines(run.stdout.subarray(0, 8192), chars);
  const listing = lines.indexOf('Condensed listing');
  let report = (listing >= 0 ? lines.slice(0, listing) : lines).map(showDosGlyphs).join('\n')
    .replace(/^\n+|\n+$/g, '');
  const problem = utf8.decode(run.stderr).trim();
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
  const file = page.file;
  const report = await listerReport(file, page.forumList, page.chars);
  if (file === page.file) $('lister-header').textContent = report;
}

// The lister's selection for the forum list, one byte per record; none when
// it would stop on the list.
function currentSelection() {
  if (page.forumList === '') return null;
  return page.queries.select(page.forumList) ?? new Uint8Array(page.queries.recordCount);
}

function showSummary() {
  const shown = page.table.shown.length;
  const all = page.queries.recordCount;
  $('table-summary').textContent = shown === all ? `${all} forums` : `${shown} of ${all} forums`;
}

function showRecord(index) {
  page.selected = index;
  const report = page.queries.report(index);
  $('report').textContent = showReportGlyphs(decodeBytes(report));
  $('report-title').textContent = `Report of forum ${index + 1}`;
  const bytes = page.file.bytes.subarray(index * RECORD_SIZE, (index + 1) * RECORD_SIZE);
  page.bytesView.show(bytes, page.queries.reading(index), page.chars);
  $('bytes-title').textContent = `Bytes of forum ${index + 1}`;
  $('report-section').hidden = false;
  $('bytes-section').hidden = false;
}

// A forum chosen in the table: its report stands beside the table on a wide
// window; on a narrow one, below it, the report is scrolled to and takes the
// focus. Either way the choice is announced.
function chooseRecord(index) {
  showRecord(index);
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
  if (!page.queries) return;
  page.chars = page.queries.codePage(codePage());
  // The same typed list is other bytes in another code page.
  readForumList();
  page.table.setForums(page.queries.table(codePage()));
  page.table.setSelection(currentSelection());
  showSummary();
  if (page.selected >= 0) showRecord(page.selected);
  await showListerReport();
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
  const problem = $('forum-filter-problem');
  if (missing.length) {
    page.forumList = '';
    input.setAttribute('aria-invalid', 'true');
    problem.textContent = `${codePageName()} has no ${missing.map((c) => `“${c}”`).join(' ')}: ` +
        'the forum list is not applied until it is taken out.';
  } else {
    page.forumList = bytes;
    input.removeAttribute('aria-invalid');
    problem.textContent = '';
  }
}

let filterTimer = 0;
function filterChanged() {
  clearTimeout(filterTimer);
  filterTimer = setTimeout(async () => {
    if (!page.queries) return;
    document.body.dataset.state = 'filtering';
    readForumList();
    page.table.setSelection(currentSelection());
    showSummary();
    await showListerReport();
    document.body.dataset.state = 'ready';
  }, 250);
}

async function save(kind) {
  const parameters = saveParameters(kind, {
    forumList: page.forumList,
    codePageName: codePageName(),
    wholeRecordsOnly: page.file.bytes.length % RECORD_SIZE !== 0,
  });
  const buttons = document.querySelectorAll('[data-save]');
  buttons.forEach((button) => { button.disabled = true; });
  setStatus(`Running ${SAVES[kind].program}…`);
  try {
    const run = await runProgram(SAVES[kind].program, parameters, page.file);
    const problem = utf8.decode(run.stderr).trim();
    if (SAVES[kind].program === 'vintrell-export' && run.exitCode !== 0) {
      setStatus(`Not saved: ${problem || `the exporter ended with exit code ${run.exitCode}`}`);
      return;
    }
    downloadBytes(run.stdout, savedName(page.file.name, kind), SAVES[kind].type);
    setStatus(`Saved ${savedName(page.file.name, kind)} (${run.stdout.length} bytes)` +
              (run.exitCode !== 0 ? `; the lister ended with exit code ${run.exitCode}` : '') + '.');
  } finally {
    buttons.forEach((button) => { button.disabled = false; });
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
  document.body.dataset.state = 'failed';
  setStatus(`Something went wrong: ${error}`);
}

async function start() {
  page.table = new ForumTable($('forum-table'), $('table-scroll'), (index) => chooseRecord(index));
  page.bytesView = new BytesView($('bytes-grid'), $('byte-info'));
  $('file-input').addEventListener('change', (event) => {
    const file = event.target.files[0];
    // Cleared, so that choosing the same file again (edited meanwhile) opens
    // it again.
    event.target.value = '';
    if (file) openFile(file).catch(failed);
  });
  watchDrops();
  $('code-page').addEventListener('change', () => changeCodePage().catch(failed));
  $('forum-filter').addEventListener('input', filterChanged);
  document.querySelectorAll('[data-save]').forEach((button) => {
    button.addEventListener('click', () => save(button.dataset.save).catch(failed));
  });
  await wasmModule();
  document.body.dataset.state = 'idle';
  setStatus('Open a FORUMS.DB file to see its forums.');
}

start().catch(failed);
