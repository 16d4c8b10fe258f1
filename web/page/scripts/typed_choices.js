// The forum list and the search as typed: each is taken into the page's
// state as the code page's bytes, which the worker compares with the
// records', and the table answers once the typing pauses.

// `text` in the code page's bytes, one character U+0000 to U+00FF per byte,
// and the characters of `text` that the code page lacks.
function encodeInCodePage(text, chars) {
  const byteOf = new Map();
  for (let byte = 255; byte >= 0; --byte) byteOf.set(chars[byte], byte);
  // The glyphs the page shows for control bytes stand for those bytes.
  for (let byte = 0; byte < DOS_GLYPHS.length; ++byte) {
    if (!byteOf.has(DOS_GLYPHS[byte])) byteOf.set(DOS_GLYPHS[byte], byte);
  }
  let bytes = '';
  const missing = new Set();
  for (const character of text) {
    const byte = byteOf.get(character);
    if (byte === undefined)
      missing.add(character);
    else
      bytes += String.fromCharCode(byte);
  }
  return {bytes, missing: [...missing]};
}

// Takes the typed forum list into page.forumList as the code page's bytes,
// which the lister compares with the GO words. A list with a character the
// code page lacks is not applied, and the page says so.
function readForumList(page) {
  const input = $('forum-filter');
  const {bytes, missing} = encodeInCodePage(input.value, page.chars);
  page.forumList = missing.length ? '' : bytes;
  sayInputProblem(
      input, $('forum-filter-problem'),
      missing.length === 0 ?
          '' :
          `${codePageName()} has no ${missing.map((c) => `“${c}”`).join(' ')}: ` +
              'the forum list is not applied until it is taken out.');
}

// Takes the typed search into page.search as the code page's bytes. A text
// with a character the code page lacks is in no forum: it finds none, and
// the page says why.
function readSearch(page) {
  const {bytes, missing} = encodeInCodePage($('forum-search').value, page.chars);
  page.search = missing.length ? '' : bytes;
  page.searchMissing = missing.length > 0;
  page.table.searchMatches =
      page.search === '' ? null : searchMatcher($('forum-search').value, page.chars);
  $('forum-search-problem').textContent = missing.length ?
      `${codePageName()} has no ${
          missing.map((c) => `“${c}”`).join(' ')}, so no forum's text holds it.` :
      '';
}

// Typing waits for a pause (150 ms) before the table answers, `read`
// taking the text in; the page is ready once the last text typed is
// answered.
function typed(page, read, withListerReport) {
  clearTimeout(page.typing.timer);
  const typing = ++page.typing.count;
  document.body.dataset.state = 'filtering';
  page.typing.timer = setTimeout(async () => {
    if (!page.worker || page.reading) return;
    read(page);
    showAddress(page);
    try {
      if ((await showView(page)) && withListerReport) await showListerReport(page);
    } catch (error) {
      failed(page, error);
      return;
    }
    if (typing === page.typing.count) document.body.dataset.state = 'ready';
  }, 150);
}
