// How the page writes a count for a reader (forums, records, findings,
// bytes): with thousands separators, "1,200,000", whatever the browser's
// own language, as the page's texts are English.
const COUNT_FORMAT = new Intl.NumberFormat('en-US');

function countText(count) {
  return COUNT_FORMAT.format(count);
}

// "1 finding", "1,200 findings".
function plural(count, word) {
  return `${countText(count)} ${word}${count === 1 ? '' : 's'}`;
}
