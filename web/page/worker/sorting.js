// The table's sort order, computed here so that sorting a million forums
// never stops the page. Texts compare as the browser's collator compares
// them (numbers by their value), equal texts in record order, either way.
//
// A collator's comparison is slow, so the records are first sorted by a
// key of each text that the code units compare in nearly the collator's
// order (each character's rank at the collator's first level, ignored
// characters left out, a run of digits as its value): then the collator's
// own sort of that order finds it nearly sorted and compares each record
// about once. The key only makes the work short; the collator decides. The
// ascending order is kept, and descending is made from it, equal texts
// keeping record order. The work pauses between steps, says how far it
// got, and gives up when `stop` says so.

const STOPPED = 'stopped';

// Lets the messages that wait be answered, then goes on. A message to
// itself, not a timer: timers that follow each other are held back 4 ms each.
const pauses = new MessageChannel();
const resumes = [];
pauses.port1.onmessage = () => resumes.shift()();
function pause() {
  return new Promise((resolve) => {
    resumes.push(resolve);
    pauses.port2.postMessage(null);
  });
}

const collator = new Intl.Collator(undefined, { numeric: true });
const firstLevel = new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' });
// Records keyed between two pauses.
const KEY_STEP = 50000;
const ZERO = 0x30;
const NINE = 0x39;

// Each character of the code page's (`chars`, 256 of them) by its UTF-16
// unit: its rank at the collator's first level from 0x100 on, equal for
// characters the first level does not tell apart, 0 for ignored ones.
function firstLevelRanks(chars) {
  const ranks = new Uint16Array(0x10000);
  const counted = [...new Set(chars)].filter((c) => c.length === 1 && collator.compare(c, '') !== 0)
    .sort(firstLevel.compare);
  let rank = 0x100;
  counted.forEach((c, i) => {
    if (i > 0 && firstLevel.compare(counted[i - 1], c) !== 0) ++rank;
    ranks[c.charCodeAt(0)] = rank;
  });
  return ranks;
}

// The key of `text`: its characters' ranks; a run of digits as the rank of
// 0, its length without leading zeros, and those digits.
function sortKey(text, ranks, units) {
  let n = 0;
  for (let i = 0; i < text.length; ++i) {
    const unit = text.charCodeAt(i);
    if (unit >= ZERO && unit <= NINE) {
      let start = i;
      let end = i;
      while (end < text.length && text.charCodeAt(end) >= ZERO && text.charCodeAt(end) <= NINE) ++end;
      while (start < end - 1 && text.charCodeAt(start) === ZERO) ++start;
      units[n++] = ranks[ZERO];
      units[n++] = 0x100 + end - start;
      for (let d = start; d < end; ++d) units[n++] = ranks[text.charCodeAt(d)];
      i = end - 1;
    } else if (ranks[unit] !== 0) {
      units[n++] = ranks[unit];
    }
  }
  return String.fromCharCode.apply(null, units.subarray(0, n));
}

// Record indices 0 … count-1 ordered by `texts` (one per record) ascending,
// and which of them start a run of equal texts: { order, runStarts }.
async function ascendingOrder(count, texts, chars, { stop, onProgress }) {
  const ranks = firstLevelRanks(chars);
  const keys = new Array(count);
  const units = new Uint16Array(4 * 512);
  for (let first = 0; first < count; first += KEY_STEP) {
    const last = Math.min(count, first + KEY_STEP);
    for (let i = first; i < last; ++i) keys[i] = sortKey(texts[i], ranks, units);
    onProgress((0.5 * last) / count);
    await pause();
    if (stop()) throw STOPPED;
  }
  const order = Array.from({ length: count }, (_, i) => i);
  order.sort((a, b) => (keys[a] < keys[b] ? -1 : keys[a] > keys[b] ? 1 : a - b));
  onProgress(0.75);
  await pause();
  if (stop()) throw STOPPED;
  const compare = collator.compare;
  order.sort((a, b) => compare(texts[a], texts[b]) || a - b);
  // Equal texts have equal keys, which tells most neighbours apart at once.
  const runStarts = new Uint8Array(count);
  for (let i = 0; i < count; ++i) {
    const a = order[i - 1];
    const b = order[i];
    runStarts[i] = i === 0 || keys[a] !== keys[b] || (texts[a] !== texts[b] && compare(texts[a], texts[b]) !== 0) ? 1 : 0;
  }
  onProgress(1);
  return { order: Int32Array.from(order), runStarts };
}

// The descending order from the ascending one: its runs of equal texts last
// to first, each in record order.
function descendingOrder({ order, runStarts }) {
  const descending = new Int32Array(order.length);
  let at = 0;
  let end = order.length;
  for (let i = order.length - 1; i >= 0; --i) {
    if (!runStarts[i]) continue;
    descending.set(order.subarray(i, end), at);
    at += end - i;
    end = i;
  }
  return descending;
}

// Record indices 0 … count-1 in record order, or its reverse.
function recordOrder(count, descending) {
  const order = new Int32Array(count);
  for (let i = 0; i < count; ++i) order[i] = descending ? count - 1 - i : i;
  return order;
}
