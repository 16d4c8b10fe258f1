// The forums as a table: a real <table> with a header row, sortable by any
// column, that renders only the rows in view so that a million forums
// scroll smoothly. The rows' texts stay in the file's worker, which sorts
// and selects them; the table asks for the rows around the view and keeps
// the last few thousand. One row is active (it takes the keyboard focus);
// Enter or a click selects it.

// The table's own columns are the module's (TABLE_COLUMNS, page_tables.js),
// each with what it shows, as its heading's title says.

// Rows drawn beyond the visible ones, above and below.
const OVERSCAN_ROWS = 8;
// Rows asked of the worker beyond those drawn, above and below, and how many
// the table keeps.
const FETCH_MARGIN_ROWS = 200;
const KEPT_ROWS = 4000;
// The widest a column grows, in characters: a text's room is at most 80
// bytes, but a length byte can claim 255.
const MAX_COLUMN_CHARACTERS = 36;
const NARROW_COLUMN_CHARACTERS = 12;
// Browsers cap an element's height (Chromium near 33.5 million px, others
// lower). Past this height the table's scroll range stays at it, and a
// scroll position stands for the same fraction of all the rows.
const MAX_SCROLL_HEIGHT = 8000000;

class ForumTable {
  // `rowsOf(first, last, fields)` gives the view's rows at those positions
  // as the worker answers them ({ records, rows, values }, the values of
  // `fields`; or null once the view has changed); `onSort(sort)` is told a sort header was chosen.
  constructor(table, scroller, {rowsOf, onSelect, onSort}) {
    this.table = table;
    this.scroller = scroller;
    this.rowsOf = rowsOf;
    this.onSelect = onSelect;
    this.onSort = onSort;
    this.count = 0;         // rows in the view, filtered and sorted
    this.view = 0;          // counts the views, so that late rows are dropped
    this.rows = new Map();  // position → { record, texts, values } as fetched
    this.fetching = null;   // { view, from, to } asked of the worker
    this.sort = {column: 0, descending: false};
    this.active = 0;     // position of the active row
    this.selected = -1;  // record index shown in the report
    // The columns shown: the table's own (sortIndex, into TABLE_COLUMNS)
    // then the other fields chosen (field, into the record's fields), whose
    // values the rows carry in `values`, in the order of `otherFields`.
    this.columns = TABLE_COLUMNS.map((column, index) => ({...column, sortIndex: index, field: -1}));
    this.otherFields = [];
    this.longest = TABLE_COLUMNS.map(() => 0);  // the own columns' longest texts
    this.records = 0;
    this.widths = this.columns.map((column) => column.label.length + 2);
    this.rowHeight = 28;
    this.drawn = {first: -1, last: -1};
    this.focusWanted = false;
    this.sortable = true;
    this.searchMatches =
        null;  // gives a text's ranges the search matched, as searchMatcher makes it
    this.buildHeader();
    this.tbody = table.tBodies[0];
    this.pinned = null;  // { scrollTop, rowsTop } last set by the table
    scroller.addEventListener('scroll', () => this.requestDraw());
    scroller.addEventListener('wheel', (event) => this.wheeled(event), {passive: false});
    this.tbody.addEventListener('click', (event) => this.clicked(event));
    this.tbody.addEventListener('keydown', (event) => this.keyPressed(event));
    window.addEventListener('resize', () => this.requestDraw());
  }

  // The table's own columns sort; another field's column does not, and
  // its heading says so.
  buildHeader() {
    const row = document.createElement('tr');
    row.setAttribute('aria-rowindex', '1');
    for (const column of this.columns) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.dataset.column = column.key;
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = column.label;
      if (column.sortIndex >= 0) {
        button.title = `${column.title}. Sorts by it.`;
        button.disabled = !this.sortable;
        button.addEventListener('click', () => this.sortBy(column.sortIndex));
      } else {
        button.title = `${column.title}. The table sorts by its own columns only.`;
        button.setAttribute('aria-disabled', 'true');
        button.classList.add('unsorted');
      }
      th.append(button);
      row.append(th);
    }
    this.table.tHead.replaceChildren(row);
    this.showSortState();
  }

  // Shows the table's own columns but `hidden` (keys; the number stays)
  // and then `others`, fields of the record (as the worker's fields give
  // them, each with its index as `index`).
  setColumns(hidden, others) {
    this.columns = [
      ...TABLE_COLUMNS.map((column, index) => ({...column, sortIndex: index, field: -1}))
          .filter((column) => column.numeric || !hidden.has(column.key)),
      ...others.map((field) => ({
                      key: `field-${field.name}`,
                      label: field.label,
                      title: fieldExplanation(field),
                      sortIndex: -1,
                      field: field.index,
                      room: field.kind === 'text' ? field.size - 1 : 9,
                    })),
    ];
    this.otherFields = others.map((field) => field.index);
    this.buildHeader();
    this.layOutColumns();
    this.rows.clear();
    this.fetching = null;
    this.view += 1;
    this.drawn = {first: -1, last: -1};
    this.draw();
  }

  // Each column is as wide as its longest text (`widths`, the worker's, for
  // each of the table's own columns), up to MAX_COLUMN_CHARACTERS; a longer
  // text is cut with an ellipsis, and shown whole on hover and in the report.
  // A phone's narrow window cuts every column at NARROW_COLUMN_CHARACTERS.
  setColumnWidths(widths) {
    this.longest = [...widths];
    this.layOutColumns();
  }

  // Another field's column is as wide as its room.
  layOutColumns() {
    const colgroup = this.table.querySelector('colgroup');
    colgroup.replaceChildren();
    let total = 0;
    let narrowTotal = 0;
    this.widths = this.columns.map((column) => {
      const longest = column.sortIndex >= 0 ? this.longest[column.sortIndex] : column.room;
      const widest = Math.min(Math.max(longest, column.label.length + 2), MAX_COLUMN_CHARACTERS);
      const narrow = Math.min(widest, NARROW_COLUMN_CHARACTERS);
      const col = document.createElement('col');
      col.style.setProperty('--chars', String(widest));
      col.style.setProperty('--narrow-chars', String(narrow));
      colgroup.append(col);
      total += widest;
      narrowTotal += narrow;
      return widest;
    });
    this.table.style.setProperty('--total-chars', String(total));
    this.table.style.setProperty('--narrow-total-chars', String(narrowTotal));
    this.table.style.setProperty('--columns', String(this.columns.length));
  }

  // Says the rows are about to change: a new view is being made.
  expectChange() {
    this.table.dataset.drawing = 'pending';
  }

  // A new view of `count` rows; `activePosition` is where the active forum
  // now stands, or -1.
  setView(count, activePosition) {
    this.view += 1;
    this.count = count;
    this.rows.clear();
    this.fetching = null;
    this.active = activePosition >= 0 ? activePosition : 0;
    this.table.setAttribute('aria-rowcount', String(count + 1));
    this.drawn = {first: -1, last: -1};
    // The active forum stays in view; the focus stays where it is.
    this.activate(this.active, {focus: false});
  }

  // The record of the active row, or -1 when it is not known here.
  activeRecord() {
    return this.rows.get(this.active)?.record ?? -1;
  }

  // While a file is still being read its rows are not all there to sort:
  // the sort buttons wait.
  setSortable(sortable) {
    this.sortable = sortable;
    for (const button of this.table.tHead.querySelectorAll('button:not(.unsorted)'))
      button.disabled = !sortable;
  }

  sortBy(column) {
    if (!this.sortable || (!this.count && !this.rows.size)) return;
    const sort = this.sort.column === column ? {column, descending: !this.sort.descending} :
                                               {column, descending: false};
    this.expectChange();
    this.onSort(sort);
  }

  setSort(sort) {
    this.sort = sort;
    this.showSortState();
  }

  showSortState() {
    [...this.table.tHead.rows[0].cells].forEach((th, index) => {
      if (this.columns[index].sortIndex === this.sort.column) {
        th.setAttribute('aria-sort', this.sort.descending ? 'descending' : 'ascending');
      } else {
        th.removeAttribute('aria-sort');
      }
    });
  }

  requestDraw() {
    if (this.drawPending) return;
    this.drawPending = true;
    requestAnimationFrame(() => {
      this.drawPending = false;
      this.draw();
    });
  }

  // The geometry of the scroll: the rows' full height, the height the body
  // takes in the page (at most MAX_SCROLL_HEIGHT) and the view's height.
  geometry() {
    const headerHeight = this.table.tHead.getBoundingClientRect().height;
    const rowsHeight = this.count * this.rowHeight;
    const bodyHeight = Math.min(rowsHeight, MAX_SCROLL_HEIGHT);
    const viewHeight = Math.max(this.rowHeight, this.scroller.clientHeight - headerHeight);
    return {headerHeight, rowsHeight, bodyHeight, viewHeight, scaled: rowsHeight > bodyHeight};
  }

  // Where the view's top is among the rows, in px of their full height.
  rowsTop(geometry) {
    const scrollTop = this.scroller.scrollTop;
    if (!geometry.scaled) return scrollTop;
    if (this.pinned && this.pinned.scrollTop === scrollTop) return this.pinned.rowsTop;
    const scrollRange = geometry.bodyHeight - geometry.viewHeight;
    const rowsRange = geometry.rowsHeight - geometry.viewHeight;
    return Math.min(rowsRange, Math.max(0, (scrollTop * rowsRange) / scrollRange));
  }

  // Scrolls so that the view's top is at `rowsTop`.
  scrollToRows(rowsTop, geometry) {
    const rowsRange = Math.max(0, geometry.rowsHeight - geometry.viewHeight);
    const top = Math.min(rowsRange, Math.max(0, rowsTop));
    const scrollRange = geometry.bodyHeight - geometry.viewHeight;
    this.scroller.scrollTop = geometry.scaled ? (top * scrollRange) / rowsRange : top;
    this.pinned = {scrollTop: this.scroller.scrollTop, rowsTop: top};
  }

  // Scaled, a wheel's turn moves the rows as far as it would unscaled.
  wheeled(event) {
    const geometry = this.geometry();
    if (!geometry.scaled || event.ctrlKey || Math.abs(event.deltaX) > Math.abs(event.deltaY))
      return;
    event.preventDefault();
    const unit = [1, this.rowHeight, geometry.viewHeight][event.deltaMode] ?? 1;
    this.scrollToRows(this.rowsTop(geometry) + event.deltaY * unit, geometry);
    this.requestDraw();
  }

  draw() {
    const geometry = this.geometry();
    const rowsTop = this.rowsTop(geometry);
    const visible = Math.ceil(this.scroller.clientHeight / this.rowHeight);
    let first;
    let last;
    let topHeight;
    if (geometry.scaled) {
      // The rows in view are drawn where the view is; each scroll step moves
      // many rows, so none are drawn beyond the view.
      first = Math.min(Math.max(0, this.count - 1), Math.floor(rowsTop / this.rowHeight));
      last = Math.min(this.count, first + visible + 1);
      const scrollTop =
          Math.min(this.scroller.scrollTop, geometry.bodyHeight - geometry.viewHeight);
      topHeight = Math.max(0, scrollTop - (rowsTop - first * this.rowHeight));
    } else {
      const top = Math.max(0, rowsTop - geometry.headerHeight);
      first = Math.max(0, Math.floor(top / this.rowHeight) - OVERSCAN_ROWS);
      last = Math.min(this.count, first + visible + 2 * OVERSCAN_ROWS);
      topHeight = first * this.rowHeight;
    }
    for (let position = first; position < last; ++position) {
      if (!this.rows.has(position)) {
        this.fetch(first, last);
        return;
      }
    }
    if (!this.fetching) this.table.dataset.drawing = 'drawn';
    if (first === this.drawn.first && last === this.drawn.last &&
        topHeight === this.drawn.topHeight)
      return;
    const hadFocus = this.focusWanted || this.tbody.contains(document.activeElement);
    const rows = [this.spacer(topHeight)];
    for (let position = first; position < last; ++position) rows.push(this.row(position));
    rows.push(this.spacer(
        Math.max(0, geometry.bodyHeight - topHeight - (last - first) * this.rowHeight)));
    this.tbody.replaceChildren(...rows);
    this.drawn = {first, last, topHeight};
    this.measureRowHeight();
    if (hadFocus) this.focusActive();
  }

  // Asks the worker for the rows first … last-1 and some around them, and
  // draws once they are here.
  fetch(first, last) {
    const {fetching} = this;
    if (fetching && fetching.view === this.view && fetching.from <= first && fetching.to >= last)
      return;
    const view = this.view;
    const from = Math.max(0, first - FETCH_MARGIN_ROWS);
    const to = Math.min(this.count, last + FETCH_MARGIN_ROWS);
    this.fetching = {view, from, to};
    this.table.dataset.drawing = 'pending';
    this.rowsOf(from, to, this.otherFields).then((answer) => {
      if (view !== this.view) return;
      if (this.fetching?.from === from && this.fetching?.to === to) this.fetching = null;
      if (!answer) return;
      if (this.rows.size > KEPT_ROWS) this.rows.clear();
      answer.records.forEach((record, i) => this.rows.set(from + i, {
        record,
        texts: answer.rows[i],
        values: answer.values?.[i] ?? [],
      }));
      this.drawn = {first: -1, last: -1};
      this.draw();
    });
  }

  // The CSS sets the row height; it is read back once rows exist.
  measureRowHeight() {
    const row = this.tbody.querySelector('tr.row');
    if (!row) return;
    const height = row.getBoundingClientRect().height;
    if (height > 0 && Math.abs(height - this.rowHeight) > 0.01) {
      this.rowHeight = height;
      this.drawn = {first: -1, last: -1};
      this.draw();
    }
  }

  spacer(height) {
    const tr = document.createElement('tr');
    tr.className = 'spacer';
    tr.setAttribute('aria-hidden', 'true');
    const td = document.createElement('td');
    td.colSpan = this.columns.length;
    td.style.height = `${height}px`;
    tr.append(td);
    return tr;
  }

  // A row's cells as the table shows them.
  cellTexts(position) {
    const {texts, values} = this.rows.get(position);
    const own = rowCells(texts);
    return this.columns.map(
        (column) => (
            column.sortIndex >= 0 ? own[column.sortIndex] :
                                    showDosGlyphs(values[this.otherFields.indexOf(column.field)])));
  }

  row(position) {
    const {record} = this.rows.get(position);
    const tr = document.createElement('tr');
    tr.className = 'row';
    tr.dataset.position = String(position);
    tr.dataset.record = String(record + 1);
    tr.setAttribute('aria-rowindex', String(position + 2));
    tr.setAttribute('aria-selected', record === this.selected ? 'true' : 'false');
    tr.tabIndex = position === this.active ? 0 : -1;
    this.cellTexts(position).forEach((text, c) => {
      const td = document.createElement('td');
      if (this.columns[c].numeric) td.className = 'number';
      const matches =
          !this.columns[c].numeric && this.searchMatches ? this.searchMatches(text) : [];
      if (matches.length)
        fillMarked(td, text, matches);
      else
        td.textContent = text;
      // A cell cut to its column's width (a phone's or a wide window's)
      // shows its whole text on hover.
      if (text.length > Math.min(this.widths[c], NARROW_COLUMN_CHARACTERS)) td.title = text;
      tr.append(td);
    });
    return tr;
  }

  focusActive() {
    const row = this.tbody.querySelector(`tr[data-position="${this.active}"]`);
    if (row) {
      this.focusWanted = false;
      row.focus({preventScroll: true});
    }
  }

  // Makes `position` active and scrolls it into view; it takes the focus
  // once it is drawn.
  activate(position, {focus = true} = {}) {
    if (!this.count) {
      this.draw();
      return;
    }
    this.active = Math.max(0, Math.min(this.count - 1, position));
    if (focus) this.focusWanted = true;
    // Drawing first settles the row height that the scroll position uses.
    this.draw();
    const geometry = this.geometry();
    const rowTop = this.active * this.rowHeight;
    const viewTop = this.rowsTop(geometry);
    if (rowTop < viewTop) {
      this.scrollToRows(rowTop, geometry);
    } else if (rowTop + this.rowHeight > viewTop + geometry.viewHeight) {
      this.scrollToRows(rowTop + this.rowHeight - geometry.viewHeight, geometry);
    }
    this.drawn = {first: -1, last: -1};
    this.draw();
    if (focus) this.focusActive();
  }

  selectActive() {
    const row = this.rows.get(this.active);
    if (!row) return;
    this.selected = row.record;
    for (const tr of this.tbody.querySelectorAll('tr.row')) {
      tr.setAttribute(
          'aria-selected', Number(tr.dataset.record) - 1 === this.selected ? 'true' : 'false');
    }
    this.onSelect(this.selected);
  }

  clicked(event) {
    const tr = event.target.closest('tr.row');
    if (!tr) return;
    this.activate(Number(tr.dataset.position));
    this.selectActive();
  }

  keyPressed(event) {
    const page = Math.max(1, Math.floor(this.scroller.clientHeight / this.rowHeight) - 1);
    const moves = {
      ArrowDown: this.active + 1,
      ArrowUp: this.active - 1,
      PageDown: this.active + page,
      PageUp: this.active - page,
      Home: 0,
      End: this.count - 1,
    };
    if (event.key in moves) {
      event.preventDefault();
      this.activate(moves[event.key]);
    } else if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      this.selectActive();
    }
  }
}

// What a sort says once its rows are shown.
function sortAnnouncement({column, descending}) {
  return `Sorted by ${TABLE_COLUMNS[column].label}, ${descending ? 'descending' : 'ascending'}.`;
}

// The skip link before the page's controls leads to the table's active row,
// which takes the keyboard.
function watchSkipLink(link, table) {
  link.addEventListener('click', (event) => {
    event.preventDefault();
    table.activate(table.active);
  });
}

// The cells of a record's row, from its texts as the worker gives them, a
// text for each of the table's own columns.
function rowCells(texts) {
  return texts.map(showDosGlyphs);
}
