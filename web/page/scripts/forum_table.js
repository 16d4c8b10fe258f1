// The forums as a table: a real <table> with a header row, sortable by any
// column, that renders only the rows in view so that 100,000 forums scroll
// smoothly. One row is active (it takes the keyboard focus); Enter or a
// click selects it.

const TABLE_COLUMNS = [
  { key: 'number', label: '#', numeric: true },
  { key: 'name', label: 'Forum name' },
  { key: 'srvGo', label: 'Srv:GO Word' },
  { key: 'inc', label: 'Inc' },
  { key: 'path', label: 'Path' },
  { key: 'user', label: 'User Name' },
];

// Rows drawn beyond the visible ones, above and below.
const OVERSCAN_ROWS = 8;
// The widest a column grows, in characters: a text's room is at most 80
// bytes, but a length byte can claim 255.
const MAX_COLUMN_CHARACTERS = 36;
// Browsers cap an element's height (Chromium near 33.5 million px, others
// lower). Past this height the table's scroll range stays at it, and a
// scroll position stands for the same fraction of all the rows.
const MAX_SCROLL_HEIGHT = 8000000;

class ForumTable {
  constructor(table, scroller, onSelect) {
    this.table = table;
    this.scroller = scroller;
    this.onSelect = onSelect;
    this.cells = null;        // per column, the texts of every record
    this.shown = new Int32Array(0);  // record indices, filtered and sorted
    this.order = null;        // all record indices in sort order
    this.selection = null;    // 1 per selected record, or null for all
    this.sort = { column: 0, descending: false };
    this.active = 0;          // position in `shown` of the active row
    this.selected = -1;       // record index shown in the report
    this.rowHeight = 28;
    this.drawn = { first: -1, last: -1 };
    this.buildHeader();
    this.tbody = table.tBodies[0];
    this.pinned = null;       // { scrollTop, rowsTop } last set by the table
    scroller.addEventListener('scroll', () => this.requestDraw());
    scroller.addEventListener('wheel', (event) => this.wheeled(event), { passive: false });
    this.tbody.addEventListener('click', (event) => this.clicked(event));
    this.tbody.addEventListener('keydown', (event) => this.keyPressed(event));
    window.addEventListener('resize', () => this.requestDraw());
  }

  buildHeader() {
    const row = document.createElement('tr');
    row.setAttribute('aria-rowindex', '1');
    TABLE_COLUMNS.forEach((column, index) => {
      const th = document.createElement('th');
      th.scope = 'col';
      th.dataset.column = column.key;
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = column.label;
      button.addEventListener('click', () => this.sortBy(index));
      th.append(button);
      row.append(th);
    });
    this.table.tHead.replaceChildren(row);
    this.showSortState();
  }

  // `columns` as ForumFileQueries.table gives them: name, service, GO word,
  // Inc, path, user name.
  setForums(columns) {
    const [names, services, goWords, incs, paths, users] = columns;
    const count = names.length;
    const numbers = new Array(count);
    const srvGo = new Array(count);
    for (let i = 0; i < count; ++i) {
      numbers[i] = String(i + 1);
      srvGo[i] = services[i] + ':' + goWords[i];
    }
    this.cells = [numbers, names, srvGo, incs, paths, users];
    this.setColumnWidths();
    this.order = null;
    this.applyOrder();
  }

  // Each column is as wide as its longest text, up to MAX_COLUMN_CHARACTERS;
  // a longer text is cut with an ellipsis, and shown whole on hover and in
  // the forum's report.
  setColumnWidths() {
    const colgroup = this.table.querySelector('colgroup');
    colgroup.replaceChildren();
    let total = 0;
    this.widths = this.cells.map((texts, c) => {
      let widest = TABLE_COLUMNS[c].label.length + 2;
      for (const text of texts) if (text.length > widest) widest = text.length;
      widest = Math.min(widest, MAX_COLUMN_CHARACTERS);
      const col = document.createElement('col');
      col.style.width = `calc(${widest}ch + 1rem)`;
      colgroup.append(col);
      total += widest;
      return widest;
    });
    this.table.style.width = `calc(${total}ch + ${TABLE_COLUMNS.length}rem)`;
  }

  setSelection(selection) {
    this.selection = selection;
    this.applyOrder();
  }

  sortBy(column) {
    if (!this.cells) return;
    if (this.sort.column === column) {
      this.sort.descending = !this.sort.descending;
    } else {
      this.sort = { column, descending: false };
    }
    this.order = null;
    this.showSortState();
    this.applyOrder();
  }

  showSortState() {
    [...this.table.tHead.rows[0].cells].forEach((th, index) => {
      if (index === this.sort.column) {
        th.setAttribute('aria-sort', this.sort.descending ? 'descending' : 'ascending');
      } else {
        th.removeAttribute('aria-sort');
      }
    });
  }

  sortedOrder() {
    const count = this.cells[0].length;
    const order = Array.from({ length: count }, (_, i) => i);
    const { column, descending } = this.sort;
    if (column === 0) return descending ? order.reverse() : order;
    const texts = this.cells[column];
    const compare = new Intl.Collator(undefined, { numeric: true }).compare;
    const sign = descending ? -1 : 1;
    // Equal texts keep record order, whichever the direction.
    return order.sort((a, b) => sign * compare(texts[a], texts[b]) || a - b);
  }

  applyOrder() {
    if (!this.cells) return;
    if (!this.order) this.order = this.sortedOrder();
    const activeRecord = this.shown.length ? this.shown[this.active] : -1;
    const shown = [];
    for (const index of this.order) if (!this.selection || this.selection[index]) shown.push(index);
    this.shown = Int32Array.from(shown);
    const keep = this.shown.indexOf(activeRecord);
    this.active = keep >= 0 ? keep : 0;
    this.table.setAttribute('aria-rowcount', String(this.shown.length + 1));
    this.drawn = { first: -1, last: -1 };
    // The active forum stays in view; the focus stays where it is.
    this.activate(this.active, { focus: false });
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
    const rowsHeight = this.shown.length * this.rowHeight;
    const bodyHeight = Math.min(rowsHeight, MAX_SCROLL_HEIGHT);
    const viewHeight = Math.max(this.rowHeight, this.scroller.clientHeight - headerHeight);
    return { headerHeight, rowsHeight, bodyHeight, viewHeight, scaled: rowsHeight > bodyHeight };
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
    this.pinned = { scrollTop: this.scroller.scrollTop, rowsTop: top };
  }

  // Scaled, a wheel's turn moves the rows as far as it would unscaled.
  wheeled(event) {
    const geometry = this.geometry();
    if (!geometry.scaled || event.ctrlKey || Math.abs(event.deltaX) > Math.abs(event.deltaY)) return;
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
      first = Math.min(Math.max(0, this.shown.length - 1), Math.floor(rowsTop / this.rowHeight));
      last = Math.min(this.shown.length, first + visible + 1);
      const scrollTop = Math.min(this.scroller.scrollTop, geometry.bodyHeight - geometry.viewHeight);
      topHeight = Math.max(0, scrollTop - (rowsTop - first * this.rowHeight));
    } else {
      const top = Math.max(0, rowsTop - geometry.headerHeight);
      first = Math.max(0, Math.floor(top / this.rowHeight) - OVERSCAN_ROWS);
      last = Math.min(this.shown.length, first + visible + 2 * OVERSCAN_ROWS);
      topHeight = first * this.rowHeight;
    }
    if (first === this.drawn.first && last === this.drawn.last && topHeight === this.drawn.topHeight) return;
    const hadFocus = this.tbody.contains(document.activeElement);
    const rows = [this.spacer(topHeight)];
    for (let position = first; position < last; ++position) rows.push(this.row(position));
    rows.push(this.spacer(Math.max(0, geometry.bodyHeight - topHeight - (last - first) * this.rowHeight)));
    this.tbody.replaceChildren(...rows);
    this.drawn = { first, last, topHeight };
    this.measureRowHeight();
    if (hadFocus) this.focusActive();
  }

  // The CSS sets the row height; it is read back once rows exist.
  measureRowHeight() {
    const row = this.tbody.querySelector('tr.row');
    if (!row) return;
    const height = row.getBoundingClientRect().height;
    if (height > 0 && Math.abs(height - this.rowHeight) > 0.01) {
      this.rowHeight = height;
      this.drawn = { first: -1, last: -1 };
      this.draw();
    }
  }

  spacer(height) {
    const tr = document.createElement('tr');
    tr.className = 'spacer';
    tr.setAttribute('aria-hidden', 'true');
    const td = document.createElement('td');
    td.colSpan = TABLE_COLUMNS.length;
    td.style.height = `${height}px`;
    tr.append(td);
    return tr;
  }

  row(position) {
    const index = this.shown[position];
    const tr = document.createElement('tr');
    tr.className = 'row';
    tr.dataset.position = String(position);
    tr.dataset.record = String(index + 1);
    tr.setAttribute('aria-rowindex', String(position + 2));
    tr.setAttribute('aria-selected', index === this.selected ? 'true' : 'false');
    tr.tabIndex = position === this.active ? 0 : -1;
    this.cells.forEach((texts, c) => {
      const td = document.createElement('td');
      if (TABLE_COLUMNS[c].numeric) td.className = 'number';
      const text = showDosGlyphs(texts[index]);
      td.textContent = text;
      // A cell cut to its column's width shows its whole text on hover.
      if (text.length > this.widths[c]) td.title = text;
      tr.append(td);
    });
    return tr;
  }

  focusActive() {
    const row = this.tbody.querySelector(`tr[data-position="${this.active}"]`);
    if (row) row.focus({ preventScroll: true });
  }

  // Makes `position` active and scrolls it into view.
  activate(position, { focus = true } = {}) {
    if (!this.shown.length) {
      this.draw();
      return;
    }
    this.active = Math.max(0, Math.min(this.shown.length - 1, position));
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
    this.drawn = { first: -1, last: -1 };
    this.draw();
    if (focus) this.focusActive();
  }

  selectActive() {
    if (!this.shown.length) return;
    this.selected = this.shown[this.active];
    for (const tr of this.tbody.querySelectorAll('tr.row')) {
      tr.setAttribute('aria-selected', Number(tr.dataset.record) - 1 === this.selected ? 'true' : 'false');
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
      End: this.shown.length - 1,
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

// Control bytes show as the glyphs a DOS screen showed for them: 0x10, with
// which the lister cuts a value to fit, as ►; 0x0A and 0x0D as ◙ and ♪, so
// that no text breaks its line.
const DOS_GLYPHS = ' ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼';
const DOS_DELETE_GLYPH = '⌂';

function showDosGlyphs(text) {
  return text.replace(/[\u0000-\u001f\u007f]/g,
                      (c) => (c === '\u007f' ? DOS_DELETE_GLYPH : DOS_GLYPHS[c.charCodeAt(0)]));
}

// A report's lines keep their CR LF; the control bytes inside them show as
// glyphs.
function showReportGlyphs(text) {
  return text.split('\r\n').map(showDosGlyphs).join('\r\n');
}
