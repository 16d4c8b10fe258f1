// What the page says of a file it cannot show, or can no longer read, and
// of one whose size is not a whole number of records.

// The page holds the whole file in one WebAssembly memory, whose addresses
// end at 4 GiB, beside the module's own: it opens files under 2 GiB. The
// command-line programs read a file as they go and have no such limit.
const PAGE_FILE_LIMIT = 2 ** 31;

function tooLargeText(file) {
  const gigabytes = (file.size / 1e9).toFixed(1);
  return `${file.name} is ${gigabytes} GB (${
             countText(file.size)} bytes): the page opens files under 2 GiB ` +
      `(${
             countText(
                 PAGE_FILE_LIMIT)} bytes). The command-line programs vintrell and vintrell-export have no such limit.`;
}

// The browser reads a File as it was when chosen, and refuses once the
// file on disk changed.
function fileChangedText(file) {
  return `${file.name} changed since it was opened; open it again.`;
}

// A size that is not a whole number of records is said wherever it matters:
// the lister stops on it, the table and the exports hold the whole records.
function sizeSummary(size) {
  const records = Math.floor(size / RECORD_SIZE);
  const leftOver = size % RECORD_SIZE;
  if (leftOver === 0) return `${countText(records)} records`;
  return `invalid size: ${countText(size)} bytes is not a whole number of ${
             RECORD_SIZE}-byte records; ` +
      `the ${countText(records)} whole records are shown, the ${
             countText(leftOver)} bytes after them are left out`;
}

function showWholeRecordsNote(size) {
  const leftOver = size % RECORD_SIZE;
  const note = document.getElementById('whole-records-note');
  note.hidden = leftOver === 0;
  note.textContent = leftOver === 0 ?
      '' :
      `This file's size is not a whole number of records: the exports hold its ` +
          `${countText(Math.floor(size / RECORD_SIZE))} whole records and leave out the ${
              countText(leftOver)} bytes after them ` +
          '(as vintrell-export --lenient); the listings are the lister\'s, which stops on the size.';
}
