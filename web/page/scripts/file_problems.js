// What the page says of a file it cannot show, or can no longer read.

// The page holds the whole file in one WebAssembly memory, whose addresses
// end at 4 GiB, beside the module's own: it opens files under 2 GiB. The
// command-line programs read a file as they go and have no such limit.
const PAGE_FILE_LIMIT = 2 ** 31;

function tooLargeText(file) {
  const gigabytes = (file.size / 1e9).toFixed(1);
  return `${file.name} is ${gigabytes} GB (${countText(file.size)} bytes): the page opens files under 2 GiB ` +
         `(${countText(PAGE_FILE_LIMIT)} bytes). The command-line programs vintrell and vintrell-export have no such limit.`;
}

// The browser reads a File as it was when chosen, and refuses once the
// file on disk changed.
function fileChangedText(file) {
  return `${file.name} changed since it was opened; open it again.`;
}
