// Saves what the programs print, as they print it: the listings are the
// lister's raw bytes, the exports the exporter's UTF-8. Where the browser
// lets the user pick the file, the save is written to it as the program
// prints; elsewhere it is handed to the browser as a download.

const SAVES = {
  full: { program: 'vintrell', suffix: '-listing.txt', type: 'text/plain' },
  condensed: { program: 'vintrell', suffix: '-condensed.txt', type: 'text/plain' },
  jsonl: { program: 'vintrell-export', suffix: '.jsonl', type: 'application/jsonl' },
  json: { program: 'vintrell-export', suffix: '.json', type: 'application/json' },
  csv: { program: 'vintrell-export', suffix: '.csv', type: 'text/csv' },
};

// The parameters that make the program print `kind` for the page's state.
// A file whose size is not a whole number of records is exported as its
// whole records, which the page shows; the exporter says so on stderr.
function saveParameters(kind, { forumList, codePageName, wholeRecordsOnly }) {
  if (kind === 'full' || kind === 'condensed') {
    const parameters = [FILE];
    if (kind === 'condensed') parameters.push('con');
    if (forumList !== '') parameters.push('for=' + forumList);
    return parameters;
  }
  return ['-f', kind, '-e', codePageName, ...(wholeRecordsOnly ? ['--lenient'] : []), FILE];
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
    return await window.showSaveFilePicker({ suggestedName: name });
  } catch (error) {
    if (error.name === 'AbortError') return DECLINED;
    throw error;
  }
}

function downloadBlob(blob, name, type) {
  const url = URL.createObjectURL(blob.type === type ? blob : new Blob([blob], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}
