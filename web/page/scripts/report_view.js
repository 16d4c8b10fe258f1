// The chosen forum's 38-line report, a line to each field it shows. Each
// line's title names the field and the bytes it is read from; pointing at a
// line (or clicking it, or moving to it with the arrow keys) marks those
// bytes in the bytes view, and the bytes view marks the line of the byte it
// names.

// The lister's report lines: the forum name after the record number, then
// each field's label padded to 14 characters before ": ".
const REPORT_LABEL_INDENT = '      ';
const REPORT_LABEL_WIDTH = 14;

// The field (index into `reading`) each report line shows, or -1.
function reportLineFields(lines, reading) {
  const byPrefix = new Map(reading.map(
      (field, f) => [`${REPORT_LABEL_INDENT}${field.label.padEnd(REPORT_LABEL_WIDTH)}: `, f]));
  const prefixLength = REPORT_LABEL_INDENT.length + REPORT_LABEL_WIDTH + 2;
  return lines.map(
      (line, l) =>
          (l === 0 ? reading.findIndex((field) => field.name === 'ForumName') :
                     byPrefix.get(line.slice(0, prefixLength)) ?? -1));
}

// The values the report `lines` (decoded) shows for `wanted` (indices into
// `fields`), each as its line has it after the label.
function reportValues(lines, fields, wanted) {
  const lineOf = new Map(reportLineFields(lines, fields).map((f, l) => [f, l]));
  const prefixLength = REPORT_LABEL_INDENT.length + REPORT_LABEL_WIDTH + 2;
  return wanted.map((f) => (lineOf.has(f) ? lines[lineOf.get(f)].slice(prefixLength) : ''));
}

// "Path: text, bytes 68 to 148 (a length byte and 80 bytes of room)".
function fieldExplanation(field) {
  const last = field.offset + field.size - 1;
  const bytes = field.size > 1 ? `bytes ${field.offset} to ${last}` : `byte ${field.offset}`;
  const room = field.kind === 'text' ? ` (a length byte and ${field.size - 1} bytes of room)` : '';
  return `${field.name}: ${field.kind}, ${bytes}${room}`;
}

class ReportView {
  // `onPoint(field, chosen)` is told a line was pointed at (chosen: clicked).
  constructor(pre, {onPoint}) {
    this.pre = pre;
    this.fields = [];
    let pointedAt = null;
    pre.addEventListener('pointermove', (event) => {
      const at = `${event.screenX} ${event.screenY}`;
      if (at === pointedAt) return;
      pointedAt = at;
      const line = event.target.closest('[data-field]');
      if (line) onPoint(Number(line.dataset.field), false);
    });
    pre.addEventListener('click', (event) => {
      const line = event.target.closest('[data-field]');
      if (line) onPoint(Number(line.dataset.field), true);
    });
    // With the keyboard, the arrow keys move from one field's line to the
    // next, each pointing at its bytes as the pointer does.
    pre.addEventListener('keydown', (event) => {
      const step = { ArrowDown: 1, ArrowUp: -1 }[event.key];
      if (!step) return;
      const lines = [...pre.querySelectorAll('[data-field]')];
      if (!lines.length) return;
      event.preventDefault();
      const at = lines.findIndex((line) => line.classList.contains('linked'));
      const next = lines[Math.max(0, Math.min(lines.length - 1, at < 0 ? 0 : at + step))];
      next.scrollIntoView({ block: 'nearest' });
      onPoint(Number(next.dataset.field), false);
    });
  }

  // `lines` decoded, `reading` as ForumFileQueries.reading gives it. The
  // text is the report's, each line ended CR LF.
  show(lines, reading) {
    const fields = reportLineFields(lines, reading);
    this.pre.replaceChildren(...lines.flatMap((line, l) => {
      const span = document.createElement('span');
      span.className = 'report-line';
      span.textContent = showDosGlyphs(line);
      if (fields[l] >= 0) {
        span.dataset.field = String(fields[l]);
        span.title = fieldExplanation(reading[fields[l]]);
      }
      return [span, '\r\n'];
    }));
  }

  // Marks the line of field `f` (or none, for -1).
  markField(f) {
    for (const line of this.pre.querySelectorAll('.report-line.linked'))
      line.classList.remove('linked');
    if (f >= 0) this.pre.querySelector(`[data-field="${f}"]`)?.classList.add('linked');
  }
}
