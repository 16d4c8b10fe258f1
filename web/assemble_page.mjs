// Writes the page's folder: index.html, vintrell.css and vintrell.js, the one
// script. It holds the page's scripts and, as a text, the script of the
// page's Web Workers: the Emscripten loader, the WebAssembly module and the
// workers' own scripts. The page starts its workers from that text, and the
// module travels inside it, because a page opened from a file:// URL may not
// fetch the files beside it.
//
// The example forum file travels in it too, for the page to offer, and so
// do the module's tables (vintrell_page_tables: the table's columns, the
// code pages), which the assembler asks the module for: the page and its
// workers build their table and menu from them before any worker starts.
//
//   node assemble_page.mjs OUT_DIR LOADER.js MODULE.wasm index.html vintrell.css EXAMPLE.db \
//        --worker SCRIPT.js... --page SCRIPT.js...
import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';

const [outDir, loader, wasm, html, css, example, ...rest] = process.argv.slice(2);
const workerAt = rest.indexOf('--worker');
const pageAt = rest.indexOf('--page');
if (workerAt !== 0 || pageAt < 2 || pageAt === rest.length - 1) {
  console.error(
      'usage: assemble_page.mjs OUT_DIR LOADER.js MODULE.wasm index.html vintrell.css EXAMPLE.db ' +
      '--worker SCRIPT.js... --page SCRIPT.js...');
  process.exit(2);
}
const workerScripts = rest.slice(1, pageAt);
const pageScripts = rest.slice(pageAt + 1);
const withNames = (scripts) =>
    scripts.map((script) => `// ${path.basename(script)}\n${fs.readFileSync(script, 'utf8')}`);

// The module runs here as in the browser tests, its WebAssembly handed in.
async function moduleTables() {
  const createModule = createRequire(import.meta.url)(path.resolve(loader));
  const m = await createModule({wasmBinary: fs.readFileSync(wasm), print() {}, printErr() {}});
  m._vintrell_page_tables();
  const data = m._vintrell_page_answer_data();
  const text =
      Buffer.from(m.HEAPU8.subarray(data, data + m._vintrell_page_answer_size())).toString('utf8');
  JSON.parse(text);  // whole, or the build stops here
  return text;
}
const tables = `const VINTRELL_PAGE_TABLES = ${await moduleTables()};`;

fs.mkdirSync(outDir, {recursive: true});
fs.copyFileSync(html, path.join(outDir, 'index.html'));
fs.copyFileSync(css, path.join(outDir, 'vintrell.css'));
const worker = [
  fs.readFileSync(loader, 'utf8'),
  `const VINTRELL_WASM_BASE64 = "${fs.readFileSync(wasm).toString('base64')}";`,
  '"use strict";',
  tables,
  ...withNames(workerScripts),
  '',
].join('\n');
const parts = [
  '// Vintrell in the browser: the forum file is read here and never sent anywhere.',
  '(() => {',
  '"use strict";',
  `const VINTRELL_WORKER_SOURCE = ${JSON.stringify(worker)};`,
  `const VINTRELL_EXAMPLE_BASE64 = "${fs.readFileSync(example).toString('base64')}";`,
  tables,
  ...withNames(pageScripts),
  '})();',
  '',
];
fs.writeFileSync(path.join(outDir, 'vintrell.js'), parts.join('\n'));
