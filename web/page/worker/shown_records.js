// Keeps, of an export, the records the table shows: the exporter writes
// every record (or those its --forum names, which is not the lister's for=),
// and the page's forum list and search choose others. Each record of JSON
// Lines and JSON is one line that starts {"Record":N; a CSV row starts with
// its record number and ends at a line end outside quotes. The records keep
// the exporter's bytes and order.

const LF = 0x0a;
const QUOTE = 0x22;
const latin1 = new TextDecoder('latin1');

// Gives `put` the bytes of the records whose numbers `keep` marks (one byte
// per record, the first for record 1), out of the export of `format` that
// is fed in pieces; end() ends it.
function shownRecordsFilter(format, keep, put) {
  let line = [];         // pieces of the unfinished record
  let inQuotes = false;  // CSV: inside a quoted text
  let first = format !== 'jsonl';  // the header row (CSV) or the opening "[" (JSON)
  let kept = 0;

  const wanted = (bytes) => {
    const text = latin1.decode(bytes.subarray(0, 24));
    const number = format === 'csv' ? /^(\d+)/.exec(text) : /^\{"Record":(\d+)/.exec(text);
    return number !== null && keep[Number(number[1]) - 1] === 1;
  };
  const finish = () => {
    const bytes = joined(line);
    line = [];
    if (first) {
      first = false;
      // JSON's "[" waits for a record: an export without one is "[]".
      if (format !== 'json') put(bytes);
      return;
    }
    if (format === 'json') {
      if (bytes.length < 2 || !wanted(bytes)) return;
      // Every record line but the last ends "},".
      const record = bytes[bytes.length - 2] === 0x2c ? bytes.subarray(0, bytes.length - 2) : bytes.subarray(0, bytes.length - 1);
      put(new TextEncoder().encode(kept === 0 ? '[\n' : ',\n'));
      put(record);
      ++kept;
    } else if (wanted(bytes)) {
      put(bytes);
    }
  };
  const feed = (bytes) => {
    let start = 0;
    for (let i = 0; i < bytes.length; ++i) {
      if (format === 'csv' && bytes[i] === QUOTE) inQuotes = !inQuotes;
      else if (bytes[i] === LF && !inQuotes) {
        line.push(bytes.slice(start, i + 1));
        start = i + 1;
        finish();
      }
    }
    if (start < bytes.length) line.push(bytes.slice(start));
  };
  feed.end = () => {
    if (format === 'json') put(new TextEncoder().encode(kept === 0 ? '[]\n' : '\n]\n'));
    else if (line.length) finish();
  };
  return feed;
}

function joined(pieces) {
  if (pieces.length === 1) return pieces[0];
  const bytes = new Uint8Array(pieces.reduce((size, piece) => size + piece.length, 0));
  pieces.reduce((at, piece) => (bytes.set(piece, at), at + piece.length), 0);
  return bytes;
}
