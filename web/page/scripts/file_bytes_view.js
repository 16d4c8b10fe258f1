// The whole file's bytes, a screen at a time: hex and text, each record's
// first line named, and the bytes after the last whole record marked. It
// reads only the screen it shows from the file the user chose.

const FILE_LINE_BYTES = 16;
const FILE_SCREEN_LINES = 32;

// An offset as typed: decimal, or hex with 0x; null when it is neither.
function readOffset(text) {
  const typed = text.trim();
  if (/^0x[0-9a-f]+$/i.test(typed)) return Number.parseInt(typed.slice(2), 16);
  if (/^\d+$/.test(typed)) return Number(typed);
  return null;
}

class FileBytesView {
  // `parts` holds the view's elements: lines, offsetInput, recordInput,
  // problem (the line beside the inputs) and place (what is shown).
  constructor(parts) {
    this.parts = parts;
    this.file = null;
    this.chars = '';
    this.first = 0;
    this.showing = Promise.resolve();
  }

  // Shows `file` from its start, its texts in `chars`.
  show(file, chars) {
    this.file = file;
    this.chars = chars;
    return this.goTo(0);
  }

  // Shows the same screen with its texts in `chars`.
  showIn(chars) {
    this.chars = chars;
    return this.goTo(this.first);
  }

  lastScreenStart() {
    const lastLine = Math.max(0, Math.ceil(this.file.size / FILE_LINE_BYTES) - FILE_SCREEN_LINES);
    return lastLine * FILE_LINE_BYTES;
  }

  // Shows the screen whose first line holds `offset`.
  goTo(offset) {
    const first =
        Math.max(0, Math.min(this.lastScreenStart(), offset - (offset % FILE_LINE_BYTES)));
    this.first = first;
    this.showing = this.draw(first);
    return this.showing;
  }

  page(step) {
    return this.goTo(this.first + step * FILE_SCREEN_LINES * FILE_LINE_BYTES);
  }

  end() {
    return this.goTo(this.lastScreenStart());
  }

  // The typed offset, or a problem beside the input.
  goToTypedOffset() {
    const offset = readOffset(this.parts.offsetInput.value);
    if (offset === null || offset >= this.file.size) {
      const problem = offset === null ?
          'An offset is a number, decimal or 0x hex.' :
          `Offset ${offset} is past the file's end: it holds ${countText(this.file.size)} bytes.`;
      sayInputProblem(this.parts.offsetInput, this.parts.problem, problem);
      return this.showing;
    }
    sayInputProblem(this.parts.offsetInput, this.parts.problem, '');
    sayInputProblem(this.parts.recordInput, this.parts.problem, '');
    return this.goTo(offset);
  }

  goToTypedRecord() {
    const records = Math.floor(this.file.size / RECORD_SIZE);
    const typed = this.parts.recordInput.value.trim();
    const record = /^\d+$/.test(typed) ? Number(typed) : 0;
    if (record < 1 || record > records) {
      sayInputProblem(
          this.parts.recordInput, this.parts.problem,
          records === 0 ? 'The file holds no whole record.' :
                          `A record is a number from 1 to ${countText(records)}.`);
      return this.showing;
    }
    sayInputProblem(this.parts.recordInput, this.parts.problem, '');
    sayInputProblem(this.parts.offsetInput, this.parts.problem, '');
    return this.goTo((record - 1) * RECORD_SIZE);
  }

  async draw(first) {
    const file = this.file;
    const last = Math.min(file.size, first + FILE_SCREEN_LINES * FILE_LINE_BYTES);
    let bytes;
    try {
      bytes = new Uint8Array(await file.slice(first, last).arrayBuffer());
    } catch {
      this.parts.place.textContent =
          `${file.name} cannot be read now: it changed since it was opened; open it again.`;
      return;
    }
    if (file !== this.file || first !== this.first) return;
    const wholeEnd = Math.floor(file.size / RECORD_SIZE) * RECORD_SIZE;
    const lines = [];
    for (let line = first; line < last; line += FILE_LINE_BYTES) {
      const row = document.createElement('div');
      row.className = 'file-line';
      const offset = document.createElement('span');
      offset.className = 'offset';
      offset.textContent = `${hex(line, 8)} ${String(line).padStart(10)}`;
      const hexBytes = document.createElement('span');
      hexBytes.className = 'hex';
      const text = document.createElement('span');
      text.className = 'text';
      for (let b = line; b < Math.min(last, line + FILE_LINE_BYTES); ++b) {
        const value = bytes[b - first];
        const left = b >= wholeEnd ? ' left-over' : '';
        hexBytes.insertAdjacentHTML(
            'beforeend', `<span class="byte${left}" data-offset="${b}">${hex(value, 2)}</span> `);
        text.insertAdjacentHTML(
            'beforeend',
            `<span class="byte${left}" data-offset="${b}">${
                escapeHtml(showDosGlyphs(this.chars[value]))}</span>`);
      }
      const note = document.createElement('span');
      note.className = 'note';
      if (line % RECORD_SIZE === 0 && line < wholeEnd)
        note.textContent = `record ${line / RECORD_SIZE + 1}`;
      else if (line <= wholeEnd && wholeEnd < line + FILE_LINE_BYTES && wholeEnd < file.size)
        note.textContent = 'left over';
      row.append(offset, hexBytes, text, note);
      lines.push(row);
    }
    this.parts.lines.replaceChildren(...lines);
    this.parts.place.textContent = `Bytes ${first} to ${last - 1} of ${countText(file.size)}` +
        (wholeEnd < file.size ? `; the ${countText(file.size - wholeEnd)} bytes from ${
                                    wholeEnd} on are left over after the last whole record.` :
                                '.');
  }
}
