// Saves what the programs print, as they print it: the listings are the
// lister's raw bytes, the exports the exporter's UTF-8. Where the browser
// lets the user pick the file, the save is written to it as the program
// prints; elsewhere it is handed to the browser as a download.

// Each save: the program, the saved name's ending, the type, the exporter's
// parameters for it (before the file's), and, for exports that can hold the
// forums shown only, how their records are told apart (as shownRecordsFilter
// reads them). The health check's saves exit 6 when it finds something.
const SAVES = {
  full: {program: PROGRAM.lister, suffix: '-listing.txt', type: 'text/plain'},
  condensed: {program: PROGRAM.lister, suffix: '-condensed.txt', type: 'text/plain'},
  jsonl: {
    program: PROGRAM.exporter,
    suffix: '.jsonl',
    type: 'application/jsonl',
    format: ['-f', 'jsonl'],
    records: 'jsonl'
  },
  json: {
    program: PROGRAM.exporter,
    suffix: '.json',
    type: 'application/json',
    format: ['-f', 'json'],
    records: 'json'
  },
  csv: {
    program: PROGRAM.exporter,
    suffix: '.csv',
    type: 'text/csv',
    format: ['-f', 'csv'],
    records: 'csv'
  },
  excel: {
    program: PROGRAM.exporter,
    suffix: '-excel.csv',
    type: 'text/csv',
    format: ['-f', 'csv', '--bom', '--guard-formulas'],
    records: 'csv',
    delimited: true,
  },
  sql: {program: PROGRAM.exporter, suffix: '.sql', type: 'application/sql', format: ['-f', 'sql']},
  postgresql: {
    program: PROGRAM.exporter,
    suffix: '-postgresql.sql',
    type: 'application/sql',
    format: ['-f', 'sql', '--dialect', 'postgresql'],
  },
  'findings-csv': {
    program: PROGRAM.exporter,
    suffix: '-findings.csv',
    type: 'text/csv',
    format: ['--check', '-f', 'csv'],
    check: true,
  },
  'findings-jsonl': {
    program: PROGRAM.exporter,
    suffix: '-findings.jsonl',
    type: 'application/jsonl',
    format: ['--check', '-f', 'jsonl'],
    check: true,
  },
};

// Whether the program's exit code means the save is whole.
function saveSucceeded(kind, exitCode) {
  if (SAVES[kind].program !== PROGRAM.exporter) return true;
  return exitCode === 0 || (SAVES[kind].check === true && exitCode === 6);
}

// Whether the save can hold only the forums the table shows.
function savesShownOnly(kind) {
  return SAVES[kind].records !== undefined;
}

// The parameters that make the program print `kind` for the page's state.
// A file whose size is not a whole number of records is exported as its
// whole records, which the page shows; the exporter says so on stderr. The
// check takes the file as it is, and reads no texts.
function saveParameters(
    kind, {forumList, codePageName, wholeRecordsOnly, raw = false, delimiter = ','}) {
  if (kind === 'full' || kind === 'condensed') {
    const parameters = [FILE];
    if (kind === 'condensed') parameters.push('con');
    if (forumList !== '') parameters.push('for=' + forumList);
    return parameters;
  }
  const save = SAVES[kind];
  if (save.check) return [...save.format, FILE];
  return [
    ...save.format,
    ...(save.delimited ? ['-d', delimiter] : []),
    '-e',
    codePageName,
    ...(raw ? ['--raw'] : []),
    ...(wholeRecordsOnly ? ['--lenient'] : []),
    FILE,
  ];
}

function savedName(fileName, kind) {
  const base = fileName.replace(/\.[^.]*$/, '') || 'forums';
  return base + SAVES[kind].suffix;
}

// The user declined to pick a file.
const DECLINED = 'declined';

// The file the user picks to save into, null where the browser offers no
// picker, or DECLINED.
async function pickSaveFile(name) {
  if (typeof window.showSaveFilePicker !== 'function') return null;
  try {
    return await window.showSaveFilePicker({suggestedName: name});
  } catch (error) {
    if (error.name === 'AbortError') return DECLINED;
    throw error;
  }
}

function downloadBlob(blob, name, type) {
  const url = URL.createObjectURL(blob.type === type ? blob : new Blob([blob], {type}));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}
