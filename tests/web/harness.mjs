// What the browser tests share: the programs built natively, the fixture
// files, headless Chromium and the page opened in it.
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

function setting(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set: run the browser tests through ctest`);
  return value;
}

export const settings = {
  page: setting('VINTRELL_PAGE'),
  program: setting('VINTRELL_PROGRAM'),
  exporter: setting('VINTRELL_EXPORTER'),
  makeFixtures: setting('VINTRELL_MAKE_FIXTURES'),
  makeBenchFile: setting('VINTRELL_MAKE_BENCH_FILE'),
  example: setting('VINTRELL_EXAMPLE'),
  output: setting('VINTRELL_WEB_OUTPUT'),
  packages: setting('VINTRELL_TEST_PACKAGES'),
};

// The npm packages are installed in the build's folder, not beside this file.
const packages = createRequire(path.join(settings.packages, 'package.json'));
const puppeteer = (await import(pathToFileURL(packages.resolve('puppeteer-core')).href)).default;
// axe-core's script, which the accessibility checks load into the page.
export const axeSource = fs.readFileSync(packages.resolve('axe-core/axe.min.js'), 'utf8');

// VINTRELL_CHROMIUM names the browser; otherwise the first of the usual
// names on PATH.
export function findChromium() {
  if (process.env.VINTRELL_CHROMIUM) return process.env.VINTRELL_CHROMIUM;
  for (const folder of (process.env.PATH ?? '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = path.join(folder, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error('no chromium on PATH; set VINTRELL_CHROMIUM');
}

// Writes every fixture into a fresh folder and returns their paths.
export function makeFixtures() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vintrell-web-'));
  execFileSync(settings.makeFixtures, [folder]);
  const big = path.join(folder, 'big.db');
  execFileSync(settings.makeBenchFile, [big, '100000']);
  const example = path.join(folder, 'forums.db');
  fs.copyFileSync(settings.example, example);
  return {
    folder,
    example,
    eightBit: path.join(folder, 'eight-bit.db'),
    invalidSize: path.join(folder, 'invalid-size.db'),
    health: path.join(folder, 'health.db'),
    lineBreak: path.join(folder, 'line-break.db'),
    big,
    // Made on first use: 768 MB.
    huge() {
      const huge = path.join(folder, 'huge.db');
      if (!fs.existsSync(huge)) execFileSync(settings.makeBenchFile, [huge, '1200000']);
      return huge;
    },
  };
}

// Runs a native program. The page names the file /NAME in its own file
// system; the lister prints the path it was given, so the host folder it
// shows (expanded, lower case) is put back as the page names it.
// A parameter given as a Buffer is passed as those bytes, through the shell's
// printf, since a child's arguments are otherwise taken as UTF-8.
export function runNative(program, args, file) {
  const given = args.map((a) => (a === FILE ? file : a));
  const run = given.some((a) => Buffer.isBuffer(a))
    ? spawnSync('bash', ['-c', 'args=(); for a in "$@"; do args+=("$(printf %b "$a")"); done; exec "${args[@]}"',
                        'bash', ...[program, ...given].map(octalEscaped)], { maxBuffer: 1 << 30 })
    : spawnSync(program, given, { maxBuffer: 1 << 30 });
  if (run.error) throw run.error;
  // The exporter shows the path as given, the lister in lower case.
  const folder = path.dirname(file) + '/';
  const asPage = (bytes) => Buffer.from(
    bytes.toString('latin1').replaceAll(folder, '/').replaceAll(folder.toLowerCase(), '/'), 'latin1');
  return { status: run.status, stdout: asPage(run.stdout), stderr: asPage(run.stderr) };
}
export const FILE = Symbol('the fixture');

function octalEscaped(parameter) {
  return [...Buffer.from(parameter)].map((byte) => '\\0' + byte.toString(8).padStart(3, '0')).join('');
}

export const lister = (args, file) => runNative(settings.program, args, file);
export const exporter = (args, file) => runNative(settings.exporter, args, file);

// The lister's lines before its listing, as the page shows them.
export function listerHeader(stdout) {
  const lines = stdout.toString('utf8').split('\r\n');
  const listing = lines.findIndex((line) => line === 'Condensed listing' || line === 'Full listing');
  return (listing >= 0 ? lines.slice(0, listing) : lines).join('\n').replace(/^\n+|\n+$/g, '');
}

// Numbers of the rows a condensed listing holds.
export function condensedNumbers(stdout) {
  const lines = stdout.toString('latin1').split('\r\n');
  const rule = lines.findIndex((line) => line.startsWith('--- '));
  return rule < 0 ? [] : lines.slice(rule + 1).filter((l) => l !== '').map((l) => Number(l.slice(0, 3)));
}

// Record `number`'s 38 lines in a full listing, raw.
export function reportOf(stdout, number) {
  const text = stdout.toString('latin1');
  const start = text.indexOf(`\r\n${number} `) + 2;
  let end = start;
  for (let line = 0; line < 38; ++line) end = text.indexOf('\r\n', end) + 2;
  return Buffer.from(text.slice(start, end), 'latin1');
}

// What a DOS screen shows for the control bytes 0x00 to 0x1F and 0x7F; the
// page shows latin1's C1 controls, which it had no glyph for, as a dot.
const DOS_GLYPHS = [...' ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼'];
export function dosGlyphs(text) {
  return text.replace(/[\u0000-\u001f\u007f-\u009f]/g, (c) => {
    const code = c.charCodeAt(0);
    if (code < 0x20) return DOS_GLYPHS[code];
    return code === 0x7f ? '⌂' : '·';
  });
}

// Decodes as the page does: the code page, with the control bytes inside
// the lines as DOS glyphs.
export function decode(bytes, codePage) {
  const text = codePage === 'latin1'
    ? bytes.toString('latin1')
    : execFileSync('iconv', ['-f', codePage.toUpperCase(), '-t', 'UTF-8'], { input: bytes }).toString('utf8');
  return text.split('\r\n').map(dosGlyphs).join('\r\n');
}

export async function launchBrowser() {
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vintrell-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${userDataDir}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), headless: true, args });
  return { browser, userDataDir };
}

// The page, from its file:// URL unless told otherwise, with saved files
// going to `downloads`. Headless Chromium offers a file picker that no one
// can answer; the page is given none, as in browsers without one, unless
// `withPicker`.
export async function openPage(browser, downloads, address = pathToFileURL(settings.page).href,
                               { withPicker = false } = {}) {
  const page = await browser.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  await page.setViewport({ width: 1400, height: 1300 });
  if (!withPicker) await page.evaluateOnNewDocument(() => { delete window.showSaveFilePicker; });
  const session = await page.createCDPSession();
  // `browser` may be a browser context of its own, whose downloads are set apart.
  const context = typeof browser.id === 'string' ? { browserContextId: browser.id } : {};
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, ...context });
  await page.goto(address);
  await page.waitForFunction(() => ['idle', 'failed'].includes(document.body.dataset.state));
  return { page, problems };
}

// Serves the page's folder over HTTP on the loopback address, as any static
// host would; returns the server, the page's address and the paths asked
// for that the folder lacks.
export async function servePage() {
  const missing = [];
  const folder = path.dirname(settings.page);
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
  const server = http.createServer((request, response) => {
    const name = path.basename(new URL(request.url, 'http://localhost').pathname) || 'index.html';
    const file = path.join(folder, name);
    if (!fs.existsSync(file)) {
      missing.push(request.url);
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(name)] ?? 'application/octet-stream' });
    response.end(fs.readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, missing, address: `http://127.0.0.1:${server.address().port}/index.html` };
}

// A count as the page writes it for a reader, "1,200,000"; and back.
export const counted = (count) => count.toLocaleString('en-US');
export const countOf = (text) => Number(text.replaceAll(',', ''));
// A count so written, in a regular expression.
export const COUNT = '\\d{1,3}(?:,\\d{3})*';

// Clicks the element `selector` names inside the page, as its own click()
// does: not at a point on the screen, which whatever changes above the
// element (a status line, the lister's lines) could move from under it.
export async function click(page, selector) {
  await page.$eval(selector, (element) => element.click());
}

// What the worker of the next file chosen may do on its own, as
// web/page/scripts/holds.js describes: read `reading` bytes of it, check
// `health` records, go past `sorting` pauses of a sort and `searching` of a
// search. A part left out is not held.
export async function hold(page, holds) {
  await page.evaluate((given) => {
    window.vintrellTest = window.vintrellTest ?? {};
    window.vintrellTest.holds = given;
  }, holds);
}

// Lets the file workers go on: to `limits` ({ reading, health, sorting,
// searching }; a part given as null goes on freely).
export async function release(page, limits) {
  await page.evaluate((given) => window.vintrellTest.release(
    Object.fromEntries(Object.entries(given).map(([what, limit]) => [what, limit ?? Infinity]))), limits);
}

// The first bytes of a file that the first rows wait for: 2,000 records.
export const FIRST_ROWS_BYTES = 2000 * 640;

// Waits for the page to settle after `action`.
export async function settled(page, action) {
  await page.evaluate(() => { document.body.dataset.state = 'waiting'; });
  await action();
  await page.waitForFunction(() => ['ready', 'failed'].includes(document.body.dataset.state),
                             { timeout: 120000 });
}

export async function openFile(page, file) {
  const input = await page.$('#file-input');
  await settled(page, () => input.uploadFile(file));
}

// Drops `file` on the page, as a file manager does.
export async function dropFile(page, file) {
  const bytes = fs.readFileSync(file).toString('base64');
  await settled(page, () => page.evaluate((name, base64) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([data], name));
    const target = document.getElementById('drop-zone');
    target.dispatchEvent(new DragEvent('dragover', { bubbles: true, cancelable: true, dataTransfer: transfer }));
    target.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
  }, path.basename(file), bytes));
}

export async function setForumList(page, list) {
  await settled(page, async () => {
    await page.$eval('#forum-filter', (input) => { input.value = ''; });
    await page.type('#forum-filter', list);
    if (list === '') await page.$eval('#forum-filter', (input) => input.dispatchEvent(new Event('input')));
  });
}

export async function setCodePage(page, name) {
  const value = await page.$eval(`#code-page option[data-name="${name}"]`, (option) => option.value);
  if (value === (await page.$eval('#code-page', (select) => select.value))) return;
  await settled(page, () => page.select('#code-page', value));
}

// Waits until the table has drawn the rows its worker was asked for.
export async function tableDrawn(page) {
  await page.waitForFunction(() => document.getElementById('forum-table').dataset.drawing !== 'pending',
                             { timeout: 120000 });
}

// The table's rows as drawn, each as its cells' texts.
export async function drawnRows(page) {
  await tableDrawn(page);
  return page.$$eval('#forum-table tbody tr.row', (rows) =>
    rows.map((row) => [...row.cells].map((cell) => cell.textContent)));
}

// Waits until the chosen forum's report and bytes are shown.
export async function reportDrawn(page) {
  await page.waitForFunction(() => document.body.dataset.report === 'shown', { timeout: 120000 });
}

// Waits until the Health line holds the check's answer, and gives it.
export async function healthShown(page) {
  await page.waitForFunction(() => document.body.dataset.health === 'shown', { timeout: 120000 });
  return page.$eval('#health', (line) => line.textContent);
}

// Waits until the chosen forum's findings are shown, and gives each as its
// button says it.
export async function findingsShown(page) {
  await page.waitForFunction(() => document.body.dataset.findings === 'shown', { timeout: 120000 });
  return page.$$eval('#findings button.finding', (buttons) => buttons.map((button) => ({
    kind: button.dataset.kind, field: button.dataset.field || null, offset: Number(button.dataset.offset),
    size: Number(button.dataset.size), text: button.textContent,
  })));
}

// Clicks the row of record `number` and waits for its report.
export async function chooseRow(page, number) {
  await page.evaluate(() => { document.body.dataset.report = 'waiting'; });
  await click(page, `#forum-table tbody tr.row[data-record="${number}"]`);
  await reportDrawn(page);
}

// Saves with the button `kind` as a download and returns the file's bytes.
export async function save(page, downloads, kind) {
  await page.$eval('#status', (s) => { s.textContent = ''; });
  await click(page, `[data-save="${kind}"]`);
  await page.waitForFunction(() => /^(Download started|Not saved)/.test(document.getElementById('status').textContent),
                             { timeout: 120000 });
  const status = await page.$eval('#status', (s) => s.textContent);
  const saved = new RegExp(`^Download started: (.*) \\((${COUNT}) bytes`).exec(status);
  if (!saved) return { status, bytes: null };
  const file = path.join(downloads, saved[1]);
  const deadline = Date.now() + 120000;
  while (!(fs.existsSync(file) && fs.statSync(file).size === countOf(saved[2]))) {
    if (Date.now() > deadline) throw new Error(`${saved[1]} was not saved`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  const bytes = fs.readFileSync(file);
  fs.rmSync(file);
  return { status, bytes };
}

// axe-core's findings on the page as it stands: each violated rule with
// the first few nodes it names.
export async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate(axeSource);
  const results = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] }));
  return results.violations.map((v) => `${v.id} (${v.impact}): ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', ')}` +
                                       (v.nodes.length > 3 ? ` and ${v.nodes.length - 3} more` : ''));
}
