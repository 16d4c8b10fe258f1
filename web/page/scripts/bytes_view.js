// The selected record's 640 bytes in hex and as text, each field's bytes
// marked out: length bytes, the room a text leaves unused, bytes that no
// field covers, and bytes that a text's length byte makes it read past its
// room. Pointing at a byte, or moving to it with the arrow keys, names it;
// a finding of the health check marks the bytes it is about.

const BYTES_PER_LINE = 16;
// A phone's window shows a line of 8 bytes, hex and text, whole.
const NARROW_BYTES_PER_LINE = 8;
const NARROW_BYTES = '(max-width: 30rem)';

class BytesView {
  // `column` is the scrolling column that holds the grid; `onCurrent(field)`
  // is told the field (an index into the reading, or -1) of each byte made
  // current.
  constructor(grid, info, column, {onCurrent}) {
    this.grid = grid;
    this.info = info;
    this.column = column;
    this.onCurrent = onCurrent;
    this.reading = [];
    this.current = -1;
    this.describe = [];
    this.fieldBytes = [];
    // Only a pointer that moves points at a byte: the grid scrolling under
    // a resting pointer (after a key moved the current byte) leaves it.
    let pointedAt = null;
    grid.addEventListener('pointermove', (event) => {
      const at = `${event.screenX} ${event.screenY}`;
      if (at === pointedAt) return;
      pointedAt = at;
      const span = event.target.closest('[data-byte]');
      if (span) this.setCurrent(Number(span.dataset.byte));
    });
    grid.addEventListener('keydown', (event) => this.keyPressed(event));
    this.narrow = window.matchMedia(NARROW_BYTES);
    this.narrow.addEventListener('change', () => this.redraw());
    this.shown = null;   // what show() was given, to draw again at another width
    this.marked = null;  // what markBytes() was given
    grid.addEventListener('focus', () => {
      if (this.current < 0) this.setCurrent(0);
    });
  }

  // `reading` as ForumFileQueries.reading gives it; `chars` is the code
  // page's 256 characters.
  show(bytes, reading, chars) {
    this.shown = { bytes, reading, chars };
    this.marked = null;
    this.draw();
  }

  bytesPerLine() {
    return this.narrow.matches ? NARROW_BYTES_PER_LINE : BYTES_PER_LINE;
  }

  // Draws the record again, as wide as the window now takes it, with the
  // current byte and the finding's marks kept.
  redraw() {
    if (!this.shown) return;
    const { marked } = this;
    this.draw();
    if (marked) this.markBytes(marked.offset, marked.size, marked.what);
  }

  draw() {
    const { bytes, reading, chars } = this.shown;
    const perLine = this.bytesPerLine();
    this.reading = reading;
    const size = bytes.length;
    const owner = new Int32Array(size).fill(-1);
    const runOn = new Int32Array(size).fill(-1);
    reading.forEach((field, f) => {
      for (let b = field.offset; b < field.offset + field.size; ++b) owner[b] = f;
      if (field.kind === 'text') {
        for (let b = Math.max(field.read[0], field.offset + field.size); b < field.read[1]; ++b) runOn[b] = f;
      }
    });
    this.describe = new Array(size);
    this.fieldBytes = reading.map(() => []);
    const hexLines = [];
    const textLines = [];
    const offsets = [];
    for (let line = 0; line < size; line += perLine) {
      offsets.push(`<div class="offset"><span class="decimal">${String(line).padStart(3, '0')} </span>${hex(line, 3)}</div>`);
      let hexLine = '';
      let textLine = '';
      for (let b = line; b < Math.min(size, line + perLine); ++b) {
        const classes = ['byte', ...this.classesOf(b, bytes, reading, owner[b], runOn[b])].join(' ');
        hexLine += `<span class="${classes}" data-byte="${b}">${hex(bytes[b], 2)}</span> `;
        textLine += `<span class="${classes}" data-byte="${b}">${
            escapeHtml(showDosGlyphs(chars[bytes[b]]))}</span>`;
        this.describe[b] = this.description(b, bytes, reading, owner[b], runOn[b], chars);
        if (owner[b] >= 0) this.fieldBytes[owner[b]].push(b);
      }
      hexLines.push(`<div class="hex">${hexLine}</div>`);
      textLines.push(`<div class="text">${textLine}</div>`);
    }
    this.grid.innerHTML =
      `<div class="offsets" aria-hidden="true">${offsets.join('')}</div>` +
      `<div class="hex-column" aria-hidden="true">${hexLines.join('')}</div>` +
      `<div class="text-column" aria-hidden="true">${textLines.join('')}</div>`;
    const keep = this.current;
    this.current = -1;
    if (keep >= 0) this.setCurrent(keep);
  }

  classesOf(b, bytes, reading, f, runOnField) {
    const classes = [];
    if (f < 0) {
      classes.push('not-read');
    } else {
      const field = reading[f];
      classes.push(f % 2 === 0 ? 'field-a' : 'field-b');
      if (field.kind === 'text') {
        if (b === field.offset) classes.push('length');
        else if (b < field.read[0] || b >= field.read[1]) classes.push('unused');
      }
    }
    if (runOnField >= 0) classes.push('run-on');
    return classes;
  }

  description(b, bytes, reading, f, runOnField, chars) {
    const value = bytes[b];
    let text = `Byte ${b} (0x${hex(b, 3)}) = 0x${hex(value, 2)} ${JSON.stringify(chars[value])}: `;
    if (f < 0) {
      text += 'no field covers this byte';
    } else {
      const field = reading[f];
      if (field.kind !== 'text') {
        text += `${field.name}, ${field.kind} (byte ${field.offset})`;
      } else if (b === field.offset) {
        const room = field.size - 1;
        text += `${field.name}, length byte: ${value} characters in ${room} bytes of room`;
        if (value > room) text += `, runs ${field.read[1] - (field.offset + field.size)} bytes past it`;
      } else if (b >= field.read[0] && b < field.read[1]) {
        text += `${field.name}, character ${b - field.offset} of ${field.read[1] - field.read[0]}`;
      } else {
        text += `${field.name}, room its text does not use`;
      }
    }
    if (runOnField >= 0) {
      const field = reading[runOnField];
      text += `; read as character ${b - field.offset} of ${field.name}, past its room`;
    }
    return text;
  }

  setCurrent(b) {
    if (b < 0 || b >= this.describe.length || b === this.current) return;
    for (const span of this.grid.querySelectorAll('.current, .in-field')) {
      span.classList.remove('current', 'in-field');
    }
    this.current = b;
    const owner = this.fieldBytes.findIndex((bytes) => bytes.includes(b));
    if (owner >= 0) {
      for (const other of this.fieldBytes[owner]) {
        for (const span of this.grid.querySelectorAll(`[data-byte="${other}"]`)) span.classList.add('in-field');
      }
    }
    for (const span of this.grid.querySelectorAll(`[data-byte="${b}"]`)) span.classList.add('current');
    this.info.textContent = this.describe[b];
    this.onCurrent(owner);
  }

  // Makes field `f`'s first byte current, which marks its bytes; scrolls it
  // into view when asked.
  pointAtField(f, {scroll = false} = {}) {
    const field = this.reading[f];
    if (!field) return;
    this.setCurrent(field.offset);
    if (scroll)
      scrollIntoColumn(
          this.grid.querySelector(`.hex-column [data-byte="${field.offset}"]`), this.column);
  }

  // Marks bytes offset … offset+size-1, which `what` is about, and moves
  // to the first, naming it after `what`; scrolls it into view when asked.
  markBytes(offset, size, what, { scroll = false } = {}) {
    this.marked = { offset, size, what };
    for (const span of this.grid.querySelectorAll('.finding')) span.classList.remove('finding');
    if (offset < 0 || offset >= this.describe.length) return;
    for (let b = offset; b < Math.min(offset + size, this.describe.length); ++b) {
      for (const span of this.grid.querySelectorAll(`[data-byte="${b}"]`)) span.classList.add('finding');
    }
    this.current = -1;
    this.setCurrent(offset);
    this.info.textContent = `${what}. ${this.describe[offset]}`;
    if (scroll) scrollIntoColumn(this.grid.querySelector(`[data-byte="${offset}"]`), this.column);
  }

  keyPressed(event) {
    const perLine = this.bytesPerLine();
    const moves = {
      ArrowRight: 1, ArrowLeft: -1, ArrowDown: perLine, ArrowUp: -perLine, PageDown: 8 * perLine, PageUp: -8 * perLine,
    };
    let target = -1;
    if (event.key in moves) target = Math.max(0, Math.min(this.describe.length - 1, this.current + moves[event.key]));
    if (event.key === 'Home') target = 0;
    if (event.key === 'End') target = this.describe.length - 1;
    if (target < 0) return;
    event.preventDefault();
    this.setCurrent(target);
    // The grid scrolls sideways on a narrow window: the byte moved to is
    // brought into view in hex, the text beside it where there is room
    // (pointing at a byte moves nothing).
    this.grid.querySelector(`.hex-column [data-byte="${target}"]`)
        .scrollIntoView({block: 'nearest', inline: 'nearest'});
  }
}

function hex(value, digits) {
  return value.toString(16).toUpperCase().padStart(digits, '0');
}

function escapeHtml(text) {
  return text.replace(/[&<>"]/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
}
