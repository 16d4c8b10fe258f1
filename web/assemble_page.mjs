// Writes the page's folder: index.html, vintrell.css and vintrell.js, the one
// script, which holds the Emscripten loader, the WebAssembly module and the
// page's scripts. The module travels inside the script because a page
// opened from a file:// URL may not fetch the files beside it.
//
//   node assemble_page.mjs OUT_DIR LOADER.js MODULE.wasm index.html vintrell.css SCRIPT.js...
import fs from 'node:fs';
import path from 'node:path';

const [outDir, loader, wasm, html, css, ...scripts] = process.argv.slice(2);
if (!scripts.length) {
  console.error('usage: assemble_page.mjs OUT_DIR LOADER.js MODULE.wasm index.html vintrell.css SCRIPT.js...');
  process.exit(2);
}
fs.mkdirSync(outDir, { recursive: true });
fs.copyFileSync(html, path.join(outDir, 'index.html'));
fs.copyFileSync(css, path.join(outDir, 'vintrell.css'));
const parts = [
  '// Vintrell in the browser: the forum file is read here and never sent anywhere.',
  fs.readFileSync(loader, 'utf8'),
  `const VINTRELL_WASM_BASE64 = "${fs.readFileSync(wasm).toString('base64')}";`,
  '(() => {',
  '"use strict";',
  ...scripts.map((script) => `// ${path.basename(script)}\n${fs.readFileSync(script, 'utf8')}`),
  '})();',
  '',
];
fs.writeFileSync(path.join(outDir, 'vintrell.js'), parts.join('\n'));
