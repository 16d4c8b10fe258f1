// Bringing a part of the page into view without moving the rest: within a
// column that scrolls by itself (the details beside the table), only that
// column scrolls, so the table stays under the pointer.

// Scrolls `element` to the middle of the part of `column` the window shows;
// where `column` does not scroll (a narrow window, where it is part of the
// page), the page scrolls instead.
function scrollIntoColumn(element, column) {
  if (column.scrollHeight <= column.clientHeight) {
    element.scrollIntoView({block: 'center'});
    return;
  }
  const shown = column.getBoundingClientRect();
  const top = Math.max(shown.top, 0);
  const bottom = Math.min(shown.bottom, window.innerHeight);
  const box = element.getBoundingClientRect();
  column.scrollTop += box.top + box.height / 2 - (top + bottom) / 2;
}
