// The web page when things go as they do on a real machine: a Cancel at
// any moment of an open, a hidden tab, a file changed on disk, one large
// file opened over another, a file too large for the page, and a sort or a
// search cancelled while it runs. Each test holds the page's clock itself
// (web/page/scripts/holds.js): it decides when the file arrives, when the
// health check may go on, and at which call a Cancel comes, so that no
// test waits on a state that only a fast or a slow machine shows.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  COUNT, FILE, FIRST_ROWS_BYTES, axeViolations, chooseRow, click, condensedNumbers, counted, drawnRows, healthShown, hold, launchBrowser, lister,
  listerHeader, makeFixtures, openFile, openPage, release, save, setForumList, settings, settled, tableDrawn,
} from './harness.mjs';

let browser;
let userDataDir;
let fixtures;
let downloads;

before(async () => {
  fixtures = makeFixtures();
  fs.mkdirSync(settings.output, { recursive: true });
  downloads = fs.mkdtempSync(path.join(fixtures.folder, 'downloads-'));
  ({ browser, userDataDir } = await launchBrowser());
});

after(async () => {
  await browser?.close();
  for (const folder of [fixtures?.folder, userDataDir]) if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

// A copy of `file` in the fixtures' folder under `name`.
function copyAs(file, name) {
  const copy = path.join(fixtures.folder, name);
  fs.copyFileSync(file, copy);
  return copy;
}

// Writes `bytes` over `file` and dates it an hour on, as another program
// saving it would.
function changeOnDisk(file, bytes) {
  fs.writeFileSync(file, bytes);
  const later = new Date(Date.now() + 3600 * 1000);
  fs.utimesSync(file, later, later);
}

const status = (page) => page.$eval('#status', (s) => s.textContent);
const summary = (page) => page.$eval('#table-summary', (s) => s.textContent);

async function choose(page, file) {
  await (await page.$('#file-input')).uploadFile(file);
}

async function firstRowsShown(page) {
  await page.waitForFunction(() => document.getElementById('table-summary').textContent.startsWith('The first') &&
                             document.querySelector('#forum-table tbody tr.row') !== null, { timeout: 120000 });
}

async function noOpenRunning(page) {
  await page.waitForFunction(() => document.body.dataset.opening === '0' &&
                             ['ready', 'idle', 'failed'].includes(document.body.dataset.state), { timeout: 120000 });
}

async function shownNumbers(page) {
  return (await drawnRows(page)).map((row) => Number(row[0]));
}

// The table's rows from its first (Home) or to its last (End): the rows
// drawn are those around the active forum, which a sort keeps in view.
async function rowsFrom(page, key) {
  await page.focus('#forum-table tbody tr.row[tabindex="0"]');
  await page.keyboard.press(key);
  await tableDrawn(page);
  return drawnRows(page);
}

// A page of its own, in a browser context of its own; `use` gets it and
// the errors it raised so far.
async function withPage(use) {
  const context = await browser.createBrowserContext();
  try {
    const { page, problems } = await openPage(context, downloads);
    await use(page, problems);
    assert.deepEqual(problems, [], 'the page raised no errors');
  } finally {
    await context.close();
  }
}

describe('a Cancel at any moment of an open', () => {
  test('while the first rows are asked for, the file before is shown again and no promise is left unhandled', async () => {
    await withPage(async (page, problems) => {
      await openFile(page, fixtures.example);
      await hold(page, { reading: FIRST_ROWS_BYTES });
      // Cancelled as the page asks for the first view, between the open's
      // answer and the first rows.
      await page.evaluate(() => {
        window.vintrellTest.called = (op) => {
          if (op !== 'view' || document.body.dataset.state !== 'opening') return;
          window.vintrellTest.called = null;
          window.cancelledAt = document.getElementById('table-summary').textContent;
          document.getElementById('cancel').click();
        };
      });
      await choose(page, fixtures.big);
      await noOpenRunning(page);
      assert.equal(await status(page), 'Opening big.db was cancelled; forums.db is still shown.');
      assert.equal(await page.evaluate(() => window.cancelledAt), '5 forums', 'cancelled before the first rows were drawn');
      assert.equal(await summary(page), '5 forums');
      assert.deepEqual(await shownNumbers(page), [1, 2, 3, 4, 5]);
      assert.deepEqual(problems, [], 'no error, no unhandled rejection');
    });
  });

  test('once the first rows are shown, the file before keeps only its File, and is read in again as it was shown', async () => {
    await withPage(async (page) => {
      await openFile(page, fixtures.big);
      await click(page, '#forum-table th[data-column="name"] button');
      await tableDrawn(page);
      await click(page, '#forum-table th[data-column="name"] button');
      await tableDrawn(page);
      const rows = await rowsFrom(page, 'Home');
      await chooseRow(page, Number(rows[2][0]));
      const shown = {
        active: await page.evaluate(() => document.querySelector('#forum-table tbody tr.row[tabindex="0"]').dataset.record),
        rows,
        report: await page.$eval('#report', (r) => r.textContent),
        title: await page.$eval('#report-title', (t) => t.textContent),
        health: await healthShown(page),
        header: await page.$eval('#lister-header', (h) => h.textContent),
      };

      await hold(page, { reading: FIRST_ROWS_BYTES });
      await choose(page, copyAs(fixtures.big, 'other.db'));
      await firstRowsShown(page);
      assert.equal(await page.evaluate(() => window.vintrellTest.fileWorkers()), 1,
                   'the first rows of the new file are shown: the file before holds no worker');
      await click(page, '#cancel');
      await noOpenRunning(page);
      assert.equal(await status(page), 'Opening other.db was cancelled; big.db is still shown.');
      assert.equal(await page.evaluate(() => window.vintrellTest.fileWorkers()), 1);
      assert.equal(await summary(page), '100,000 forums');
      await tableDrawn(page);
      assert.equal(await page.evaluate(() => document.querySelector('#forum-table tbody tr.row[tabindex="0"]').dataset.record),
                   shown.active, 'the same forum active');
      assert.deepEqual(await rowsFrom(page, 'Home'), shown.rows, 'the same rows, sorted by name the other way');
      assert.deepEqual(await page.$$eval('#forum-table th[aria-sort]', (cells) =>
        cells.map((c) => [c.dataset.column, c.getAttribute('aria-sort')])), [['name', 'descending']]);
      assert.equal(await page.$eval('#report-title', (t) => t.textContent), shown.title);
      assert.equal(await page.$eval('#report', (r) => r.textContent), shown.report);
      assert.equal(await healthShown(page), shown.health);
      assert.equal(await page.$eval('#lister-header', (h) => h.textContent), shown.header);
      assert.equal(await page.$eval('#forum-filter', (input) => input.disabled), false);
    });
  });

  test('quick picks of a large file keep the file shown and the latest pick alone', async () => {
    await withPage(async (page) => {
      await openFile(page, fixtures.example);
      for (let pick = 1; pick <= 5; ++pick) {
        await hold(page, { reading: 0 });
        await choose(page, fixtures.big);
        await page.waitForFunction(() => document.body.dataset.opening === '1');
        assert.equal(await page.evaluate(() => window.vintrellTest.fileWorkers()), 2, `pick ${pick}: the file shown and the latest pick`);
      }
      await release(page, { reading: null });
      await page.waitForFunction(() => document.body.dataset.state === 'ready' && document.body.dataset.opening === '0',
                                 { timeout: 120000 });
      assert.equal(await summary(page), '100,000 forums');
      assert.equal(await page.evaluate(() => window.vintrellTest.fileWorkers()), 1);
    });
  });
});

describe('a hidden page', () => {
  test('its Health line is not held until it is shown: a hidden page draws no frame', async () => {
    await withPage(async (page) => {
      const other = await page.browserContext().newPage();
      try {
        await other.bringToFront();
        assert.equal(await page.evaluate(() => document.visibilityState), 'hidden');
        await page.evaluate(() => { document.body.dataset.state = 'waiting'; });
        await choose(page, fixtures.health);
        // Polled on the page's changes: a hidden page's frames never come.
        await page.waitForFunction(() => document.body.dataset.health === 'shown', { polling: 'mutation', timeout: 120000 });
        assert.match(await page.$eval('#health', (line) => line.textContent), /^Health: 5 findings in 3 of 4 records/);
        assert.equal(await page.evaluate(() => document.visibilityState), 'hidden', 'still hidden when it came');
      } finally {
        await page.bringToFront();
        await other.close();
      }
    });
  });
});

describe('a file changed on disk', () => {
  test('after it was opened: each save and the lister\'s lines say so, and the page goes on', async () => {
    await withPage(async (page) => {
      const file = copyAs(fixtures.example, 'changed.db');
      await openFile(page, file);
      changeOnDisk(file, fs.readFileSync(fixtures.eightBit));
      const said = 'changed.db changed since it was opened; open it again.';
      for (const kind of ['condensed', 'jsonl']) {
        const { status: saved, bytes } = await save(page, downloads, kind);
        assert.equal(saved, `Not saved: ${said}`, kind);
        assert.equal(bytes, null);
      }
      // The table answers from the page's own copy; the lister would read
      // the file again, and says what it cannot.
      await setForumList(page, 'pascal,modems');
      assert.deepEqual(await shownNumbers(page), condensedNumbers(lister([FILE, 'con', 'for=pascal,modems'], fixtures.example).stdout));
      assert.equal(await page.$eval('#lister-header', (h) => h.textContent), said, 'no stale "forums : all" under a filtered table');
      assert.equal(await status(page), said);
      assert.equal(await page.evaluate(() => document.body.dataset.state), 'ready');
      const [first] = await shownNumbers(page);
      await chooseRow(page, first);
      assert.match(await page.$eval('#report', (r) => r.textContent), new RegExp(`^${first} `));
      await setForumList(page, '');
      // Chosen again, it is the file on disk now.
      await openFile(page, file);
      assert.equal((await drawnRows(page)).length, 7);
      assert.equal(await page.$eval('#lister-header', (h) => h.textContent),
                   listerHeader(lister([FILE, 'con'], fixtures.eightBit).stdout).replaceAll('eight-bit.db', 'changed.db'));
    });
  });

  test('while it is read in: the open is dropped, the file before is shown, and the page says why', async () => {
    await withPage(async (page) => {
      await openFile(page, fixtures.example);
      const file = copyAs(fixtures.big, 'changing.db');
      await hold(page, { reading: FIRST_ROWS_BYTES });
      await choose(page, file);
      await firstRowsShown(page);
      changeOnDisk(file, fs.readFileSync(fixtures.big).subarray(640));
      await settled(page, () => release(page, { reading: null }));
      await noOpenRunning(page);
      assert.equal(await status(page), 'changing.db changed since it was opened; open it again.');
      assert.equal(await summary(page), '5 forums');
      assert.deepEqual(await shownNumbers(page), [1, 2, 3, 4, 5]);
      assert.equal(await page.$eval('#forum-filter', (input) => input.disabled), false);
    });
  });
});

describe('the Health line\'s check, cancelled', () => {
  const found = 'Health: 5 findings in 3 of 4 records (1 length-past-room, 1 flag-value, 1 unknown-code, ' +
                '1 unread-bytes, 1 shared-go-word).';

  test('says it did not finish, leaves the page usable, and checks again when asked or for a new file', async () => {
    await withPage(async (page) => {
      // Held before its first record: the Cancel is in before the check can end.
      await hold(page, { health: 0 });
      await openFile(page, fixtures.health);
      await page.waitForSelector('#progress:not([hidden])', { timeout: 120000 });
      assert.match(await page.$eval('#progress-text', (t) => t.textContent), /^Checking the file's health… \d+ %$/);
      assert.equal(await page.evaluate(() => document.body.dataset.health), 'checking');
      await click(page, '#cancel');
      // Said once the file's worker has given the check up.
      await page.waitForFunction(() => document.body.dataset.health === 'cancelled', { timeout: 120000 });
      assert.equal(await page.$eval('#health', (line) => line.textContent),
                   'Health: the check was cancelled before it finished; nothing is said of the file.');
      assert.equal(await page.$eval('#progress', (p) => getComputedStyle(p).display), 'none', 'the progress is gone');
      const disabled = await page.$$eval(
        '#file-input, #code-page, #forum-filter, #forum-search, #findings-filter, [data-save], #forum-table th button, #check-health',
        (controls) => controls.filter((c) => c.disabled || c.hidden).map((c) => c.id || c.textContent));
      assert.deepEqual(disabled, [], 'every control can be used, Check again among them');
      assert.deepEqual(await axeViolations(page), []);
      // The file's worker goes on answering.
      await chooseRow(page, 2);
      assert.match(await page.$eval('#report', (r) => r.textContent), /^2 /);

      // Checked again, still under the hold, until the test lets it go on.
      await click(page, '#check-health');
      await page.waitForFunction(() => document.body.dataset.health === 'checking', { timeout: 120000 });
      assert.equal(await page.$eval('#check-health', (button) => button.hidden), true);
      await release(page, { health: null });
      assert.equal(await healthShown(page), found);

      // Cancelled again, then a new file: it is checked, and says so.
      await hold(page, { health: 0 });
      await openFile(page, copyAs(fixtures.health, 'held.db'));
      await page.waitForSelector('#progress:not([hidden])', { timeout: 120000 });
      await click(page, '#cancel');
      await page.waitForFunction(() => document.body.dataset.health === 'cancelled', { timeout: 120000 });
      await openFile(page, fixtures.example);
      assert.equal(await healthShown(page), 'Health: nothing found in 5 records.');
      assert.equal(await page.$eval('#check-health', (button) => button.hidden), true);
    });
  });
});

describe('files of 2 GiB and more', () => {
  test('are refused with the page\'s limit, the command-line programs named, and the controls left as they were', async () => {
    const sizes = [2 ** 31, 2 ** 32 + 640];
    const files = sizes.map((size, i) => {
      const file = path.join(fixtures.folder, `large-${i}.db`);
      fs.closeSync(fs.openSync(file, 'w'));
      fs.truncateSync(file, size);
      return file;
    });
    const said = (file) => {
      const size = fs.statSync(file).size;
      return `${path.basename(file)} is ${(size / 1e9).toFixed(1)} GB (${counted(size)} bytes): the page opens files under 2 GiB ` +
             '(2,147,483,648 bytes). The command-line programs vintrell and vintrell-export have no such limit.';
    };
    await withPage(async (page) => {
      // With no file shown, and with one.
      for (const file of files) {
        await choose(page, file);
        await page.waitForFunction((text) => document.getElementById('status').textContent === text, {}, said(file));
        assert.equal(await page.evaluate(() => document.body.dataset.state), 'idle');
      }
      await openFile(page, fixtures.example);
      for (const file of files) {
        await settled(page, () => choose(page, file));
        assert.equal(await status(page), said(file));
        assert.deepEqual(await shownNumbers(page), [1, 2, 3, 4, 5]);
        const disabled = await page.$$eval('#file-input, #code-page, #forum-filter, #forum-search, [data-save], #forum-table th button',
                                           (controls) => controls.filter((c) => c.disabled).map((c) => c.id || c.textContent));
        assert.deepEqual(disabled, [], 'every control can be used');
      }
      const { bytes } = await save(page, downloads, 'condensed');
      assert.ok(bytes.equals(lister([FILE, 'con'], fixtures.example).stdout), 'the file shown is saved as before');
    });
  });
});

describe('sorting and searching 100,000 forums', () => {
  // Has the page's Cancel clicked as it asks its worker for the first view
  // that `wanted(args)` picks (a function, handed to the page as its text).
  // The worker is held at the first pause of that view's sort or search
  // (the file was opened so): the Cancel is in before the work can end.
  async function cancelAtView(page, wanted) {
    await page.evaluate((source) => {
      const picks = new Function('args', `return (${source})(args);`);
      window.vintrellTest = window.vintrellTest ?? {};
      window.vintrellTest.called = (op, args) => {
        if (op !== 'view' || !picks(args)) return;
        window.vintrellTest.called = null;
        document.getElementById('cancel').click();
      };
    }, wanted.toString());
  }

  async function setSearch(page, text) {
    await settled(page, async () => {
      await page.$eval('#forum-search', (input) => { input.value = ''; });
      await page.type('#forum-search', text);
      if (text === '') await page.$eval('#forum-search', (input) => input.dispatchEvent(new Event('input')));
    });
  }

  // Waits until the Cancel was clicked, then lets the held work go on.
  async function cancelledThenReleased(page, what) {
    await page.waitForFunction(() => window.vintrellTest.called === null, { timeout: 120000 });
    await release(page, { [what]: null });
  }

  const sortShown = (page) => page.$$eval('#forum-table th[aria-sort]', (cells) =>
    cells.map((c) => [c.dataset.column, c.getAttribute('aria-sort')]));

  test('a sort cancelled while it runs leaves the table as it was; the next sort takes the words back', async () => {
    await withPage(async (page) => {
      await hold(page, { sorting: 0 });
      await openFile(page, fixtures.big);
      const opened = await status(page);
      const rows = await drawnRows(page);
      await cancelAtView(page, (args) => args.sort.column === 1);
      await click(page, '#forum-table th[data-column="name"] button');
      await cancelledThenReleased(page, 'sorting');
      await page.waitForFunction(() => document.getElementById('status').textContent === 'Sorting was cancelled.',
                                 { timeout: 120000 });
      await tableDrawn(page);
      assert.deepEqual(await drawnRows(page), rows);
      assert.deepEqual(await sortShown(page), [['number', 'ascending']]);

      await click(page, '#forum-table th[data-column="name"] button');
      await tableDrawn(page);
      assert.deepEqual(await sortShown(page), [['name', 'ascending']]);
      assert.equal(await status(page), opened, '"Sorting was cancelled." is taken back');
      const ascending = (await rowsFrom(page, 'Home')).map((row) => Number(row[0]));
      assert.notDeepEqual(ascending, rows.map((row) => Number(row[0])));

      // Descending is ascending the other way round: the last rows of one
      // are the first of the other (the names are all different).
      await click(page, '#forum-table th[data-column="name"] button');
      await tableDrawn(page);
      assert.deepEqual(await sortShown(page), [['name', 'descending']]);
      const last = (await rowsFrom(page, 'End')).map((row) => Number(row[0]));
      assert.deepEqual(last.slice(-3).reverse(), ascending.slice(0, 3));
    });
  });

  test('a search cancelled while it runs leaves the table as it was; the next search takes the words back', async () => {
    await withPage(async (page) => {
      await hold(page, { searching: 0 });
      await openFile(page, fixtures.big);
      const opened = await status(page);
      await cancelAtView(page, (args) => args.search !== null);
      await settled(page, async () => {
        await page.type('#forum-search', 'abc');
        await cancelledThenReleased(page, 'searching');
      });
      assert.equal(await status(page), 'Choosing the forums was cancelled: the table shows the forums it showed before.');
      assert.equal(await summary(page), '100,000 forums');

      await setSearch(page, 'abcd');
      assert.match(await summary(page), new RegExp(`^${COUNT} of 100,000 forums$`));
      assert.equal(await status(page), opened);
    });
  });
});
