// The table's sort order, computed here so that sorting a million forums
// never stops the page. Texts compare as the browser's collator compares
// them (numbers by their value), equal texts in record order, either way.
//
// A collator's comparison is slow, so the module first sorts the records
// by a key of each text whose bytes compare in nearly the collator's order
// (each character's rank at the collator's first level, ignored characters
// left out, a run of digits as its value): then the collator's own sort of
// that order finds it nearly sorted and compares each record about once.
// The key only makes the work short; the collator decides. The
// ascending order is kept, and descending is made from it, equal texts
// keeping record order. The work pauses between steps, says how far it
// got, and gives up when `stop` says so.

const collator = new Intl.Collator(undefined, {numeric: true});
const firstLevel = new Intl.Collator(undefined, {numeric: true, sensitivity: 'base'});

// Each of the code page's 256 bytes (`chars`, its characters) by its rank
// at the collator's first level, from 1 on, equal for characters the first
// level does not tell apart; 0 for those the collator ignores. The module
// keys each text with them (vintrell_page_key_order).
function firstLevelRanks(chars) {
  const ranks = new Uint8Array(256);
  const counted =
      [...new Set(chars)].filter((c) => collator.compare(c, '') !== 0).sort(firstLevel.compare);
  const rankOf = new Map();
  let rank = 1;
  counted.forEach((c, i) => {
    if (i > 0 && firstLevel.compare(counted[i - 1], c) !== 0) rank = Math.min(255, rank + 1);
    rankOf.set(c, rank);
  });
  for (let byte = 0; byte < 256; ++byte) ranks[byte] = rankOf.get(chars[byte]) ?? 0;
  return ranks;
}

// Record indices 0 … count-1 ordered by `texts` (one per record) ascending,
// and which of them start a run of equal texts: { order, runStarts }.
// `keyed` is the module's order by the texts' keys and each record's key's
// hash: equal texts have equal keys, which tells most neighbours apart.
async function ascendingOrder(count, texts, keyed, {stop, onProgress}) {
  const order = Array.from(keyed.order);
  onProgress(0.5);
  await pauseIn('sorting');
  if (stop()) throw STOPPED;
  const compare = collator.compare;
  order.sort((a, b) => compare(texts[a], texts[b]) || a - b);
  const {hashes} = keyed;
  const runStarts = new Uint8Array(count);
  for (let i = 0; i < count; ++i) {
    const a = order[i - 1];
    const b = order[i];
    runStarts[i] = i === 0 ||
            (texts[a] !== texts[b] &&
             (hashes[a] !== hashes[b] || compare(texts[a], texts[b]) !== 0)) ?
        1 :
        0;
  }
  onProgress(1);
  return {order: Int32Array.from(order), runStarts};
}

// The descending order from the ascending one: its runs of equal texts last
// to first, each in record order.
function descendingOrder({order, runStarts}) {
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
