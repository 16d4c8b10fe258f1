// The web page in headless Chromium, opened from its file:// URL: what it
// shows and saves is checked against the programs built natively, on files
// made by our own record builder.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  FILE, axeViolations, chooseRow, condensedNumbers, decode, dosGlyphs, drawnRows, dropFile, exporter, launchBrowser, lister,
  listerHeader, makeFixtures, openFile, openPage, reportDrawn, reportOf, save, servePage, setCodePage, setForumList, settings,
  tableDrawn,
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

// The table's cells for every record, as the exporter reads them.
function expectedRows(file, codePage) {
  const records = JSON.parse(exporter(['-f', 'json', '-e', codePage, '--lenient', FILE], file).stdout);
  return records.map((r) => [String(r.Record), r.ForumName, `${r.Service}:${r.GoWord}`,
    r.Pass1Active ? 'Yes' : 'No ', r.Path, r.UserName].map(dosGlyphs));
}

async function shownNumbers(page) {
  return (await drawnRows(page)).map((row) => Number(row[0]));
}

async function reportShown(page) {
  await reportDrawn(page);
  return page.$eval('#report', (report) => report.textContent);
}

async function byteNamed(page, offset) {
  await reportDrawn(page);
  await page.hover(`#bytes-grid .hex-column [data-byte="${offset}"]`);
  return page.$eval('#byte-info', (info) => info.textContent);
}

async function byteClasses(page, offset) {
  return page.$eval(`#bytes-grid .hex-column [data-byte="${offset}"]`, (span) => [...span.classList]);
}

describe('the shipped example', () => {
  let page;
  let problems;
  before(async () => {
    ({ page, problems } = await openPage(browser, downloads));
    await openFile(page, fixtures.example);
  });
  after(() => assert.deepEqual(problems, [], 'the page raised no errors'));

  test('shows the lister\'s record-count line and every forum in the table', async () => {
    const native = lister([FILE, 'con'], fixtures.example);
    assert.equal(await page.$eval('#lister-header', (h) => h.textContent), listerHeader(native.stdout));
    assert.match(listerHeader(native.stdout), /\/forums\.db, 5 records/);
    assert.deepEqual(await drawnRows(page), expectedRows(fixtures.example, 'cp437'));
    const header = await page.$$eval('#forum-table thead th', (cells) => cells.map((c) => c.textContent));
    assert.deepEqual(header, ['#', 'Forum name', 'Srv:GO Word', 'Inc', 'Path', 'User Name']);
  });

  test('the forum list selects what the lister\'s for= selects', async () => {
    const lists = ['ibmcom,dbase,pascal', 'xDBASEx', 'astroforummodems', 'IBMCOM DBASE', 'nothing', ' '];
    for (const list of lists) {
      await setForumList(page, list);
      const native = lister([FILE, 'con', `for=${list}`], fixtures.example);
      assert.deepEqual(await shownNumbers(page), condensedNumbers(native.stdout), `for=${list}`);
      assert.equal(await page.$eval('#lister-header', (h) => h.textContent), listerHeader(native.stdout),
                   `the lister's report for for=${list}`);
    }
    await setForumList(page, '');
    assert.deepEqual(await shownNumbers(page), [1, 2, 3, 4, 5]);
  });

  test('sorts by any column, both ways, equal texts in record order', async () => {
    const cases = [
      { column: 'name', clicks: 1, order: [4, 2, 1, 5, 3], sort: 'ascending' },
      { column: 'name', clicks: 1, order: [3, 5, 1, 2, 4], sort: 'descending' },
      { column: 'user', clicks: 1, order: [1, 2, 4, 5, 3], sort: 'ascending' },
      { column: 'user', clicks: 1, order: [3, 1, 2, 4, 5], sort: 'descending' },
      { column: 'inc', clicks: 1, order: [3, 1, 2, 4, 5], sort: 'ascending' },
      { column: 'number', clicks: 2, order: [5, 4, 3, 2, 1], sort: 'descending' },
      { column: 'number', clicks: 1, order: [1, 2, 3, 4, 5], sort: 'ascending' },
    ];
    for (const { column, clicks, order, sort } of cases) {
      for (let i = 0; i < clicks; ++i) await page.click(`#forum-table th[data-column="${column}"] button`);
      assert.deepEqual(await shownNumbers(page), order, `${column} ${sort}`);
      const sorted = await page.$$eval('#forum-table th[aria-sort]', (cells) =>
        cells.map((c) => [c.dataset.column, c.getAttribute('aria-sort')]));
      assert.deepEqual(sorted, [[column, sort]]);
    }
  });

  test('arrow keys and Enter select a forum, whose report is the lister\'s', async () => {
    await page.focus('#forum-table tbody tr.row[tabindex="0"]');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    const selected = await page.$$eval('#forum-table tr[aria-selected="true"]', (rows) => rows.map((r) => r.dataset.record));
    assert.deepEqual(selected, ['3']);
    assert.equal(await page.evaluate(() => document.activeElement.dataset.record), '3');
    const native = lister([FILE], fixtures.example);
    assert.equal(await reportShown(page), decode(reportOf(native.stdout, 3), 'cp437'));
  });

  test('Enter on a forum shows its report: beside the table on a wide window, scrolled to on a narrow one', async () => {
    const cases = [
      { width: 1366, height: 768, beside: true, focus: 'row', announced: 'Forum 2: its report is shown beside the table.' },
      { width: 390, height: 844, beside: false, focus: 'report', announced: 'Forum 2: its report is shown below the table.' },
    ];
    for (const { width, height, beside, focus, announced } of cases) {
      await page.setViewport({ width, height });
      await page.evaluate(() => window.scrollTo(0, 0));
      await page.$eval('#announce', (a) => { a.textContent = ''; });
      await page.focus('#forum-table tbody tr.row[tabindex="0"]');
      await page.keyboard.press('Home');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Enter');
      await reportDrawn(page);
      const shown = await page.evaluate(() => {
        const report = document.getElementById('report').getBoundingClientRect();
        const table = document.getElementById('table-scroll').getBoundingClientRect();
        return { top: report.top, left: report.left, tableRight: table.right, tableTop: table.top };
      });
      assert.ok(shown.top >= 0 && shown.top < height - 100, `${width} px: the report starts in view, at ${shown.top}`);
      assert.equal(shown.left >= shown.tableRight, beside, `${width} px: beside the table`);
      const focused = await page.evaluate(() => (document.activeElement.id === 'report' ? 'report'
        : document.activeElement.dataset.record ? 'row' : document.activeElement.tagName));
      assert.equal(focused, focus, `${width} px: the focus`);
      assert.equal(await page.$eval('#announce', (a) => a.textContent), announced);
      assert.match(await reportShown(page), /^2 /);
    }
    await page.setViewport({ width: 1400, height: 1300 });
  });

  test('each save is the programs\' output, byte for byte', async () => {
    const cases = [
      { kind: 'full', program: lister, args: [FILE] },
      { kind: 'condensed', program: lister, args: [FILE, 'con'] },
      { kind: 'jsonl', program: exporter, args: ['-f', 'jsonl', '-e', 'cp437', FILE] },
      { kind: 'json', program: exporter, args: ['-f', 'json', '-e', 'cp437', FILE] },
      { kind: 'csv', program: exporter, args: ['-f', 'csv', '-e', 'cp437', FILE] },
    ];
    for (const { kind, program, args } of cases) {
      const { bytes, status } = await save(page, downloads, kind);
      assert.ok(bytes, status);
      assert.ok(bytes.equals(program(args, fixtures.example).stdout), `${kind} save`);
    }
    await setForumList(page, 'pascal,modems');
    const { bytes } = await save(page, downloads, 'condensed');
    assert.ok(bytes.equals(lister([FILE, 'con', 'for=pascal,modems'], fixtures.example).stdout),
              'a condensed save with the forum list');
    await setForumList(page, '');
  });

  test('takes a screenshot', async () => {
    await chooseRow(page, 1);
    await page.hover('#bytes-grid .hex-column [data-byte="44"]');
    const file = path.join(settings.output, 'web-page.png');
    await page.screenshot({ path: file, fullPage: true });
    assert.ok(fs.statSync(file).size > 10000);
  });
});

describe('choosing files', () => {
  let page;
  let problems;
  before(async () => {
    ({ page, problems } = await openPage(browser, downloads));
  });
  after(async () => {
    assert.deepEqual(problems, [], 'the page raised no errors');
    await page.close();
  });

  // Waits until no open is in flight, then gives what the page shows.
  async function shownOnceSettled() {
    await page.waitForFunction(() => document.body.dataset.opening === '0' &&
                               ['ready', 'failed'].includes(document.body.dataset.state),
                               { timeout: 120000 });
    return {
      status: await page.$eval('#status', (s) => s.textContent),
      header: await page.$eval('#lister-header', (h) => h.textContent),
      rows: await drawnRows(page),
    };
  }

  test('the last file chosen wins: an open still running when another file is chosen is dropped', async () => {
    const input = await page.$('#file-input');
    await input.uploadFile(fixtures.big);
    await input.uploadFile(fixtures.example);
    const shown = await shownOnceSettled();
    assert.match(shown.status, /^forums\.db: 5 records/);
    assert.equal(shown.header, listerHeader(lister([FILE, 'con'], fixtures.example).stdout));
    assert.deepEqual(shown.rows, expectedRows(fixtures.example, 'cp437'));
    const { bytes } = await save(page, downloads, 'condensed');
    assert.ok(bytes.equals(lister([FILE, 'con'], fixtures.example).stdout), 'the save is of the file chosen last');
  });

  test('choosing the same file again, edited on disk, opens it again', async () => {
    const edited = path.join(fixtures.folder, 'edited.db');
    fs.copyFileSync(fixtures.example, edited);
    await openFile(page, edited);
    assert.deepEqual(await drawnRows(page), expectedRows(fixtures.example, 'cp437'));
    fs.copyFileSync(fixtures.eightBit, edited);
    await page.evaluate(() => { document.body.dataset.state = 'waiting'; });
    await (await page.$('#file-input')).uploadFile(edited);
    const shown = await shownOnceSettled();
    assert.deepEqual(shown.rows, expectedRows(fixtures.eightBit, 'cp437'));
    assert.equal(await page.$eval('#file-input', (input) => input.value), '', 'the picker is cleared');
  });
});

describe('8-bit texts and length bytes that run past their room', () => {
  let page;
  let problems;
  before(async () => {
    ({ page, problems } = await openPage(browser, downloads));
    await dropFile(page, fixtures.eightBit);
  });
  after(() => assert.deepEqual(problems, [], 'the page raised no errors'));

  test('table and reports decode from the chosen code page', async () => {
    const native = lister([FILE], fixtures.eightBit);
    for (const codePage of ['cp437', 'cp850', 'cp852', 'cp865', 'cp866', 'latin1']) {
      await setCodePage(page, codePage);
      assert.deepEqual(await drawnRows(page), expectedRows(fixtures.eightBit, codePage), codePage);
      for (const number of [1, 2, 3, 4]) {
        await page.click(`#forum-table tbody tr.row[data-record="${number}"]`);
        assert.equal(await reportShown(page), decode(reportOf(native.stdout, number), codePage),
                     `report ${number} in ${codePage}`);
      }
    }
    const rows = await drawnRows(page);
    assert.equal(rows[1][1], 'Marker ► inside', 'the fit marker byte shows as ►');
    await setCodePage(page, 'cp437');
    assert.equal((await drawnRows(page))[0][1], 'Café München ╔═╗');
  });

  test('the bytes view names each byte\'s field and marks what a length byte runs over', async () => {
    await page.click('#forum-table tbody tr.row[data-record="3"]');
    const cases = [
      { offset: 0, name: /no field covers this byte$/, classes: ['not-read'] },
      { offset: 1, name: /ForumName, length byte: 60 characters in 40 bytes of room, runs 20 bytes past it/, classes: ['length'] },
      { offset: 41, name: /ForumName, character 40 of 60$/, classes: [] },
      { offset: 42, name: /GoWord, length byte: 8 .*; read as character 41 of ForumName, past its room/, classes: ['length', 'run-on'] },
      { offset: 61, name: /GoWord, room its text does not use; read as character 60 of ForumName/, classes: ['unused', 'run-on'] },
      { offset: 62, name: /GoWord, room its text does not use$/, classes: ['unused'] },
      { offset: 598, name: /NewHmn, length byte: 255 characters in 10 bytes of room, runs 31 bytes past it/, classes: ['length'] },
      { offset: 620, name: /= 0x5A "Z": no field covers this byte; read as character 22 of NewHmn/, classes: ['not-read', 'run-on'] },
      { offset: 613, name: /SaveOutBox, flag .*; read as character 15 of NewHmn/, classes: ['run-on'] },
    ];
    for (const { offset, name, classes } of cases) {
      assert.match(await byteNamed(page, offset), name, `byte ${offset}`);
      const shown = await byteClasses(page, offset);
      for (const mark of ['not-read', 'length', 'unused', 'run-on']) {
        assert.equal(shown.includes(mark), classes.includes(mark), `byte ${offset} ${mark}`);
      }
    }
  });

  test('the forum list is matched in the chosen code page, as the lister\'s for= matches it', async () => {
    const cases = [
      { codePage: 'cp437', typed: 'CAFÉ', bytes: 'CAF\x90', shown: [5] },
      { codePage: 'cp850', typed: 'xcafÉ', bytes: 'xcaf\x90', shown: [5] },
      { codePage: 'cp437', typed: 'café', bytes: 'caf\x82', shown: [] },
      { codePage: 'latin1', typed: 'CAFÉ', bytes: 'CAF\xC9', shown: [] },
      { codePage: 'cp437', typed: 'cafe,marker', bytes: 'cafe,marker', shown: [1, 2] },
      { codePage: 'cp437', typed: 'ctrl♥', bytes: 'ctrl\x03', shown: [6] },
    ];
    for (const { codePage, typed, bytes, shown } of cases) {
      await setCodePage(page, codePage);
      await setForumList(page, typed);
      const native = lister([FILE, 'con', Buffer.from('for=' + bytes, 'latin1')], fixtures.eightBit);
      assert.deepEqual(condensedNumbers(native.stdout), shown, `the lister's own choice for ${typed}`);
      assert.deepEqual(await shownNumbers(page), shown, `${typed} in ${codePage}`);
      const forumsLine = decode(native.stdout, codePage).split('\r\n').find((l) => l.startsWith('forums'));
      const header = await page.$eval('#lister-header', (h) => h.textContent);
      assert.ok(header.split('\n').includes(forumsLine), `the lister's echo of ${typed}: ${header}`);
      assert.equal(await page.$eval('#forum-filter-problem', (p) => p.textContent), '');
    }
    await setCodePage(page, 'cp437');
    await setForumList(page, 'CAFÉ');
    const { bytes } = await save(page, downloads, 'condensed');
    assert.ok(bytes.equals(lister([FILE, 'con', Buffer.from('for=CAF\x90', 'latin1')], fixtures.eightBit).stdout),
              'the condensed save carries the list in cp437');
  });

  test('a character the code page lacks is said, and the list is not applied', async () => {
    await setCodePage(page, 'cp437');
    await setForumList(page, 'CAFE€');
    assert.equal(await page.$eval('#forum-filter-problem', (p) => p.textContent),
                 'cp437 has no “€”: the forum list is not applied until it is taken out.');
    assert.equal(await page.$eval('#forum-filter', (input) => input.getAttribute('aria-invalid')), 'true');
    assert.deepEqual(await shownNumbers(page), [1, 2, 3, 4, 5, 6, 7]);
    await setForumList(page, '');
    assert.equal(await page.$eval('#forum-filter-problem', (p) => p.textContent), '');
  });

  test('control bytes show as DOS glyphs; rows never wrap; a long text is cut to its column and shown whole on hover', async () => {
    await setCodePage(page, 'cp437');
    await page.setViewport({ width: 1366, height: 768 });
    const rows = await page.$$eval('#forum-table tbody tr.row', (trs) => trs.map((tr) => ({
      record: tr.dataset.record,
      height: tr.getBoundingClientRect().height,
      cells: [...tr.cells].map((td) => ({ text: td.textContent, title: td.title, cut: td.scrollWidth > td.clientWidth })),
    })));
    assert.equal(rows.length, 7);
    for (const row of rows) assert.equal(row.height, rows[0].height, `row ${row.record} is one line tall`);
    const control = rows.find((row) => row.record === '6');
    assert.equal(control.cells[1].text, 'Line◙break♪ end ☺♥♫⌂');
    assert.equal(control.cells[5].text, 'Tab○here');
    const longPath = rows.find((row) => row.record === '7').cells[4];
    assert.equal(longPath.text.length, 255);
    assert.ok(longPath.cut, 'the 255 characters are cut to the column');
    assert.equal(longPath.title, longPath.text, 'and shown whole on hover');
    const widths = await page.$eval('#forum-table', (table) => {
      const probe = document.createElement('span');
      probe.textContent = '0'.repeat(100);
      table.querySelector('td').append(probe);
      const character = probe.getBoundingClientRect().width / 100;
      probe.remove();
      return [...table.tHead.rows[0].cells].map((th) => th.getBoundingClientRect().width / character);
    });
    assert.ok(Math.max(...widths) < 40, `no column is wider than 36 characters and its padding: ${widths}`);
    await page.click('#forum-table tbody tr.row[data-record="6"]');
    const native = lister([FILE], fixtures.eightBit);
    const report = await reportShown(page);
    assert.equal(report, decode(reportOf(native.stdout, 6), 'cp437'));
    assert.match(report, /Line◙break♪ end ☺♥♫⌂/);
    await page.setViewport({ width: 1400, height: 1300 });
  });

  test('exports in latin1 are the exporter\'s', async () => {
    await setCodePage(page, 'latin1');
    for (const kind of ['jsonl', 'csv']) {
      const { bytes, status } = await save(page, downloads, kind);
      assert.ok(bytes, status);
      assert.ok(bytes.equals(exporter(['-f', kind, '-e', 'latin1', FILE], fixtures.eightBit).stdout), kind);
    }
  });
});

describe('a file of invalid size', () => {
  let page;
  let problems;
  let openedStatus;
  before(async () => {
    ({ page, problems } = await openPage(browser, downloads));
    await openFile(page, fixtures.invalidSize);
    openedStatus = await page.$eval('#status', (s) => s.textContent);
  });
  after(() => assert.deepEqual(problems, [], 'the page raised no errors'));

  test('shows the lister\'s four lines and the whole records, and saves the listing as it is', async () => {
    const native = lister([FILE, 'con'], fixtures.invalidSize);
    const shown = await page.$eval('#lister-header', (h) => h.textContent);
    assert.equal(shown, listerHeader(native.stdout));
    assert.deepEqual(shown.split('\n').slice(-4), ['', 'invalid size', '       1380 bytes', '   2.156 records']);
    assert.deepEqual(await drawnRows(page), expectedRows(fixtures.invalidSize, 'cp437'),
                     'the table holds the whole records, as vintrell-export --lenient reads them');
    const { bytes } = await save(page, downloads, 'condensed');
    assert.ok(bytes.equals(native.stdout));
  });

  test('says the size is invalid, and exports the whole records as --lenient does', async () => {
    assert.equal(openedStatus.replace(/, opened in .*/, ''),
                 'invalid-size.db: invalid size: 1380 bytes is not a whole number of 640-byte records; ' +
                 'the 2 whole records are shown, the 100 bytes after them are left out');
    const note = await page.$eval('#whole-records-note', (n) => (n.hidden ? '' : n.textContent));
    assert.match(note, /exports hold its 2 whole records and leave out the 100 bytes after them/);
    assert.notEqual(exporter(['-f', 'csv', '-e', 'cp437', FILE], fixtures.invalidSize).status, 0,
                    'the exporter refuses the file unless told --lenient');
    for (const kind of ['csv', 'json']) {
      const { bytes, status } = await save(page, downloads, kind);
      assert.ok(bytes, status);
      assert.ok(bytes.equals(exporter(['-f', kind, '-e', 'cp437', '--lenient', FILE], fixtures.invalidSize).stdout), kind);
    }
  });

  test('a file of whole records carries no such note', async () => {
    await openFile(page, fixtures.example);
    assert.equal(await page.$eval('#whole-records-note', (n) => n.hidden), true);
    assert.match(await page.$eval('#status', (s) => s.textContent), /^forums\.db: 5 records, opened in/);
  });
});

describe('100,000 records', () => {
  let page;
  let problems;
  before(async () => {
    ({ page, problems } = await openPage(browser, downloads));
  });
  after(() => assert.deepEqual(problems, [], 'the page raised no errors'));

  test('opens, scrolls by drawing only the rows in view, and sorts', async (t) => {
    const started = Date.now();
    await openFile(page, fixtures.big);
    const seconds = (Date.now() - started) / 1000;
    const measured = await page.evaluate(() => document.body.dataset.openSeconds);
    t.diagnostic(`100,000-record file opened in ${seconds.toFixed(2)} s (the page measured ${measured} s)`);
    console.log(`# 100,000-record file (64,000,000 bytes) opened in ${seconds.toFixed(2)} s; the page measured ${measured} s`);
    assert.equal(await page.$eval('#table-summary', (s) => s.textContent), '100000 forums');
    assert.ok((await drawnRows(page)).length < 100, 'only the rows in view are drawn');

    await page.focus('#forum-table tbody tr.row[tabindex="0"]');
    await page.keyboard.press('End');
    let numbers = await shownNumbers(page);
    assert.equal(numbers.at(-1), 100000);
    assert.ok(numbers.length < 100);
    assert.equal(await page.evaluate(() => document.activeElement.dataset.record), '100000');

    await page.click('#forum-table th[data-column="number"] button');
    numbers = await shownNumbers(page);
    assert.ok(numbers.includes(100000), 'the active forum stays in view');
    await page.focus('#forum-table tbody tr.row[tabindex="0"]');
    await page.keyboard.press('Home');
    assert.deepEqual((await shownNumbers(page)).slice(0, 3), [100000, 99999, 99998]);
  });

  test('saves are the programs\' output, byte for byte', async () => {
    const cases = [
      { kind: 'full', program: lister, args: [FILE] },
      { kind: 'jsonl', program: exporter, args: ['-f', 'jsonl', '-e', 'cp437', FILE] },
      { kind: 'json', program: exporter, args: ['-f', 'json', '-e', 'cp437', FILE] },
      { kind: 'csv', program: exporter, args: ['-f', 'csv', '-e', 'cp437', FILE] },
    ];
    for (const { kind, program, args } of cases) {
      const { bytes, status } = await save(page, downloads, kind);
      assert.ok(bytes, status);
      assert.ok(bytes.equals(program(args, fixtures.big).stdout), `${kind} save`);
    }
  });

  test('the forum list and the condensed save agree with the lister', async () => {
    const list = 'abcdefghijklmnopqrstuvwxyz';
    await setForumList(page, list);
    const native = lister([FILE, 'con', `for=${list}`], fixtures.big);
    const summary = await page.$eval('#table-summary', (s) => s.textContent);
    assert.equal(summary, `${condensedNumbers(native.stdout).length} of 100000 forums`);
    const { bytes } = await save(page, downloads, 'condensed');
    assert.ok(bytes.equals(native.stdout));
  });
});

describe('1,200,000 records, more rows than a browser makes an element tall', () => {
  let page;
  let problems;
  before(async () => {
    ({ page, problems } = await openPage(browser, downloads));
    await openFile(page, fixtures.huge());
  });
  after(async () => {
    assert.deepEqual(problems, [], 'the page raised no errors');
    await page.close();
  });

  // The records whose rows are wholly inside the view, top to bottom.
  async function rowsInView() {
    await tableDrawn(page);
    return page.evaluate(() => {
      const scroller = document.getElementById('table-scroll');
      const view = scroller.getBoundingClientRect();
      const headerBottom = scroller.querySelector('thead').getBoundingClientRect().bottom;
      return [...scroller.querySelectorAll('tbody tr.row')].filter((row) => {
        const box = row.getBoundingClientRect();
        return box.top >= headerBottom - 0.5 && box.bottom <= view.bottom - scroller.clientTop + 0.5;
      }).map((row) => Number(row.dataset.record));
    });
  }

  async function scrollTo(fraction) {
    await page.$eval('#table-scroll', (scroller, f) => {
      scroller.scrollTop = f * (scroller.scrollHeight - scroller.clientHeight);
    }, fraction);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  }

  test('End, the scroll bar and the wheel reach every record', async () => {
    assert.equal(await page.$eval('#table-summary', (s) => s.textContent), '1200000 forums');
    await page.focus('#forum-table tbody tr.row[tabindex="0"]');
    await page.keyboard.press('End');
    await tableDrawn(page);
    assert.equal(await page.evaluate(() => document.activeElement.dataset.record), '1200000');
    assert.equal((await rowsInView()).at(-1), 1200000, 'End shows the last record');

    await page.keyboard.press('Home');
    assert.equal((await rowsInView())[0], 1);
    await scrollTo(1);
    assert.equal((await rowsInView()).at(-1), 1200000, 'the scroll bar\'s end shows the last record');
    await scrollTo(0.5);
    const middle = await rowsInView();
    assert.ok(Math.abs(middle[0] - 600000) < 100, `half way down shows record ${middle[0]}`);
    for (let i = 1; i < middle.length; ++i) assert.equal(middle[i], middle[i - 1] + 1, 'rows in view follow on');

    await scrollTo(0);
    const rowHeight = await page.$eval('#forum-table tbody tr.row', (row) => row.getBoundingClientRect().height);
    await page.hover('#table-scroll');
    await page.mouse.wheel({ deltaY: 10 * rowHeight });
    await page.waitForFunction(() => document.getElementById('table-scroll').scrollTop > 0);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    assert.equal((await rowsInView())[0], 11, 'a wheel turn of ten rows moves ten rows');
  });
});

describe('accessibility, as axe-core finds it', () => {
  let page;
  let problems;
  before(async () => {
    ({ page, problems } = await openPage(browser, downloads));
  });
  after(async () => {
    assert.deepEqual(problems, [], 'the page raised no errors');
    await page.close();
  });

  test('no violations: empty, with a file, with a report, light and dark, wide and phone', async () => {
    const states = [
      ['the empty page', async () => {}],
      ['a file open', () => openFile(page, fixtures.eightBit)],
      ['a report shown', () => chooseRow(page, 3)],
    ];
    for (const [state, reach] of states) {
      await reach();
      for (const scheme of ['light', 'dark']) {
        for (const [width, height] of [[1366, 768], [390, 844]]) {
          await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
          await page.setViewport({ width, height });
          assert.deepEqual(await axeViolations(page), [], `${state}, ${scheme}, ${width} px`);
        }
      }
    }
  });
});

describe('served by a static host', () => {
  let server;
  after(() => server?.close());

  test('opens a file and saves its listing as from a file:// URL', async () => {
    let address;
    ({ server, address } = await servePage());
    const { page, problems } = await openPage(browser, downloads, address);
    await openFile(page, fixtures.example);
    assert.deepEqual(await drawnRows(page), expectedRows(fixtures.example, 'cp437'));
    const { bytes } = await save(page, downloads, 'condensed');
    assert.ok(bytes.equals(lister([FILE, 'con'], fixtures.example).stdout));
    assert.deepEqual(problems, []);
    await page.close();
  });
});
