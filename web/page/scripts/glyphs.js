// How the page shows a code page's characters wherever a text stands (the
// table, the reports, the bytes view): control bytes as the glyphs a DOS
// screen showed for them, so that no text breaks its line or vanishes.

// 0x10, with which the lister cuts a value to fit, shows as ►; 0x0A and
// 0x0D as ◙ and ♪.
const DOS_GLYPHS = ' ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼';
const DOS_DELETE_GLYPH = '⌂';
// latin1's C1 controls (0x80 to 0x9F) had no glyph on a DOS screen.
const C1_GLYPH = '·';

function showDosGlyphs(text) {
  return text.replace(/[\u0000-\u001f\u007f-\u009f]/g, (c) => {
    const code = c.charCodeAt(0);
    if (code < DOS_GLYPHS.length) return DOS_GLYPHS[code];
    return code === 0x7f ? DOS_DELETE_GLYPH : C1_GLYPH;
  });
}
