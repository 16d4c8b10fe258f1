// Times the web page in headless Chromium on one large forum file: from
// choosing it to its first rows, a sort by a text both ways, a search, from
// the last key of a forum list to the table's answer, and a save; and the
// peak resident memory of the page's renderer process (the page and its
// workers), sampled with ps every 50 ms, also while the same file is chosen
// again over the one shown. These are the times and the memory that the
// browser tests do not bound (a test's bound would be the machine's): the
// figures to hold are printed beside them, and docs/web.md gives ours.
//
//   node bench/web_page.mjs BUILD_DIR FILE.db [SAVE]
//
// SAVE is the save button to time: condensed (the default, with the last
// forum list), or full, jsonl, json or csv of every forum.
// BUILD_DIR is a build of the web preset whose browser tests have installed
// their packages (ctest --preset web -R WebTestPackages). Prints one line
// per figure; run it under `taskset -c 0,1` for a 2-core machine.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const [buildDir, forumFile, saveKind = 'condensed'] = process.argv.slice(2);
if (!forumFile) {
  console.error('usage: node bench/web_page.mjs BUILD_DIR FILE.db');
  process.exit(2);
}
const packages = createRequire(path.resolve(buildDir, 'web/test-packages/package.json'));
const puppeteer = (await import(pathToFileURL(packages.resolve('puppeteer-core')).href)).default;
const chromium = process.env.VINTRELL_CHROMIUM ??
  execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();

const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vintrell-bench-'));
const downloads = path.join(userDataDir, 'downloads');
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  `--user-data-dir=${userDataDir}`];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });

// The renderer processes under the browser's, by their command lines.
function rendererPids() {
  const lines = execFileSync('ps', ['-e', '-o', 'pid=,ppid=,args='], { encoding: 'utf8' }).split('\n');
  const children = new Map();
  for (const line of lines) {
    const match = /^\s*(\d+)\s+(\d+)\s+(.*)$/.exec(line);
    if (match) children.set(Number(match[1]), { parent: Number(match[2]), args: match[3] });
  }
  const below = (pid) => {
    for (let p = children.get(pid)?.parent; p; p = children.get(p)?.parent) {
      if (p === browser.process().pid) return true;
    }
    return false;
  };
  return [...children].filter(([pid, c]) => c.args.includes('--type=renderer') && below(pid)).map(([pid]) => pid);
}

let peakKb = 0;
const sampler = setInterval(() => {
  const pids = rendererPids();
  if (!pids.length) return;
  const out = execFileSync('ps', ['-o', 'rss=', '-p', pids.join(',')], { encoding: 'utf8' });
  for (const rss of out.split('\n').filter(Boolean)) peakKb = Math.max(peakKb, Number(rss));
}, 50);

const page = await browser.newPage();
await page.setViewport({ width: 1366, height: 768 });
const session = await page.createCDPSession();
await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
// Saves go to the download folder, as where the browser has no file picker.
await page.evaluateOnNewDocument(() => { delete window.showSaveFilePicker; });
await page.goto(pathToFileURL(path.resolve(buildDir, 'page/index.html')).href);
await page.waitForFunction(() => document.body.dataset.state === 'idle', { timeout: 60000 });

const records = fs.statSync(forumFile).size / 640;
const seconds = (since) => ((Date.now() - since) / 1000).toFixed(2);
// The first rows, caught in the page as they are drawn, with what the
// table's summary says of them: the first records only, or all of them
// (then they waited for the whole file).
await page.evaluate(() => {
  window.benchFirstRows = null;
  const tbody = document.querySelector('#forum-table tbody');
  new MutationObserver((_, observer) => {
    if (!tbody.querySelector('tr.row')) return;
    observer.disconnect();
    window.benchFirstRows = document.getElementById('table-summary').textContent;
  }).observe(tbody, { childList: true });
});
let started = Date.now();
await (await page.$('#file-input')).uploadFile(forumFile);
await page.waitForFunction(() => window.benchFirstRows !== null, { polling: 10, timeout: 600000 });
console.log(`${records} records: first rows after ${seconds(started)} s (to hold: under 0.5 s), ` +
            `"${await page.evaluate(() => window.benchFirstRows)}"`);
await page.waitForFunction(() => document.body.dataset.state === 'ready', { polling: 10, timeout: 600000 });
console.log(`${records} records: ready after ${seconds(started)} s`);
await page.waitForFunction(() => document.body.dataset.health === 'shown', { polling: 10, timeout: 600000 });
console.log(`${records} records: the Health line after ${seconds(started)} s ` +
            `(the check took ${await page.evaluate(() => document.body.dataset.healthSeconds)} s)`);
const openPeakKb = peakKb;

// A sort by the forums' names, ascending, then descending, then back to
// record order, each from the click to the table's rows drawn.
async function sortBy(column) {
  const since = Date.now();
  await page.$eval(`#forum-table th[data-column="${column}"] button`, (button) => button.click());
  await page.waitForFunction(() => document.getElementById('forum-table').dataset.drawing !== 'pending',
                             { polling: 10, timeout: 600000 });
  const sort = await page.$eval('#forum-table th[aria-sort]', (th) => `${th.dataset.column} ${th.getAttribute('aria-sort')}`);
  return `${sort} after ${seconds(since)} s`;
}
console.log(`${records} records: sorted by ${await sortBy('name')} (to hold: under 2 s)`);
console.log(`${records} records: sorted by ${await sortBy('name')} (the ascending order reversed)`);
console.log(`${records} records: sorted by ${await sortBy('number')}`);

// A search typed at once, from the input to the table's answer.
async function searchFor(text) {
  await page.evaluate(() => { document.body.dataset.state = 'waiting'; });
  const since = Date.now();
  await page.$eval('#forum-search', (input, typed) => {
    input.value = typed;
    input.dispatchEvent(new Event('input'));
  }, text);
  await page.waitForFunction(() => document.body.dataset.state === 'ready', { polling: 10, timeout: 600000 });
  // The page waits 150 ms for the typing to pause before it asks.
  return `"${text}" (${await page.$eval('#table-summary', (p) => p.textContent)}) answered after ${seconds(since)} s`;
}
console.log(`${records} records: search ${await searchFor('abc')}, 0.15 s of it the typing pause`);
await searchFor('');
const sortPeakKb = peakKb;

async function clearForumList() {
  await page.evaluate(() => {
    document.body.dataset.state = 'waiting';
    const input = document.getElementById('forum-filter');
    input.value = '';
    input.dispatchEvent(new Event('input'));
  });
  await page.waitForFunction(() => document.body.dataset.state === 'ready', { polling: 10, timeout: 600000 });
}

// Types `list` a key at a time, as a person does, and gives the seconds from
// the last key to the table's answer (its summary changed) and to the page's
// being ready again (the lister's lines shown too).
async function filterAnswer(list) {
  await page.evaluate(() => {
    window.benchTimes = {};
    document.getElementById('forum-filter').addEventListener('keydown', () => {
      window.benchTimes.key = performance.now();
    });
    new MutationObserver(() => { window.benchTimes.summary = performance.now(); })
      .observe(document.getElementById('table-summary'), { childList: true, characterData: true, subtree: true });
    new MutationObserver(() => {
      if (document.body.dataset.state === 'ready') window.benchTimes.ready = performance.now();
    }).observe(document.body, { attributes: true, attributeFilter: ['data-state'] });
  });
  await clearForumList();
  await new Promise((resolve) => setTimeout(resolve, 1500));
  await page.evaluate(() => { window.benchTimes.summary = 0; document.body.dataset.state = 'waiting'; });
  await page.type('#forum-filter', list, { delay: 80 });
  await page.waitForFunction(() => document.body.dataset.state === 'ready' && window.benchTimes.summary > window.benchTimes.key,
                             { polling: 10, timeout: 600000 });
  await page.waitForFunction(() => window.benchTimes.ready > window.benchTimes.key, { polling: 10, timeout: 600000 });
  return page.evaluate(() => [window.benchTimes.summary, window.benchTimes.ready].map((t) => (t - window.benchTimes.key) / 1000));
}
for (const list of ['ibmcom', 'dbase,pascal', 'qz']) {
  const [answered, ready] = await filterAnswer(list);
  const shown = await page.$eval('#table-summary', (p) => p.textContent);
  console.log(`${records} records: forum list "${list}" (${shown}) answered ${answered.toFixed(3)} s after its last key, ` +
              `the page ready after ${ready.toFixed(3)} s`);
}
const filterPeakKb = peakKb;

if (saveKind !== 'condensed') {
  // Every forum: the listings carry the forum list.
  await clearForumList();
}
started = Date.now();
await page.click(`[data-save="${saveKind}"]`);
await page.waitForFunction(() => /^(Saved|Not saved|Download)/.test(document.getElementById('status').textContent),
                           { polling: 20, timeout: 600000 });
console.log(`${records} records: ${saveKind} save: ${await page.$eval('#status', (s) => s.textContent)} after ${((Date.now() - started) / 1000).toFixed(2)} s`);
// The download itself, until the browser has written all of it.
// The page writes the count with thousands separators.
const size = Number(/\(([\d,]+) bytes/.exec(await page.$eval('#status', (s) => s.textContent))?.[1]?.replaceAll(',', ''));
const arrived = () => fs.existsSync(downloads) && fs.readdirSync(downloads).some((name) => !name.endsWith('.crdownload') &&
  fs.statSync(path.join(downloads, name)).size === size);
while (size && !arrived()) await new Promise((resolve) => setTimeout(resolve, 100));
console.log(`${records} records: the download of ${size} bytes arrived after ${((Date.now() - started) / 1000).toFixed(2)} s`);

const savePeakKb = peakKb;

// The same file chosen again over the one shown: the page keeps one file's
// bytes at a time, so the peak is about that of the first open.
await clearForumList();
peakKb = 0;
started = Date.now();
await page.evaluate(() => { document.body.dataset.state = 'waiting'; });
await (await page.$('#file-input')).uploadFile(forumFile);
await page.waitForFunction(() => document.body.dataset.state === 'ready', { polling: 10, timeout: 600000 });
console.log(`${records} records: chosen again over itself, ready after ${seconds(started)} s`);

clearInterval(sampler);
const mb = (kb) => `${(kb / 1024).toFixed(0)} MB`;
console.log(`${records} records: peak renderer RSS ${mb(openPeakKb)} opening, ${mb(sortPeakKb)} with the sorts and the search, ` +
            `${mb(filterPeakKb)} with the forum lists, ${mb(savePeakKb)} with the save, ` +
            `${mb(peakKb)} choosing the file again over itself (to hold: under 2 GB each)`);
await browser.close();
fs.rmSync(userDataDir, { recursive: true, force: true });
