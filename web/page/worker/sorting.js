// The table's sort order, computed here so that sorting a million forums
// never stops the page. A merge sort, because it can pause between merges:
// it yields to the worker's messages every 50 ms, says how far it got, and
// gives up when `stop` says so.

const STOPPED = 'stopped';

function pause() {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

// Record indices 0 … count-1 ordered by `texts` (one per record, or null for
// record order), ascending or descending; equal texts keep record order.
async function sortedOrder(count, texts, descending, { stop, onProgress }) {
  let from = new Int32Array(count);
  for (let i = 0; i < count; ++i) from[i] = i;
  if (!texts) return descending ? from.reverse() : from;
  const compare = new Intl.Collator(undefined, { numeric: true }).compare;
  const sign = descending ? -1 : 1;
  const before = (a, b) => (sign * compare(texts[a], texts[b]) || a - b) < 0;
  let to = new Int32Array(count);
  const passes = Math.max(1, Math.ceil(Math.log2(count)));
  let pass = 0;
  let paused = performance.now();
  for (let width = 1; width < count; width *= 2, ++pass) {
    for (let low = 0; low < count; low += 2 * width) {
      const middle = Math.min(low + width, count);
      const high = Math.min(low + 2 * width, count);
      let a = low;
      let b = middle;
      for (let out = low; out < high; ++out) {
        to[out] = a < middle && (b >= high || !before(from[b], from[a])) ? from[a++] : from[b++];
      }
      if (performance.now() - paused > 50) {
        onProgress((pass + low / count) / passes);
        await pause();
        if (stop()) throw STOPPED;
        paused = performance.now();
      }
    }
    [from, to] = [to, from];
  }
  return from;
}
