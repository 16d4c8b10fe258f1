// Where a search matched in a shown text, marked as the search compares:
// each character folded to lower case where the code page has that lower
// case character, as the file's worker folds the bytes it searches.

// A function that gives, for a shown text, the [start, end) ranges where
// `typed` occurs in it; null when nothing is searched for.
function searchMatcher(typed, chars) {
  if (typed === '') return null;
  const inCodePage = new Set(chars);
  const fold = (text) => [...text]
                             .map((c) => {
                               const lower = c.toLowerCase();
                               return lower.length === 1 && inCodePage.has(lower) ? lower : c;
                             })
                             .join('');
  const needle = fold(typed);
  return (text) => {
    const folded = fold(text);
    const ranges = [];
    for (let at = folded.indexOf(needle); at >= 0;
         at = folded.indexOf(needle, at + needle.length)) {
      ranges.push([at, at + needle.length]);
    }
    return ranges;
  };
}

// Fills `cell` with `text`, the ranges `ranges` in <mark>.
function fillMarked(cell, text, ranges) {
  let at = 0;
  const pieces = [];
  for (const [start, end] of ranges) {
    pieces.push(text.slice(at, start));
    const mark = document.createElement('mark');
    mark.textContent = text.slice(start, end);
    pieces.push(mark);
    at = end;
  }
  pieces.push(text.slice(at));
  cell.replaceChildren(...pieces);
}
