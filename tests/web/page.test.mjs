// The web page in headless Chromium, opened from its file:// URL: what it
// shows and saves is checked against the programs built natively, on files
// made by our own record builder.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  COUNT, FILE, FIRST_ROWS_BYTES, axeViolations, chooseRow, click, condensedNumbers, countOf, counted, decode, dosGlyphs, drawnRows, dropFile, exporter,
  findingsShown, healthShown, hold, launchBrowser, lister, listerHeader, makeFixtures, openFile, openPage, release,
  reportDrawn, reportOf, save, servePage, setCodePage, setForumList, settings, settled, tableDrawn,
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

// Waits until the table shows the first rows of a file still being read.
async function firstRowsShown(page) {
  await page.waitForFunction(() => document.getElementById('table-summary').textContent.startsWith('The first') &&
                             document.querySelector('#forum-table tbody tr.row') !== null, { timeout: 120000 });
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

// What vintrell-export --check -f jsonl says of `file`: its findings and
// its summary, and its exit code.
function nativeCheck(file) {
  const run = exporter(['--check', '-f', 'jsonl', FILE], file);
  const lines = run.stdout.toString('utf8').split('\n').filter((line) => line !== '').map((line) => JSON.parse(line));
  return { status: run.status, findings: lines.filter((line) => 'Kind' in line), summary: lines.find((line) => 'Records' in line) };
}

// The Health line's figures and kinds, read back from its words.
function healthFigures(line) {
  const nothing = new RegExp(`^Health: nothing found in (${COUNT}) records?\\.$`).exec(line);
  if (nothing) return { records: countOf(nothing[1]), recordsWithFindings: 0, findings: 0, kinds: [] };
  const found = new RegExp(`^Health: (${COUNT}) findings? in (?:(${COUNT}) of (${COUNT}) records?)?(?: and )?` +
                           '(the file itself)? \\(([^)]*)\\)\\.').exec(line);
  assert.ok(found, line);
  return {
    records: found[3] === undefined ? null : countOf(found[3]), recordsWithFindings: countOf(found[2] ?? '0'),
    findings: countOf(found[1]),
    kinds: found[5].split(', ').map((kind) => kind.replace(new RegExp(`^${COUNT}`), (count) => String(countOf(count)))),
  };
}

// The last line of a file too big to read whole.
function lastLine(file) {
  const tail = Buffer.alloc(4096);
  const fd = fs.openSync(file, 'r');
  const read = fs.readSync(fd, tail, 0, tail.length, Math.max(0, fs.fstatSync(fd).size - tail.length));
  fs.closeSync(fd);
  return tail.subarray(0, read).toString('utf8').trimEnd().split('\n').at(-1);
}

// The Health line's figures as the check's summary gives them.
function nativeFigures({ summary }) {
  return {
    records: summary.RecordsWithFindings === 0 && summary.Findings > 0 ? null : summary.Records,
    recordsWithFindings: summary.RecordsWithFindings,
    findings: summary.Findings,
    kinds: Object.entries(summary.ByKind).filter(([, n]) => n > 0).map(([kind, n]) => `${n} ${kind}`),
  };
}

describe('the shipped example', () => {
  let page;
  let problems;
  before(async () => {
    ({ page, problems } = await openPage(browser, downloads));
    await openFile(page, fixtures.example);
  });
  after(async () => {
    assert.deepEqual(problems, [], 'the page raised no errors');
    await page.close();
  });

  test('shows the lister\'s record-count line and every forum in the table', async () => {
    const native = lister([FILE, 'con'], fixtures.example);
    assert.equal(await page.$eval('#lister-header', (h) => h.textContent), listerHeader(native.stdout));
    assert.match(listerHeader(native.stdout), /\/forums\.db, 5 records/);
    assert.equal(await page.$eval('#progress', (p) => getComputedStyle(p).display), 'none', 'no progress once opened');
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
      for (let i = 0; i < clicks; ++i) await click(page, `#forum-table th[data-column="${column}"] button`);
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

  test('each save is the programs\' output, byte for byte, and said to be a download started', async () => {
    const cases = [
      { kind: 'full', name: 'forums-listing.txt', program: lister, args: [FILE] },
      { kind: 'condensed', name: 'forums-condensed.txt', program: lister, args: [FILE, 'con'] },
      { kind: 'jsonl', name: 'forums.jsonl', program: exporter, args: ['-f', 'jsonl', '-e', 'cp437', FILE] },
      { kind: 'json', name: 'forums.json', program: exporter, args: ['-f', 'json', '-e', 'cp437', FILE] },
      { kind: 'csv', name: 'forums.csv', program: exporter, args: ['-f', 'csv', '-e', 'cp437', FILE] },
    ];
    for (const { kind, name, program, args } of cases) {
      const { bytes, status } = await save(page, downloads, kind);
      assert.ok(bytes, status);
      assert.ok(bytes.equals(program(args, fixtures.example).stdout), `${kind} save`);
      // Whether a download arrives only the browser knows.
      assert.equal(status, `Download started: ${name} (${counted(bytes.length)} bytes).`);
    }
    await setForumList(page, 'pascal,modems');
    const { bytes } = await save(page, downloads, 'condensed');
    assert.ok(bytes.equals(lister([FILE, 'con', 'for=pascal,modems'], fixtures.example).stdout),
              'a condensed save with the forum list');
    await setForumList(page, '');
  });

  test('the copy buttons copy the chosen forum\'s report and its row', async () => {
    await page.evaluate(() => {
      window.copied = [];
      navigator.clipboard.writeText = async (text) => { window.copied.push(text); };
    });
    await chooseRow(page, 4);
    await click(page, '#copy-report');
    await page.waitForFunction(() => /^Copied the report/.test(document.getElementById('copy-status').textContent));
    await click(page, '#copy-row');
    await page.waitForFunction(() => /^Copied the row/.test(document.getElementById('copy-status').textContent));
    const native = lister([FILE], fixtures.example);
    const [report, row] = await page.evaluate(() => window.copied);
    assert.equal(report, decode(reportOf(native.stdout, 4), 'cp437').replaceAll('\r\n', '\n'));
    assert.equal(row, expectedRows(fixtures.example, 'cp437')[3].join('\t'));
    assert.equal(await page.$eval('#copy-status', (s) => s.textContent), 'Copied the row of forum 4.');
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
    // Overtaken before any of it is read, and once its first rows are shown:
    // the test holds its reading there.
    for (const { file, reading } of [{ file: fixtures.big, reading: 0 }, { file: fixtures.big, reading: FIRST_ROWS_BYTES }]) {
      await hold(page, { reading });
      await input.uploadFile(file);
      if (reading > 0) await firstRowsShown(page);
      else await page.waitForFunction(() => document.body.dataset.opening === '1');
      await input.uploadFile(fixtures.example);
      const shown = await shownOnceSettled();
      assert.match(shown.status, /^forums\.db: 5 records/);
      assert.equal(shown.header, listerHeader(lister([FILE, 'con'], fixtures.example).stdout));
      assert.deepEqual(shown.rows, expectedRows(fixtures.example, 'cp437'));
      assert.equal(await page.$eval('#table-summary', (summary) => summary.textContent), '5 forums');
      const { bytes } = await save(page, downloads, 'condensed');
      assert.ok(bytes.equals(lister([FILE, 'con'], fixtures.example).stdout), 'the save is of the file chosen last');
    }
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
  after(async () => {
    assert.deepEqual(problems, [], 'the page raised no errors');
    await page.close();
  });

  test('table and reports decode from the chosen code page', async () => {
    const native = lister([FILE], fixtures.eightBit);
    for (const codePage of ['cp437', 'cp850', 'cp852', 'cp865', 'cp866', 'latin1']) {
      await setCodePage(page, codePage);
      assert.deepEqual(await drawnRows(page), expectedRows(fixtures.eightBit, codePage), codePage);
      for (const number of [1, 2, 3, 4]) {
        await click(page, `#forum-table tbody tr.row[data-record="${number}"]`);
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
    await click(page, '#forum-table tbody tr.row[data-record="3"]');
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
    await click(page, '#forum-table tbody tr.row[data-record="6"]');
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

describe('the health check', () => {
  let page;
  let problems;
  before(async () => {
    ({ page, problems } = await openPage(browser, downloads));
  });
  after(async () => {
    assert.deepEqual(problems, [], 'the page raised no errors');
    await page.close();
  });

  test('the Health line says what vintrell-export --check says of each file', async () => {
    const cases = [
      { file: fixtures.example, line: 'Health: nothing found in 5 records.', status: 0 },
      { file: fixtures.health, status: 6,
        line: 'Health: 5 findings in 3 of 4 records (1 length-past-room, 1 flag-value, 1 unknown-code, ' +
              '1 unread-bytes, 1 shared-go-word).' },
      { file: fixtures.eightBit, status: 6 },
      { file: fixtures.invalidSize, status: 6,
        line: 'Health: 1 finding in the file itself (1 left-over-bytes). The file: 100 bytes after the last whole record.' },
    ];
    for (const { file, line, status } of cases) {
      await openFile(page, file);
      const shown = await healthShown(page);
      const native = nativeCheck(file);
      assert.equal(native.status, status, `the exporter's exit code on ${path.basename(file)}`);
      assert.deepEqual(healthFigures(shown), nativeFigures(native), `${path.basename(file)}: ${shown}`);
      if (line) assert.equal(shown, line);
    }
  });

  test('a newer file\'s open drops the older file\'s answer', async () => {
    await openFile(page, fixtures.big);
    await openFile(page, fixtures.health);
    assert.match(await healthShown(page), /^Health: 5 findings in 3 of 4 records/);
    const input = await page.$('#file-input');
    await input.uploadFile(fixtures.eightBit);
    await input.uploadFile(fixtures.example);
    await page.waitForFunction(() => document.body.dataset.opening === '0', { timeout: 120000 });
    assert.equal(await healthShown(page), 'Health: nothing found in 5 records.');
  });

  test('a chosen forum\'s findings beside its report are the check\'s for that record', async () => {
    await openFile(page, fixtures.eightBit);
    const native = nativeCheck(fixtures.eightBit).findings;
    for (const number of [1, 2, 3, 4, 5, 6, 7]) {
      await chooseRow(page, number);
      const shown = await findingsShown(page);
      const expected = native.filter((f) => f.Record === number);
      assert.deepEqual(shown.map(({ kind, field, offset }) => ({ kind, field, offset })),
                       expected.map((f) => ({ kind: f.Kind, field: f.Field, offset: f.Offset })), `forum ${number}`);
      shown.forEach((finding, i) => assert.ok(finding.text.endsWith(`: ${expected[i].Kind}: ${expected[i].Detail}`), finding.text));
      assert.equal(await page.$eval('#findings-summary', (p) => p.textContent),
                   expected.length === 0 ? 'The check finds nothing in this forum.'
                     : `${expected.length} finding${expected.length === 1 ? '' : 's'}: focus or choose one to mark its bytes.`);
      assert.equal(await page.$eval('#findings', (list) => list.hidden), expected.length === 0);
    }
  });

  // The bytes the view marks, by offset.
  function markedBytes() {
    return page.$$eval('#bytes-grid .hex-column .byte.finding', (spans) => spans.map((span) => Number(span.dataset.byte)));
  }
  const range = (first, last) => Array.from({ length: last - first + 1 }, (_, i) => first + i);

  test('a finding, clicked or focused, marks its bytes in the bytes view and names the first', async () => {
    await openFile(page, fixtures.health);
    const cases = [
      { record: 2, kind: 'flag-value', bytes: [256], named: /^Pass1Active, byte 256: flag-value: flag 2, not 0 or 1\. Byte 256 \(0x100\) = 0x02/ },
      { record: 2, kind: 'unknown-code', bytes: [363], named: /^PurgeBy, byte 363: unknown-code: code 9 outside .* Byte 363 .*: PurgeBy, purge mode \(byte 363\)$/ },
      { record: 3, kind: 'length-past-room', bytes: [230], named: /Byte 230 .*UserName, length byte: 30 characters in 24 bytes of room/ },
      { record: 3, kind: 'unread-bytes', bytes: range(630, 639), named: /^no field, bytes 630 to 639: unread-bytes: .* Byte 630 .* = 0x51 "Q": no field covers this byte$/ },
      { record: 4, kind: 'shared-go-word', bytes: range(42, 62), named: /^GoWord, bytes 42 to 62: shared-go-word: the GO word sound of record 1 too/ },
    ];
    for (const how of ['click', 'keyboard']) {
      for (const { record, kind, bytes, named } of cases) {
        await chooseRow(page, record);
        await findingsShown(page);
        const button = `#findings button[data-kind="${kind}"]`;
        if (how === 'click') {
          await click(page, button);
        } else {
          // Tab from the copy buttons reaches the findings in turn.
          await page.focus('#copy-row');
          for (let step = 0; step < 10; ++step) {
            await page.keyboard.press('Tab');
            if (await page.evaluate((selector) => document.activeElement.matches(selector), button)) break;
          }
          assert.equal(await page.evaluate(() => document.activeElement.dataset.kind), kind, `Tab reaches the ${kind} finding`);
        }
        assert.deepEqual(await markedBytes(), bytes, `${how}: forum ${record}'s ${kind}`);
        assert.deepEqual(await page.$$eval('#bytes-grid .hex-column .byte.current', (spans) => spans.map((s) => Number(s.dataset.byte))),
                         [bytes[0]], `${how}: the first byte is the current one`);
        assert.match(await page.$eval('#byte-info', (info) => info.textContent), named, `${how}: ${kind}`);
      }
    }
    // On a window too short for both, choosing a finding brings its bytes into view.
    await page.setViewport({ width: 1366, height: 768 });
    await page.evaluate(() => window.scrollTo(0, 0));
    const firstByteInView = () => page.$eval('#bytes-grid .hex-column [data-byte="42"]', (span) => {
      const box = span.getBoundingClientRect();
      return box.top >= 0 && box.bottom <= window.innerHeight;
    });
    assert.equal(await firstByteInView(), false, 'the bytes start out of view');
    await click(page, '#findings button[data-kind="shared-go-word"]');
    const inView = await firstByteInView();
    await page.setViewport({ width: 1400, height: 1300 });
    assert.ok(inView, 'a chosen finding\'s bytes are scrolled into view');
    await chooseRow(page, 1);
    assert.deepEqual(await findingsShown(page), []);
    assert.deepEqual(await markedBytes(), [], 'another forum\'s bytes carry no mark');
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
  after(async () => {
    assert.deepEqual(problems, [], 'the page raised no errors');
    await page.close();
  });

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
                 'invalid-size.db: invalid size: 1,380 bytes is not a whole number of 640-byte records; ' +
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

describe('searching every text, and exporting the forums shown', () => {
  let page;
  let problems;
  before(async () => {
    ({ page, problems } = await openPage(browser, downloads));
    await openFile(page, fixtures.eightBit);
  });
  after(async () => {
    assert.deepEqual(problems, [], 'the page raised no errors');
    await page.close();
  });

  // The records any of whose texts, as the exporter reads them, holds
  // `needle`, capitals or not.
  function recordsHolding(file, needle) {
    const records = JSON.parse(exporter(['-f', 'json', '-e', 'cp437', '--lenient', FILE], file).stdout);
    return records.filter((r) => Object.values(r).some((value) => typeof value === 'string' &&
      dosGlyphs(value).toLowerCase().includes(needle.toLowerCase()))).map((r) => r.Record);
  }

  async function setSearch(text) {
    await settled(page, async () => {
      await page.$eval('#forum-search', (input) => { input.value = ''; });
      await page.type('#forum-search', text);
      if (text === '') await page.$eval('#forum-search', (input) => input.dispatchEvent(new Event('input')));
    });
  }

  test('finds a text in any field, as the programs read it, capitals or not; beside the forum list', async () => {
    const cases = [
      { search: 'MÜNCHEN', forumList: '', shown: [1] },
      { search: 'café', forumList: '', shown: [1, 5] },
      { search: 'BREAK', forumList: '', shown: [6] },
      { search: '951224', forumList: '', shown: [1] },
      { search: 'cis', forumList: '', shown: [1, 3, 4, 5, 6, 7] },
      { search: 'cis', forumList: 'ctrl,cafe', shown: [1, 6] },
      { search: '', forumList: 'ctrl,cafe', shown: [1, 6] },
    ];
    for (const { search, forumList, shown } of cases) {
      await setForumList(page, forumList);
      await setSearch(search);
      const found = search === '' ? [1, 2, 3, 4, 5, 6, 7] : recordsHolding(fixtures.eightBit, search);
      const listed = forumList === '' ? found : condensedNumbers(lister([FILE, 'con', `for=${forumList}`], fixtures.eightBit).stdout);
      assert.deepEqual(shown, found.filter((n) => listed.includes(n)), `the programs' own reading of ${search} and ${forumList}`);
      assert.deepEqual(await shownNumbers(page), shown, `search ${search}, forum list ${forumList}`);
      assert.equal(await page.$eval('#table-summary', (p) => p.textContent), `${shown.length} of 7 forums`.replace(/^7 of 7/, '7'));
    }
    await setSearch('€');
    assert.deepEqual(await shownNumbers(page), []);
    assert.equal(await page.$eval('#forum-search-problem', (p) => p.textContent), 'cp437 has no “€”, so no forum\'s text holds it.');
    await setSearch('');
    await setForumList(page, '');
    assert.deepEqual(await shownNumbers(page), [1, 2, 3, 4, 5, 6, 7]);
  });

  // A CSV export's rows, each with its line end, split at line ends outside quotes.
  function csvRows(bytes) {
    const rows = [];
    let start = 0;
    let quoted = false;
    for (let i = 0; i < bytes.length; ++i) {
      if (bytes[i] === 0x22) quoted = !quoted;
      else if (bytes[i] === 0x0a && !quoted) {
        rows.push(bytes.subarray(start, i + 1));
        start = i + 1;
      }
    }
    return rows;
  }

  test('exports hold the forums shown when asked, in record order, as the exporter writes them', async () => {
    await setSearch('cis');
    await click(page, '#forum-table th[data-column="name"] button');
    await tableDrawn(page);
    await click(page, '#export-shown');
    const shown = [1, 3, 4, 5, 6, 7];
    const all = (format) => exporter(['-f', format, '-e', 'cp437', FILE], fixtures.eightBit).stdout;

    const jsonl = await save(page, downloads, 'jsonl');
    assert.match(jsonl.status, new RegExp(`^Download started: eight-bit\\.jsonl \\(${COUNT} bytes, the 6 forums shown\\)\\.$`));
    const jsonlLines = all('jsonl').toString('utf8').split('\n').filter((line) => line !== '');
    assert.equal(jsonl.bytes.toString('utf8'),
                 jsonlLines.filter((line) => shown.includes(JSON.parse(line).Record)).map((line) => line + '\n').join(''));

    const json = await save(page, downloads, 'json');
    assert.deepEqual(JSON.parse(json.bytes), JSON.parse(all('json')).filter((r) => shown.includes(r.Record)));
    assert.match(json.bytes.toString('utf8'), /^\[\n\{"Record":1,[^\n]*\},\n(\{"Record":\d+,[^\n]*\},\n)*\{"Record":7,[^\n]*\}\n\]\n$/,
                 'the exporter\'s layout: one record a line, the brackets on lines of their own');

    const csv = await save(page, downloads, 'csv');
    const rows = csvRows(all('csv'));
    const expected = Buffer.concat([rows[0], ...rows.slice(1).filter((row) => shown.includes(Number(/^\d+/.exec(row.toString('latin1'))[0])))]);
    assert.ok(csv.bytes.equals(expected), 'the CSV rows of the forums shown, the one with a line break inside quotes among them');

    await setSearch('break');
    const one = await save(page, downloads, 'jsonl');
    assert.equal(one.bytes.toString('utf8'), jsonlLines[5] + '\n', 'record 6 alone, the first line left out');

    await setSearch('nothing holds this');
    const none = await save(page, downloads, 'json');
    assert.equal(none.bytes.toString('utf8'), '[]\n', 'as the exporter writes no records');

    await click(page, '#export-all');
    const every = await save(page, downloads, 'jsonl');
    assert.ok(every.bytes.equals(all('jsonl')), 'every forum when asked');
    await setSearch('');
    await click(page, '#forum-table th[data-column="number"] button');
    await tableDrawn(page);
  });
});

describe('layout and colours', () => {
  let page;
  let problems;
  before(async () => {
    ({ page, problems } = await openPage(browser, downloads));
    await openFile(page, fixtures.big);
  });
  after(async () => {
    assert.deepEqual(problems, [], 'the page raised no errors');
    await page.close();
  });

  test('the table grows with the window', async () => {
    const heights = [];
    for (const height of [768, 1100]) {
      await page.setViewport({ width: 1366, height });
      heights.push(await page.$eval('#table-scroll', (t) => t.getBoundingClientRect().height));
    }
    const rowHeight = await page.$eval('#forum-table tbody tr.row', (row) => row.getBoundingClientRect().height);
    assert.ok(heights[0] > 18 * rowHeight, `at 1366 x 768 the table shows more than 18 rows: ${heights[0]} px`);
    assert.ok(heights[1] - heights[0] > 300, `332 px more window, more table: ${heights}`);
  });

  test('follows the system\'s light or dark scheme', async () => {
    const colours = {};
    for (const scheme of ['light', 'dark']) {
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      colours[scheme] = await page.evaluate(() => ['html', '#table-scroll', '#lister-header'].map((selector) => {
        const [r, g, b] = getComputedStyle(document.querySelector(selector)).backgroundColor.match(/\d+/g).map(Number);
        return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
      }));
    }
    for (const shade of colours.light) assert.ok(shade > 0.9, `light: ${colours.light}`);
    for (const shade of colours.dark) assert.ok(shade < 0.15, `dark: ${colours.dark}`);
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  });
});

describe('100,000 records', () => {
  let page;
  let problems;
  before(async () => {
    ({ page, problems } = await openPage(browser, downloads));
  });
  after(async () => {
    assert.deepEqual(problems, [], 'the page raised no errors');
    await page.close();
  });

  test('opens, scrolls by drawing only the rows in view, and sorts', async (t) => {
    const started = Date.now();
    await openFile(page, fixtures.big);
    const seconds = (Date.now() - started) / 1000;
    const measured = await page.evaluate(() => document.body.dataset.openSeconds);
    t.diagnostic(`100,000-record file opened in ${seconds.toFixed(2)} s (the page measured ${measured} s)`);
    console.log(`# 100,000-record file (64,000,000 bytes) opened in ${seconds.toFixed(2)} s; the page measured ${measured} s`);
    assert.equal(await page.$eval('#table-summary', (s) => s.textContent), '100,000 forums');
    assert.ok((await drawnRows(page)).length < 100, 'only the rows in view are drawn');

    await page.focus('#forum-table tbody tr.row[tabindex="0"]');
    await page.keyboard.press('End');
    let numbers = await shownNumbers(page);
    assert.equal(numbers.at(-1), 100000);
    assert.ok(numbers.length < 100);
    assert.equal(await page.evaluate(() => document.activeElement.dataset.record), '100000');

    await click(page, '#forum-table th[data-column="number"] button');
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
    assert.equal(summary, `${counted(condensedNumbers(native.stdout).length)} of 100,000 forums`);
    const { bytes } = await save(page, downloads, 'condensed');
    assert.ok(bytes.equals(native.stdout));
  });
});

// The memory and the times these take are measured by bench/web_page.mjs,
// not here: a test's bound would be the machine's, not the page's.
describe('1,200,000 records (768 MB): every record reachable, a long open cancellable, one file\'s bytes at a time', () => {
  let context;
  let page;
  let problems;
  before(async () => {
    // A browser context of its own, so that its renderer holds this page alone.
    context = await browser.createBrowserContext();
    ({ page, problems } = await openPage(context, downloads));
    await openFile(page, fixtures.example);
    fixtures.huge();
  });
  after(async () => {
    assert.deepEqual(problems, [], 'the page raised no errors');
    await context.close();
  });

  test('a long open shows its progress with a Cancel; cancelled, the file shown before stays', async () => {
    const health = await healthShown(page);
    // Cancelled before any of it is read, and once its first rows are
    // shown: the test holds the reading there, and the page's own progress
    // shows once the open has taken its 150 ms.
    for (const reading of [0, FIRST_ROWS_BYTES]) {
      await hold(page, { reading });
      await (await page.$('#file-input')).uploadFile(fixtures.huge());
      await page.waitForSelector('#progress:not([hidden])', { timeout: 120000 });
      assert.match(await page.$eval('#progress-text', (t) => t.textContent), /^Opening huge\.db… \d+ %$/);
      if (reading > 0) {
        await firstRowsShown(page);
        assert.equal(await page.evaluate(() => window.vintrellTest.fileWorkers()), 1,
                     'once the first rows are shown, the file shown before keeps only its File');
      }
      await click(page, '#cancel');
      await page.waitForFunction(() => document.body.dataset.opening === '0', { timeout: 120000 });
      assert.equal(await page.$eval('#status', (s) => s.textContent),
                   'Opening huge.db was cancelled; forums.db is still shown.');
      assert.equal(await page.$eval('#progress', (p) => getComputedStyle(p).display), 'none', 'the progress is gone');
      assert.deepEqual(await drawnRows(page), expectedRows(fixtures.example, 'cp437'));
      assert.equal(await page.$eval('#table-summary', (s) => s.textContent), '5 forums');
      assert.equal(await healthShown(page), health);
      assert.equal(await page.$eval('#lister-header', (h) => h.textContent),
                   listerHeader(lister([FILE, 'con'], fixtures.example).stdout));
      assert.equal(await page.$eval('#forum-filter', (input) => input.disabled), false, 'the forum list can be typed again');
    }
  });

  test('cancelled once its first rows are shown, with no file before it, the page shows none', async () => {
    // A context of its own: closing a page of this one would end its download settings.
    const emptyContext = await browser.createBrowserContext();
    const { page: empty, problems: emptyProblems } = await openPage(emptyContext, downloads);
    try {
      await hold(empty, { reading: FIRST_ROWS_BYTES });
      await (await empty.$('#file-input')).uploadFile(fixtures.huge());
      await firstRowsShown(empty);
      await click(empty, '#cancel');
      await empty.waitForFunction(() => document.body.dataset.opening === '0', { timeout: 120000 });
      assert.equal(await empty.$eval('#status', (s) => s.textContent), 'Opening huge.db was cancelled.');
      assert.equal(await empty.evaluate(() => document.body.dataset.state), 'idle');
      assert.deepEqual(await empty.$$eval('#lister-says, #forums, #saving, #health', (parts) => parts.map((p) => p.hidden)),
                       [true, true, true, true], 'no part of the cancelled file is left shown');
      await openFile(empty, fixtures.example);
      assert.deepEqual(await drawnRows(empty), expectedRows(fixtures.example, 'cp437'));
      assert.equal(await empty.$eval('#table-summary', (s) => s.textContent), '5 forums');
      assert.deepEqual(emptyProblems, [], 'the page raised no errors');
    } finally {
      await emptyContext.close();
    }
  });

  // What the page shows when the table's first rows of a file still being
  // read are drawn, caught in the page as they appear.
  async function watchFirstRows() {
    await page.evaluate(() => {
      window.firstRows = null;
      const tbody = document.querySelector('#forum-table tbody');
      const observer = new MutationObserver(() => {
        const summary = document.getElementById('table-summary').textContent;
        if (!summary.startsWith('The first') || !tbody.querySelector('tr.row')) return;
        observer.disconnect();
        window.firstRows = {
          state: document.body.dataset.state,
          status: document.getElementById('status').textContent,
          summary,
          health: document.getElementById('health').textContent,
          rows: [...tbody.querySelectorAll('tr.row')].map((row) => [...row.cells].map((cell) => cell.textContent)),
          waiting: [...document.querySelectorAll('#forum-filter, #forum-search, #code-page, [data-save], ' +
                                                 '#forum-table th button')].filter((c) => !c.disabled).map((c) => c.id || c.textContent),
        };
      });
      observer.observe(tbody, { childList: true });
    });
  }

  test('a large file\'s first rows show while the rest is read; the whole file\'s figures replace them', async () => {
    await watchFirstRows();
    // The file arrives as far as its first rows, and the rest once they are shown.
    await hold(page, { reading: FIRST_ROWS_BYTES });
    await settled(page, async () => {
      await (await page.$('#file-input')).uploadFile(fixtures.huge());
      await page.waitForFunction(() => window.firstRows !== null, { timeout: 120000 });
      await release(page, { reading: null });
    });
    const first = await page.evaluate(() => window.firstRows);
    assert.ok(first, 'the first rows were drawn before the whole file was in');
    assert.equal(first.state, 'opening');
    const [, inSoFar] = new RegExp(`^The first (${COUNT}) forums: the file is still being read\\.$`).exec(first.summary) ?? [];
    assert.equal(countOf(inSoFar), 2000, first.summary);
    assert.match(first.status, new RegExp(`^huge\\.db: still being read \\(\\d+ %\\); its first ${inSoFar} forums are shown, the rest follow\\.$`));
    assert.equal(first.health, 'Health: checked once the whole file is read.');
    assert.deepEqual(first.waiting, [], 'the sort, forum list, search, code page and saves wait for the whole file');

    assert.match(await page.$eval('#status', (s) => s.textContent), /^huge\.db: 1,200,000 records, opened in/);
    assert.equal(await page.$eval('#table-summary', (s) => s.textContent), '1,200,000 forums');
    const rows = await drawnRows(page);
    assert.deepEqual(rows.slice(0, first.rows.length), first.rows, 'the first rows are the whole file\'s');
    assert.equal(first.rows[0][0], '1');
    await openFile(page, fixtures.example);
  });

  test('while the health check runs, the table and the reports answer', async () => {
    // The check is held before its first record until the report has come.
    await hold(page, { health: 0 });
    await (await page.$('#file-input')).uploadFile(fixtures.huge());
    await page.waitForFunction(() => document.body.dataset.health === 'checking', { timeout: 120000 });
    // The whole file's rows, asked for as the check starts.
    await tableDrawn(page);
    // Where the check stands when the report comes, caught as it comes.
    await page.evaluate(() => {
      window.healthWhenReported = null;
      const observer = new MutationObserver(() => {
        if (document.body.dataset.report !== 'shown') return;
        observer.disconnect();
        window.healthWhenReported = document.body.dataset.health;
      });
      observer.observe(document.body, { attributes: true, attributeFilter: ['data-report'] });
    });
    // Clicked in the page, not at a point on the screen: the lister's lines
    // and the status above the table still change as the whole file comes
    // in, and move the rows under a click aimed from where they were.
    await page.$eval('#forum-table tbody tr.row', (row) => row.click());
    await reportDrawn(page);
    assert.equal(await page.evaluate(() => window.healthWhenReported), 'checking', 'the report came before the check\'s answer');
    await release(page, { health: null });
    assert.match(await healthShown(page), /^Health: /);
    assert.equal(await page.$eval('#report-title', (title) => title.textContent), 'Report of forum 1');
    await page.waitForFunction(() => document.body.dataset.state === 'ready', { timeout: 120000 });
    await openFile(page, fixtures.example);
  });

  test('opens, and shows every record in the table; the Health line follows', async (t) => {
    await openFile(page, fixtures.huge());
    assert.match(await page.$eval('#status', (s) => s.textContent), /^huge\.db: 1,200,000 records, opened in/);
    const shown = await healthShown(page);
    // Its findings run to 1.3 GB: the summary is the last line of the file they go to.
    const findings = path.join(fixtures.folder, 'huge-check.jsonl');
    assert.equal(exporter(['--check', '-f', 'jsonl', '-o', findings, FILE], fixtures.huge()).status, 6);
    const summary = JSON.parse(lastLine(findings));
    fs.rmSync(findings);
    assert.deepEqual(healthFigures(shown), nativeFigures({ summary }), shown);
    const seconds = await page.evaluate(() => document.body.dataset.healthSeconds);
    t.diagnostic(`the health check of 1,200,000 records took ${seconds} s in the file's worker`);
    console.log(`# 1,200,000 records (768 MB): the Health line came ${seconds} s after it was asked for`);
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
    assert.equal(await page.$eval('#table-summary', (s) => s.textContent), '1,200,000 forums');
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

  // The file is held once, in the worker's query instance; no forum list,
  // lister's run or save copies it (bench/web_page.mjs measures the memory).
  test('forum lists and a save agree with the lister', async () => {
    for (const list of ['abcdefghijklmnopqrstuvwxyz', 'qz']) {
      await setForumList(page, list);
      const native = lister([FILE, 'con', `for=${list}`], fixtures.huge());
      assert.equal(await page.$eval('#table-summary', (s) => s.textContent),
                   `${counted(condensedNumbers(native.stdout).length)} of 1,200,000 forums`);
      assert.equal(await page.$eval('#lister-header', (h) => h.textContent), listerHeader(native.stdout));
    }
    const { bytes } = await save(page, downloads, 'condensed');
    assert.ok(bytes.equals(lister([FILE, 'con', 'for=qz'], fixtures.huge()).stdout));
    await setForumList(page, '');
  });

  test('a long save shows its progress with a Cancel; cancelled, nothing is saved', async () => {
    // Cancelled in the page the moment its progress shows (the listing of
    // 1,200,000 forums runs to gigabytes); every download the page starts
    // is counted as it starts.
    await page.evaluate(() => {
      window.progressShown = null;
      window.downloadsStarted = 0;
      document.addEventListener('click', (event) => {
        if (event.target.matches?.('a[download]')) window.downloadsStarted += 1;
      }, true);
      const progress = document.getElementById('progress');
      const observer = new MutationObserver(() => {
        if (progress.hidden) return;
        observer.disconnect();
        window.progressShown = document.getElementById('progress-text').textContent;
        document.getElementById('cancel').click();
      });
      observer.observe(progress, { attributes: true, attributeFilter: ['hidden'] });
      document.getElementById('status').textContent = '';
    });
    await click(page, '[data-save="full"]');
    await page.waitForFunction(() => /cancelled/.test(document.getElementById('status').textContent), { timeout: 120000 });
    assert.equal(await page.evaluate(() => window.progressShown), 'Saving huge-listing.txt…');
    assert.equal(await page.$eval('#status', (s) => s.textContent), 'Saving huge-listing.txt was cancelled; nothing was saved.');
    assert.equal(await page.$eval('#progress', (p) => getComputedStyle(p).display), 'none');
    // The save has ended: no download can start after it.
    assert.equal(await page.evaluate(() => window.downloadsStarted), 0, 'no download started');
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
      ['a forum\'s findings, one of them focused', async () => {
        await openFile(page, fixtures.health);
        await chooseRow(page, 3);
        await findingsShown(page);
        await page.focus('#findings button.finding');
      }],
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
  let address;
  let missing;
  before(async () => {
    ({ server, address, missing } = await servePage());
  });
  after(() => server?.close());

  test('opens a file and saves its listing as from a file:// URL; asks for nothing the folder lacks', async () => {
    const { page, problems } = await openPage(browser, downloads, address);
    await openFile(page, fixtures.example);
    assert.deepEqual(await drawnRows(page), expectedRows(fixtures.example, 'cp437'));
    const { bytes } = await save(page, downloads, 'condensed');
    assert.ok(bytes.equals(lister([FILE, 'con'], fixtures.example).stdout));
    assert.deepEqual(problems, []);
    await page.close();
    assert.deepEqual(missing, [], 'no request went unanswered, the icon\'s among them');
  });

  test('where the browser lets the user pick the file, a save is written to it as it is made', async () => {
    const { page, problems } = await openPage(browser, downloads, address, { withPicker: true });
    // The picker's dialog, answered as a user would: a file in the origin's
    // own storage, whose writes are counted.
    await page.evaluate(() => {
      window.pickerWrites = 0;
      window.showSaveFilePicker = async ({ suggestedName }) => {
        const folder = await navigator.storage.getDirectory();
        const handle = await folder.getFileHandle(suggestedName, { create: true });
        const createWritable = handle.createWritable.bind(handle);
        handle.createWritable = async () => {
          const writable = await createWritable();
          const write = writable.write.bind(writable);
          writable.write = (data) => {
            window.pickerWrites += 1;
            return write(data);
          };
          return writable;
        };
        return handle;
      };
    });
    await openFile(page, fixtures.big);
    await click(page, '[data-save="condensed"]');
    await page.waitForFunction(() => /^(Saved|Not saved|Download)/.test(document.getElementById('status').textContent),
                               { timeout: 120000 });
    const native = lister([FILE, 'con'], fixtures.big).stdout;
    assert.equal(await page.$eval('#status', (s) => s.textContent), `Saved big-condensed.txt (${counted(native.length)} bytes).`);
    const written = await page.evaluate(async () => {
      const file = await (await (await navigator.storage.getDirectory()).getFileHandle('big-condensed.txt')).getFile();
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', await file.arrayBuffer()));
      return { size: file.size, digest: [...digest].map((b) => b.toString(16).padStart(2, '0')).join(''), writes: window.pickerWrites };
    });
    assert.equal(written.size, native.length);
    assert.equal(written.digest, crypto.createHash('sha256').update(native).digest('hex'));
    assert.ok(written.writes > 1, `written in parts as the lister printed them: ${written.writes}`);
    assert.deepEqual(problems, []);
    await page.close();
  });
});
