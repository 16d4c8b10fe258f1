// The page's state: one object, made once when the page starts and handed
// to every part that reads or changes it. The file's worker holds the file
// itself; this holds what the page shows of it and the work under way.

function newPageState() {
  return {
    // The file shown.
    file: null,  // its File
    size: 0,
    worker: null,      // the PageWorker that holds it
    recordCount: 0,    // its records (so far, while `reading`)
    reading: false,    // still being read in: the table has its first records
    readFraction: 0,   // how much of it is in
    fileBefore: null,  // while reading: the file shown before (file_before.js)
    chars: '',         // the code page's 256 characters
    widths: [],        // the longest text of each of the table's own columns
    fields: [],        // every field of a record: name, label, place and kind
    // What the table shows.
    forumList: '',         // bytes in the code page, '' for none
    search: '',            // bytes in the code page, '' for none
    searchMissing: false,  // the search holds a character the code page lacks
    viewTicket: 0,         // counts the views asked for; the latest one is shown
    shownCount: 0,         // the forums the view shows
    selected: -1,          // the chosen forum's record index
    // What the address the page was loaded with asks for, until the first
    // file opened takes it.
    addressAsked: null,
    // The work under way.
    work: null,                    // the work the progress line shows (work_progress.js)
    latestOpen: null,              // the open that the last file chosen started, until it is done
    listerRun: null,               // the worker that runs the lister for its lines
    typing: {timer: 0, count: 0},  // the typing pause, and the texts typed
    saves: 0,                      // counts the saves started, as body[data-saving]
    findingRecords: new Map(),     // by worker: the run that learns which records have findings
    cancelledStatus: null,         // what the status said of cancelled work (status_line.js)
    // The views, made once the page starts.
    table: null,
    bytesView: null,
    reportView: null,
    fileBytesView: null,
    editMode: null,
  };
}

// The page's element of id `id`.
const $ = (id) => document.getElementById(id);

function setStatus(text) {
  $('status').textContent = text;
}

// The chosen forum's or the table's texts, as the code page shows `bytes`.
function decodeBytes(page, bytes) {
  let text = '';
  for (const byte of bytes) text += page.chars[byte];
  return text;
}
