// What a person sees and reads on the page: the texts' glyphs in the
// reports, the layout at a laptop's and a phone's size, the colours' contrast
// and the keyboard's ways through the page.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { pathToFileURL } from 'node:url';

import {
  FILE, axeViolations, click, condensedNumbers, counted, decode, dosGlyphs, drawnRows, exporter, findingsShown, launchBrowser, lister, makeFixtures, openFile,
  openPage, reportDrawn, reportOf, save, setCodePage, settings, settled, tableDrawn,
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

// Chooses the row of record `number` with a click inside the page, found
// and clicked in one step: the table redraws its rows (after a resize, or
// as rows arrive), and a row found a step before the click may be gone.
async function clickRow(page, number) {
  await page.evaluate((record) => {
    document.body.dataset.report = 'waiting';
    document.querySelector(`#forum-table tbody tr.row[data-record="${record}"] td`).click();
  }, number);
  await reportDrawn(page);
}

// Copy buttons write into window.copied rather than the system's clipboard.
async function catchCopies(page) {
  await page.evaluate(() => {
    window.copied = [];
    navigator.clipboard.writeText = async (text) => { window.copied.push(text); };
  });
}

describe('control bytes in the reports', () => {
  let page;
  let problems;
  before(async () => {
    ({ page, problems } = await openPage(browser, downloads));
    await openFile(page, fixtures.lineBreak);
  });
  after(async () => {
    assert.deepEqual(problems, [], 'the page raised no errors');
    await page.close();
  });

  test('a CR LF inside a text shows as glyphs: the report keeps its 38 lines, and so does its copy', async () => {
    await catchCopies(page);
    await clickRow(page, 1);
    // The lister's own report, with the Path's CR LF put where the page's
    // glyphs for it stand.
    const listed = lister([FILE], fixtures.lineBreak).stdout.toString('latin1')
      .replace('C:\\ONE\r\nTWO', 'C:\\ONE\x01\x02TWO');
    const expected = decode(reportOf(Buffer.from(listed, 'latin1'), 1), 'cp437').replace('ONE☺☻TWO', 'ONE♪◙TWO');
    const shown = await page.$eval('#report', (report) => report.textContent);
    assert.equal(shown, expected);
    const lines = shown.split('\r\n');
    assert.equal(lines.length, 39, 'the 38 lines, each ended');
    assert.ok(lines.includes('      Path          : C:\\ONE♪◙TWO'), lines.join('\n'));
    const drawnLines = await page.$eval('#report', (report) =>
      Math.round(report.scrollHeight / parseFloat(getComputedStyle(report).lineHeight)));
    assert.ok(drawnLines <= 39, `the report draws its 38 lines: ${drawnLines}`);
    await click(page, '#copy-report');
    await page.waitForFunction(() => /^Copied the report/.test(document.getElementById('copy-status').textContent));
    const [copied] = await page.evaluate(() => window.copied);
    assert.equal(copied, expected.replaceAll('\r\n', '\n'));
    assert.equal(copied.split('\n').length, 39);
  });

  test('latin1\'s C1 controls show as the bytes view shows them, in the table and the report', async () => {
    await setCodePage(page, 'latin1');
    const [, c1Row] = await drawnRows(page);
    assert.equal(c1Row[1], 'C1 ··· end');
    assert.equal(c1Row[5], '·user');
    await clickRow(page, 2);
    const report = await page.$eval('#report', (r) => r.textContent);
    assert.ok(!/[\u0080-\u009f]/.test(report), 'no raw C1 control in the report');
    assert.match(report, /^2 C1 ··· end\r\n/);
    assert.match(report, /User name {5}: ·user\r\n/);
    const gridChars = await page.$$eval('#bytes-grid .text-column [data-byte]', (spans) =>
      spans.map((span) => span.textContent));
    const bytes = fs.readFileSync(fixtures.lineBreak).subarray(640, 1280);
    const nameAt = bytes.indexOf(Buffer.from('C1 ', 'latin1'));
    assert.deepEqual(gridChars.slice(nameAt + 3, nameAt + 6), ['·', '·', '·'], 'the bytes view shows the same');
    await setCodePage(page, 'cp437');
    const [, cp437Row] = await drawnRows(page);
    assert.equal(cp437Row[1], 'C1 Çàƒ end', 'cp437 reads the same bytes as letters');
  });

  test('axe-core finds nothing with such a report shown', async () => {
    await clickRow(page, 1);
    for (const scheme of ['light', 'dark']) {
      for (const [width, height] of [[1366, 768], [390, 844]]) {
        await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        await page.setViewport({ width, height });
        assert.deepEqual(await axeViolations(page), [], `${scheme}, ${width} px`);
      }
    }
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  });
});

// Whole rows of the table above the fold, each as the cells a reader sees
// whole or cut with an ellipsis, but not clipped by the table's own edge.
async function rowsInFirstScreen(page) {
  await tableDrawn(page);
  return page.evaluate(() => {
    const scroller = document.getElementById('table-scroll').getBoundingClientRect();
    return [...document.querySelectorAll('#forum-table tbody tr.row')].filter((row) => {
      const box = row.getBoundingClientRect();
      return box.top >= scroller.top && box.bottom <= Math.min(window.innerHeight, scroller.bottom);
    }).map((row) => [...row.cells].map((cell) => {
      const box = cell.getBoundingClientRect();
      return { text: cell.textContent, whole: box.left >= scroller.left && box.right <= Math.min(scroller.right, window.innerWidth) };
    }));
  });
}

// Where the table, the chosen row and the details column stand.
function boxes(page, record) {
  return page.evaluate((number) => {
    const box = (element) => {
      const { top, left, width, height } = element.getBoundingClientRect();
      return { top, left, width, height };
    };
    const row = document.querySelector(`#forum-table tbody tr.row[data-record="${number}"]`);
    return {
      table: box(document.getElementById('table-scroll')),
      row: row ? box(row) : null,
      helps: [...document.querySelectorAll('#forums .help')].map(box),
      scrollY: window.scrollY,
    };
  }, record);
}

describe('what a person sees first', () => {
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

  test('on a laptop the table starts in the first screen with at least 10 rows', async () => {
    for (const [width, height] of [[1366, 768], [1280, 720]]) {
      await page.setViewport({ width, height });
      await page.evaluate(() => window.scrollTo(0, 0));
      const rows = await rowsInFirstScreen(page);
      assert.ok(rows.length >= 10, `${width} x ${height}: ${rows.length} rows above the fold`);
    }
  });

  test('choosing a forum moves nothing in the table; its report, findings and bytes stand beside it', async () => {
    await page.setViewport({ width: 1366, height: 768 });
    await page.evaluate(() => window.scrollTo(0, 0));
    for (const record of [3, 5]) {
      const before = await boxes(page, record);
      await clickRow(page, record);
      await findingsShown(page);
      assert.deepEqual(await boxes(page, record), before, `forum ${record}: the table, the row and its helps stay put`);
      const beside = await page.evaluate(() => {
        const tableRight = document.getElementById('table-scroll').getBoundingClientRect().right;
        return ['report', 'findings', 'bytes-grid'].map((id) => document.getElementById(id).getBoundingClientRect().left >= tableRight);
      });
      assert.deepEqual(beside, [true, true, true], 'the report, the findings and the bytes are beside the table');
    }
  });

  test('clicking a finding brings its bytes into view, and the page stays where it is', async () => {
    await page.setViewport({ width: 1366, height: 768 });
    await page.evaluate(() => window.scrollTo(0, 0));
    await clickRow(page, 4);
    await findingsShown(page);
    await click(page, '#findings button.finding:last-of-type');
    const shown = await page.evaluate(() => {
      const inView = (element) => {
        const box = element.getBoundingClientRect();
        return box.top >= 0 && box.bottom <= window.innerHeight;
      };
      const offset = document.querySelector('#findings button.finding:last-of-type').dataset.offset;
      return {
        bytes: inView(document.querySelector(`#bytes-grid .hex-column [data-byte="${offset}"]`)),
        scrollY: window.scrollY,
      };
    });
    assert.ok(shown.bytes, 'the finding\'s first byte is in view');
    assert.equal(shown.scrollY, 0, 'the page itself did not scroll away from the table');
  });

  test('a phone shows forums, their names and GO words, in the first screen; a chosen forum\'s details follow the table', async () => {
    await page.setViewport({ width: 390, height: 844 });
    await page.evaluate(() => window.scrollTo(0, 0));
    const rows = await rowsInFirstScreen(page);
    assert.ok(rows.length >= 3, `${rows.length} rows above the fold`);
    for (const cells of rows) {
      assert.deepEqual(cells.slice(0, 3).map((cell) => cell.whole), [true, true, true],
                       `number, name and GO word wholly in view: ${cells.map((c) => c.text).join(' | ')}`);
    }
    await clickRow(page, 2);
    const order = await page.evaluate(() => ['table-scroll', 'report-section', 'bytes-section', 'saving']
      .map((id) => document.getElementById(id).getBoundingClientRect().top));
    assert.deepEqual([...order].sort((a, b) => a - b), order, `the table, then the report, the bytes and Save: ${order}`);
    await page.setViewport({ width: 1366, height: 768 });
  });

  test('axe-core finds nothing, with a forum chosen, at both sizes and in both schemes', async () => {
    await clickRow(page, 3);
    for (const scheme of ['light', 'dark']) {
      for (const [width, height] of [[1366, 768], [390, 844]]) {
        await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        await page.setViewport({ width, height });
        assert.deepEqual(await axeViolations(page), [], `${scheme}, ${width} px`);
      }
    }
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  });

  test('takes screenshots of the first screen at both sizes', async () => {
    await clickRow(page, 3);
    for (const [name, width, height] of [['laptop', 1366, 768], ['phone', 390, 844]]) {
      await page.setViewport({ width, height });
      await page.evaluate(() => window.scrollTo(0, 0));
      const file = path.join(settings.output, `web-page-${name}.png`);
      await page.screenshot({ path: file });
      assert.ok(fs.statSync(file).size > 10000, file);
    }
  });
});

// The contrast ratio of two sRGB colours given as "rgb(r, g, b)", as WCAG
// defines it.
function contrastRatio(first, second) {
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/\d+(\.\d+)?/g).slice(0, 3).map((value) => {
      const channel = Number(value) / 255;
      return channel <= 0.04045 ? channel / 12.92 : ((channel + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(first), luminance(second)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

describe('colours', () => {
  let page;
  let problems;
  before(async () => {
    ({ page, problems } = await openPage(browser, downloads));
    await openFile(page, fixtures.health);
    await clickRow(page, 3);
  });
  after(async () => {
    assert.deepEqual(problems, [], 'the page raised no errors');
    await page.close();
  });

  test('the contrast ratio of a byte no field covers is 4.5:1 on both its stripes, light and dark', async () => {
    assert.equal(contrastRatio('rgb(119, 119, 119)', 'rgb(238, 238, 238)').toFixed(2), '3.86', 'the ratio as WCAG gives it');
    for (const scheme of ['light', 'dark']) {
      await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      const styles = await page.$$eval('#bytes-grid .byte.not-read, .legend .byte.not-read', (spans) => spans.map((span) => {
        const style = getComputedStyle(span);
        return { colour: style.color, stripes: style.backgroundImage.match(/rgba?\([^)]*\)/g) };
      }));
      assert.ok(styles.length > 10, 'the record and the legend have such bytes');
      for (const { colour, stripes } of styles) {
        assert.equal(stripes.length, 4, `two stripes, each from and to its colour: ${stripes}`);
        for (const stripe of stripes) {
          const ratio = contrastRatio(colour, stripe);
          assert.ok(ratio >= 4.5, `${scheme}: ${colour} on ${stripe} is ${ratio.toFixed(2)}:1`);
        }
      }
    }
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  });
});

// Types `list` into the forum list at once, as a paste does.
async function pasteForumList(page, list) {
  await settled(page, () => page.$eval('#forum-filter', (input, value) => {
    input.value = value;
    input.dispatchEvent(new Event('input'));
  }, list));
}

describe('the keyboard and what is announced', () => {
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

  test('a sort announces its order once its rows are shown', async () => {
    const cases = [
      { column: 'name', said: 'Sorted by Forum name, ascending.' },
      { column: 'name', said: 'Sorted by Forum name, descending.' },
      { column: 'user', said: 'Sorted by User Name, ascending.' },
      { column: 'number', said: 'Sorted by #, ascending.' },
    ];
    for (const { column, said } of cases) {
      await page.$eval('#announce', (a) => { a.textContent = ''; });
      await page.$eval(`#forum-table th[data-column="${column}"] button`, (button) => button.click());
      await page.waitForFunction(() => document.getElementById('announce').textContent !== '');
      assert.equal(await page.$eval('#announce', (a) => a.textContent), said);
      const [[heading, order]] = await page.$$eval('#forum-table th[aria-sort]', (cells) =>
        cells.map((c) => [c.dataset.column, c.getAttribute('aria-sort')]));
      assert.equal(heading, column);
      assert.ok(said.endsWith(`${order}.`), `${said} as aria-sort says: ${order}`);
    }
  });

  test('a forum list the lister stops on says why next to its input, marked aria-invalid', async () => {
    const cases = [
      { list: 'a'.repeat(256), stop: 'forum list too long' },
      { list: 'a'.repeat(255), stop: null },
      { list: 'ibmcom', stop: null },
    ];
    for (const { list, stop } of cases) {
      await pasteForumList(page, list);
      const native = lister([FILE, 'con', `for=${list}`], fixtures.example).stdout.toString('latin1');
      assert.equal(native.includes('forum list too long'), stop !== null, `the lister stops on ${list.length} characters`);
      const said = await page.$eval('#forum-filter', (input) => {
        const problem = document.getElementById('forum-filter-problem');
        return {
          invalid: input.getAttribute('aria-invalid'),
          describedBy: input.getAttribute('aria-describedby').split(' '),
          problem: problem.textContent,
          besideInput: input.closest('.chooser') === problem.closest('.chooser'),
        };
      });
      if (stop) {
        assert.deepEqual(said, {
          invalid: 'true', describedBy: ['forum-filter-help', 'forum-filter-problem'],
          problem: `The lister stops on this list with “${stop}”, so it lists no forum.`, besideInput: true,
        });
        assert.deepEqual(await drawnRows(page), [], 'no forum is listed');
      } else {
        assert.equal(said.invalid, null, `${list.length} characters`);
        assert.equal(said.problem, '');
      }
    }
    await pasteForumList(page, '');
  });

  test('the first Tab stop is a link that leads to the table', async () => {
    await page.evaluate(() => { document.activeElement?.blur(); window.scrollTo(0, 0); });
    await page.keyboard.press('Tab');
    const link = await page.evaluate(() => ({
      text: document.activeElement.textContent,
      inView: document.activeElement.getBoundingClientRect().top >= 0,
    }));
    assert.deepEqual(link, { text: 'Skip to the forums table', inView: true });
    await page.keyboard.press('Enter');
    await tableDrawn(page);
    assert.equal(await page.evaluate(() => document.activeElement.closest('#forum-table') !== null &&
                                         document.activeElement.matches('tr.row[tabindex="0"]')), true,
                 'the table\'s active row has the keyboard');
    await page.keyboard.press('ArrowDown');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.record), '2');
  });

  test('in the bytes grid, the byte moved to is scrolled into view and named in view', async () => {
    await page.setViewport({ width: 390, height: 844 });
    await clickRow(page, 1);
    await page.focus('#bytes-grid');
    for (const key of ['End', 'Home', 'End', 'PageUp', 'ArrowLeft']) {
      await page.keyboard.press(key);
      const shown = await page.evaluate(() => {
        const grid = document.getElementById('bytes-grid').getBoundingClientRect();
        const info = document.getElementById('byte-info').getBoundingClientRect();
        const box = document.querySelector('#bytes-grid .hex-column .byte.current').getBoundingClientRect();
        return {
          byte: box.left >= grid.left && box.right <= Math.min(grid.right, window.innerWidth) &&
                box.top >= info.bottom && box.bottom <= window.innerHeight,
          info: info.top >= 0 && info.bottom <= window.innerHeight,
          named: document.getElementById('byte-info').textContent,
        };
      });
      // A phone's lines hold 8 bytes: Page Up goes back 8 of them.
      const byte = { End: 639, Home: 0, PageUp: 575, ArrowLeft: 574 }[key];
      assert.ok(shown.byte, `${key}: byte ${byte} is in view, below its description`);
      assert.ok(shown.info, `${key}: its description is in view`);
      assert.match(shown.named, new RegExp(`^Byte ${byte} `));
    }
    await page.setViewport({ width: 1366, height: 768 });
  });

  test('on a phone the bytes view\'s lines are whole, 8 bytes each; wider, 16', async () => {
    await clickRow(page, 2);
    const cases = [
      { width: 390, height: 844, perLine: 8 },
      { width: 1366, height: 768, perLine: 16 },
      { width: 390, height: 844, perLine: 8 },
    ];
    for (const { width, height, perLine } of cases) {
      await page.setViewport({ width, height });
      await page.waitForFunction((n) => document.querySelector('#bytes-grid .hex').children.length === n, {}, perLine);
      const shown = await page.$eval('#bytes-grid', (grid) => ({
        overflow: grid.scrollWidth - grid.clientWidth,
        lines: grid.querySelectorAll('.hex').length,
        firstOfSecondLine: Number(grid.querySelectorAll('.hex')[1].firstElementChild.dataset.byte),
      }));
      assert.deepEqual(shown, { overflow: 0, lines: 640 / perLine, firstOfSecondLine: perLine }, `${width} px`);
    }
    await page.setViewport({ width: 1366, height: 768 });
  });

  test('axe-core finds nothing with a list the lister stops on, at both sizes and in both schemes', async () => {
    await pasteForumList(page, 'b'.repeat(256));
    for (const scheme of ['light', 'dark']) {
      for (const [width, height] of [[1366, 768], [390, 844]]) {
        await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        await page.setViewport({ width, height });
        assert.deepEqual(await axeViolations(page), [], `${scheme}, ${width} px`);
      }
    }
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
    await pasteForumList(page, '');
  });
});

// Moves a pointer onto `selector` inside the page, as a real move does.
function pointAt(page, selector) {
  return page.$eval(selector, (element) => {
    element.dispatchEvent(new PointerEvent('pointermove', { bubbles: true, screenX: Math.random() * 1000, screenY: 1 }));
  });
}

describe('the report and the bytes, linked both ways', () => {
  let page;
  let problems;
  before(async () => {
    ({ page, problems } = await openPage(browser, downloads));
    await openFile(page, fixtures.example);
    await clickRow(page, 2);
  });
  after(async () => {
    assert.deepEqual(problems, [], 'the page raised no errors');
    await page.close();
  });

  const linkedLines = () => page.$$eval('#report .report-line.linked', (lines) => lines.map((line) => line.textContent.slice(0, 20)));
  const fieldBytes = () => page.$$eval('#bytes-grid .hex-column .byte.in-field', (spans) => spans.map((s) => Number(s.dataset.byte)));
  const range = (first, last) => Array.from({ length: last - first + 1 }, (_, i) => first + i);

  test('every field has its report line, whose title names the field and its bytes', async () => {
    const lines = await page.$$eval('#report .report-line[data-field]', (spans) =>
      spans.map((span) => ({ field: Number(span.dataset.field), title: span.title, text: span.textContent })));
    // The exporter's record: its number and every field.
    const [exported] = JSON.parse(exporter(['-f', 'json', FILE], fixtures.example).stdout);
    const fields = Object.keys(exported).filter((key) => key !== 'Record');
    assert.equal(new Set(lines.map((line) => line.field)).size, fields.length,
                 `every field on a line of its own: ${lines.map((l) => l.text.slice(0, 20)).join('|')}`);
    assert.equal(lines.length, fields.length);
    assert.deepEqual(lines.map((line) => line.title.split(':')[0]).sort(), [...fields].sort(), 'each titled with its field');
    const path = lines.find((line) => line.text.startsWith('      Path '));
    assert.equal(path.title, 'Path: text, bytes 68 to 148 (a length byte and 80 bytes of room)');
    const purge = lines.find((line) => line.text.startsWith('      Purge by '));
    assert.match(purge.title, /^PurgeBy: .*, byte 363$/);
    assert.match(lines[0].title, /^ForumName: text, bytes 1 to 41/);
  });

  test('pointing at or clicking a report line marks its field\'s bytes', async () => {
    const cases = [
      { line: '      Path ', first: 68, bytes: range(68, 148) },
      { line: '      User name ', first: 230, bytes: range(230, 254) },
      { line: '      Purge by ', first: 363, bytes: [363] },
    ];
    for (const how of ['point', 'click']) {
      for (const { line, first, bytes } of cases) {
        const index = await page.$$eval('#report .report-line', (spans, start) =>
          spans.findIndex((span) => span.textContent.startsWith(start)), line);
        const selector = `#report .report-line:nth-of-type(${index + 1})`;
        if (how === 'point') await pointAt(page, selector);
        else await page.$eval(selector, (span) => span.click());
        assert.deepEqual(await fieldBytes(), bytes, `${how}: ${line.trim()}`);
        assert.match(await page.$eval('#byte-info', (i) => i.textContent), new RegExp(`^Byte ${first} `));
        assert.deepEqual(await linkedLines(), [(line + ' '.repeat(20)).slice(0, 20)]);
      }
    }
  });

  test('the arrow keys in the report move from field to field, marking each one\'s bytes', async () => {
    const cases = [
      { key: 'ArrowDown', line: '      GO Word       ', bytes: range(42, 62) },
      { key: 'ArrowDown', line: '      Service       ', bytes: range(63, 67) },
      { key: 'ArrowUp', line: '      GO Word       ', bytes: range(42, 62) },
    ];
    // With no line marked, the first press marks the first, the name's.
    await page.$$eval('#report .report-line.linked', (lines) => lines.forEach((l) => l.classList.remove('linked')));
    await page.focus('#report');
    await page.keyboard.press('ArrowDown');
    assert.deepEqual(await fieldBytes(), range(1, 41), 'the forum name\'s bytes');
    for (const { key, line, bytes } of cases) {
      await page.keyboard.press(key);
      assert.deepEqual(await linkedLines(), [line], key);
      assert.deepEqual(await fieldBytes(), bytes, `${key}: ${line.trim()}'s bytes`);
    }
  });

  test('a byte pointed at, or moved to with the keys, marks its report line', async () => {
    await pointAt(page, '#bytes-grid .hex-column [data-byte="240"]');
    assert.deepEqual(await linkedLines(), ['      User name     ']);
    await pointAt(page, '#bytes-grid .hex-column [data-byte="0"]');
    assert.deepEqual(await linkedLines(), [], 'byte 0 is no field\'s');
    await page.focus('#bytes-grid');
    await page.keyboard.press('Home');
    await page.keyboard.press('ArrowDown');
    assert.deepEqual(await linkedLines(), [(await page.$eval('#report .report-line', (s) => s.textContent)).slice(0, 20)],
                     'byte 16 is the forum name\'s, on the first line');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    assert.deepEqual(await linkedLines(), ['      GO Word       '], 'byte 48');
  });
});

describe('a first visit', () => {
  let page;
  let problems;
  before(async () => {
    ({ page, problems } = await openPage(browser, downloads));
  });
  after(async () => {
    assert.deepEqual(problems, [], 'the page raised no errors');
    await page.close();
  });

  test('the empty page offers the example file; opened, the open button names it', async () => {
    assert.equal(await page.$eval('#try-example', (b) => b.textContent), 'Try the example file');
    assert.equal(await page.$eval('#open-file-name', (s) => s.textContent), 'or drop it here');
    await settled(page, () => page.$eval('#try-example', (button) => button.click()));
    assert.equal((await drawnRows(page)).length, 5);
    assert.match(await page.$eval('#status', (s) => s.textContent), /^forums\.db: 5 records, opened in/);
    const named = await page.$eval('#file-input', (input) => ({
      describedBy: input.getAttribute('aria-describedby'),
      text: document.getElementById(input.getAttribute('aria-describedby')).textContent,
    }));
    assert.deepEqual(named, { describedBy: 'open-file-name', text: 'forums.db is open; open or drop another' });
    await openFile(page, fixtures.health);
    assert.equal(await page.$eval('#open-file-name', (s) => s.textContent), 'health.db is open; open or drop another');
  });

  test('the table\'s columns and the findings\' kinds are explained where they stand', async () => {
    await openFile(page, fixtures.health);
    const headings = await page.$$eval('#forum-table thead th button', (buttons) => buttons.map((b) => b.title));
    assert.equal(headings.length, 6);
    for (const title of headings) assert.match(title, /^\S.{10,}\. Sorts by it\.$/);
    assert.match(headings[3], /^Pass1Active/, 'Inc is the Pass1Active flag');
    for (const record of [2, 3, 4]) {
      await clickRow(page, record);
      const findings = await findingsShown(page);
      const titles = await page.$$eval('#findings button.finding', (buttons) => buttons.map((b) => b.title));
      assert.ok(findings.length > 0);
      titles.forEach((title, i) => assert.ok(title.length > 20, `forum ${record}: ${findings[i].kind} is explained`));
    }
  });

  test('axe-core finds nothing on the empty page, at both sizes and in both schemes', async () => {
    const empty = (await openPage(browser, downloads)).page;
    for (const scheme of ['light', 'dark']) {
      for (const [width, height] of [[1366, 768], [390, 844]]) {
        await empty.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        await empty.setViewport({ width, height });
        assert.deepEqual(await axeViolations(empty), [], `${scheme}, ${width} px`);
      }
    }
    await empty.close();
  });
});

describe('the address carries what is shown', () => {
  let page;
  let problems;
  before(async () => {
    ({ page, problems } = await openPage(browser, downloads));
  });
  after(async () => {
    assert.deepEqual(problems, [], 'the page raised no errors');
    await page.close();
  });

  const shownState = () => page.evaluate(() => ({
    hash: decodeURIComponent(location.hash),
    forumList: document.getElementById('forum-filter').value,
    search: document.getElementById('forum-search').value,
    selected: [...document.querySelectorAll('#forum-table tr[aria-selected="true"]')].map((row) => row.dataset.record),
    report: document.getElementById('report-section').hidden ? null : document.getElementById('report-title').textContent,
    rows: [...document.querySelectorAll('#forum-table tbody tr.row')].map((row) => row.dataset.record),
  }));

  test('the chosen forum and the forum list go into the address, and a reload shows them again', async () => {
    await openFile(page, fixtures.example);
    await pasteForumList(page, 'ibmcom,pascal');
    const rows = (await drawnRows(page)).map((row) => row[0]);
    await clickRow(page, Number(rows.at(-1)));
    const chosen = await shownState();
    assert.equal(chosen.hash, `#record=${rows.at(-1)}&for=ibmcom,pascal`);
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.state === 'idle');
    await openFile(page, fixtures.example);
    await tableDrawn(page);
    await reportDrawn(page);
    assert.deepEqual(await shownState(), chosen);
    const native = lister([FILE, 'con', 'for=ibmcom,pascal'], fixtures.example);
    assert.deepEqual(rows.map(Number), condensedNumbers(native.stdout), 'the rows the lister lists');
  });

  test('an address given to the page applies to the first file opened; what the file lacks is left out', async () => {
    const address = (hash) => `${pathToFileURL(settings.page).href}${hash}`;
    const cases = [
      { hash: '#record=3&search=FORUM', selected: ['3'], report: 'Report of forum 3', search: 'FORUM', written: '#record=3&search=FORUM' },
      { hash: '#record=99&for=dbase', selected: [], report: null, search: '', written: '#for=dbase' },
      { hash: '#record=two', selected: [], report: null, search: '', written: '' },
    ];
    for (const { hash, selected, report, search, written } of cases) {
      const opened = await openPage(browser, downloads, address(hash));
      await openFile(opened.page, fixtures.example);
      await tableDrawn(opened.page);
      const state = await opened.page.evaluate(() => ({
        hash: decodeURIComponent(location.hash),
        selected: [...document.querySelectorAll('#forum-table tr[aria-selected="true"]')].map((row) => row.dataset.record),
        report: document.getElementById('report-section').hidden ? null : document.getElementById('report-title').textContent,
        search: document.getElementById('forum-search').value,
      }));
      assert.deepEqual(state, { hash: written, selected, report, search }, hash);
      assert.deepEqual(opened.problems, [], `${hash}: no errors`);
      await opened.page.close();
    }
  });
});

// Each test here opens pages of its own: a page's downloads are allowed
// by a setting that ends with the page that set it last.
describe('every text export, and the findings, saved from the page', () => {

  test('each save is the exporter\'s output, byte for byte', async () => {
    const pageProblems = [];
    const cases = [
      { file: 'eightBit', kind: 'sql', name: 'eight-bit.sql', args: ['-f', 'sql', '-e', 'cp437'] },
      { file: 'eightBit', kind: 'postgresql', name: 'eight-bit-postgresql.sql', args: ['-f', 'sql', '--dialect', 'postgresql', '-e', 'cp437'] },
      { file: 'eightBit', kind: 'excel', name: 'eight-bit-excel.csv', args: ['-f', 'csv', '--bom', '--guard-formulas', '-d', ',', '-e', 'cp437'] },
      { file: 'eightBit', kind: 'excel', delimiter: ';', name: 'eight-bit-excel.csv', args: ['-f', 'csv', '--bom', '--guard-formulas', '-d', ';', '-e', 'cp437'] },
      { file: 'eightBit', kind: 'excel', delimiter: '\\t', name: 'eight-bit-excel.csv', args: ['-f', 'csv', '--bom', '--guard-formulas', '-d', '\\t', '-e', 'cp437'] },
      { file: 'eightBit', kind: 'jsonl', raw: true, name: 'eight-bit.jsonl', args: ['-f', 'jsonl', '-e', 'cp437', '--raw'] },
      { file: 'eightBit', kind: 'sql', raw: true, name: 'eight-bit.sql', args: ['-f', 'sql', '-e', 'cp437', '--raw'] },
      { file: 'health', kind: 'findings-csv', name: 'health-findings.csv', args: ['--check', '-f', 'csv'], exit: 6 },
      { file: 'health', kind: 'findings-jsonl', name: 'health-findings.jsonl', args: ['--check', '-f', 'jsonl'], exit: 6 },
      { file: 'example', kind: 'findings-csv', name: 'forums-findings.csv', args: ['--check', '-f', 'csv'], exit: 0 },
      { file: 'invalidSize', kind: 'findings-jsonl', name: 'invalid-size-findings.jsonl', args: ['--check', '-f', 'jsonl'], exit: 6 },
      { file: 'invalidSize', kind: 'sql', name: 'invalid-size.sql', args: ['-f', 'sql', '-e', 'cp437', '--lenient'] },
    ];
    let open = null;
    let page = null;
    for (const { file, kind, name, args, raw = false, delimiter = ',', exit = 0 } of cases) {
      // A page of its own for each file: a browser holds back a page's
      // downloads past a number.
      if (open !== file) {
        if (page) await page.close();
        let problems;
        ({ page, problems } = await openPage(browser, downloads));
        pageProblems.push(problems);
        await openFile(page, fixtures[file]);
        open = file;
      }
      await page.$eval('#export-raw', (box, checked) => { box.checked = checked; }, raw);
      await page.select('#excel-delimiter', delimiter);
      const native = exporter([...args, FILE], fixtures[file]);
      assert.equal(native.status, exit, `${kind} on ${file}: the exporter's exit code`);
      const saved = await save(page, downloads, kind);
      assert.match(saved.status, new RegExp(`^Download started: ${name} \\(${counted(native.stdout.length)} bytes\\)\\.$`), `${kind} ${args.join(' ')}`);
      assert.ok(saved.bytes.equals(native.stdout), `${kind} ${args.join(' ')}: the exporter's bytes`);
    }
    await page.close();
    assert.deepEqual(pageProblems.flat(), [], 'the pages raised no errors');
  });

  test('asked for the forums shown, a save that holds them all says so', async () => {
    const { page, problems } = await openPage(browser, downloads);
    await openFile(page, fixtures.example);
    await pasteForumList(page, 'ibmcom');
    await page.$eval('#export-shown', (radio) => { radio.checked = true; });
    await page.$eval('#export-raw', (box) => { box.checked = false; });
    const cases = [
      { kind: 'sql', args: ['-f', 'sql', '-e', 'cp437'], which: 'every forum: this save holds them all' },
      { kind: 'findings-csv', args: ['--check', '-f', 'csv'], which: 'every forum: this save holds them all' },
    ];
    for (const { kind, args, which } of cases) {
      const native = exporter([...args, FILE], fixtures.example);
      const saved = await save(page, downloads, kind);
      assert.ok(saved.status.endsWith(`(${counted(native.stdout.length)} bytes, ${which}).`), saved.status);
      assert.ok(saved.bytes.equals(native.stdout));
    }
    const excel = await save(page, downloads, 'excel');
    assert.match(excel.status, /, the 1 forums shown\)\.$/);
    const rows = excel.bytes.toString('utf8').replace(/^\uFEFF/, '').trimEnd().split('\r\n');
    assert.equal(rows.length, 2, 'the header and the one forum shown');
    assert.deepEqual(problems, [], 'the page raised no errors');
    await page.close();
  });
});

describe('findings to work through', () => {
  let page;
  let problems;
  let native;
  before(async () => {
    ({ page, problems } = await openPage(browser, downloads));
    await openFile(page, fixtures.health);
    native = exporter(['--check', '-f', 'jsonl', FILE], fixtures.health).stdout.toString('utf8')
      .split('\n').filter((line) => line !== '').map((line) => JSON.parse(line)).filter((line) => 'Kind' in line);
  });
  after(async () => {
    assert.deepEqual(problems, [], 'the page raised no errors');
    await page.close();
  });

  const recordsWith = (kind) => [...new Set(native.filter((f) => f.Record !== null && (kind === '*' || f.Kind === kind))
    .map((f) => f.Record))].sort((a, b) => a - b);

  test('the table shows only the forums with findings, or with findings of one kind, as --check finds them', async () => {
    for (const kind of ['*', 'flag-value', 'unknown-code', 'length-past-room', 'unread-bytes', 'shared-go-word', 'empty-go-word', '']) {
      await settled(page, () => page.select('#findings-filter', kind));
      const expected = kind === '' ? [1, 2, 3, 4] : recordsWith(kind);
      assert.deepEqual((await drawnRows(page)).map((row) => Number(row[0])), expected, `filter ${kind || 'none'}`);
    }
    assert.ok(recordsWith('*').length < 4, 'the fixture has a sound forum');
  });

  test('next and previous choose the forums with findings in the table\'s order', async () => {
    await settled(page, () => page.select('#findings-filter', ''));
    await clickRow(page, 1);
    const withFindings = recordsWith('*');
    const walk = async (button) => {
      await settled(page, () => page.$eval(button, (b) => b.click()));
      return page.$eval('#report-title', (t) => t.textContent);
    };
    for (const record of withFindings) assert.equal(await walk('#next-finding'), `Report of forum ${record}`);
    await page.$eval('#announce', (a) => { a.textContent = ''; });
    assert.equal(await walk('#next-finding'), `Report of forum ${withFindings.at(-1)}`, 'the last stays chosen');
    assert.equal(await page.$eval('#announce', (a) => a.textContent), 'No forum after this one has findings.');
    for (const record of withFindings.slice(0, -1).reverse()) assert.equal(await walk('#previous-finding'), `Report of forum ${record}`);
    // Sorted the other way, next follows the table's order.
    await page.$eval('#forum-table th[data-column="number"] button', (b) => b.click());
    await tableDrawn(page);
    await page.waitForFunction(() => document.getElementById('announce').textContent.startsWith('Sorted'));
    assert.equal(await walk('#next-finding'), 'Report of forum 2');
    await page.$eval('#forum-table th[data-column="number"] button', (b) => b.click());
    await page.waitForFunction(() => document.getElementById('announce').textContent === 'Sorted by #, ascending.');
    // Only flag values: the walk keeps to them.
    await settled(page, () => page.select('#findings-filter', 'shared-go-word'));
    await clickRow(page, 4);
    assert.equal(await walk('#previous-finding'), 'Report of forum 4', 'no other forum shares a GO word');
  });

  test('axe-core finds nothing with the table filtered by findings', async () => {
    await settled(page, () => page.select('#findings-filter', '*'));
    for (const scheme of ['light', 'dark']) {
      for (const [width, height] of [[1366, 768], [390, 844]]) {
        await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        await page.setViewport({ width, height });
        assert.deepEqual(await axeViolations(page), [], `${scheme}, ${width} px`);
      }
    }
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  });
});

describe('the search marks where it matched', () => {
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

  const search = (text) => settled(page, () => page.$eval('#forum-search', (input, value) => {
    input.value = value;
    input.dispatchEvent(new Event('input'));
  }, text));
  const marks = () => page.$$eval('#forum-table tbody tr.row', (rows) => rows.map((row) => [row.dataset.record,
    [...row.cells].map((cell) => [...cell.querySelectorAll('mark')].map((mark) => mark.textContent))]));

  test('each match in the table\'s cells is marked, capitals or not, and the cells read as before', async () => {
    const cases = [
      { text: 'caf', marked: { 1: [[], ['Caf'], ['CAF'], [], ['CAF'], []], 5: [[], ['Caf'], ['CAF'], [], [], []] } },
      { text: 'MÜNCHEN', marked: { 1: [[], ['München'], [], [], [], []] } },
      { text: 'n', cell: { record: '3', column: 1 } },
    ];
    const exported = JSON.parse(exporter(['-f', 'json', FILE], fixtures.eightBit).stdout);
    for (const { text, marked, cell } of cases) {
      await search(text);
      const shown = await marks();
      if (marked) {
        assert.deepEqual(Object.fromEntries(shown), marked, text);
      } else {
        const [, cells] = shown.find(([record]) => record === cell.record);
        const name = dosGlyphs(exported[Number(cell.record) - 1].ForumName);
        assert.ok(name.length > 40, 'a name that runs past its room');
        assert.equal(cells[cell.column].length, name.toLowerCase().split(text).length - 1,
                     `${text}: every match in forum ${cell.record}'s name`);
      }
    }
    await search('caf');
    const [name] = await page.$$eval('#forum-table tbody tr.row[data-record="1"] td:nth-child(2)', (cells) => cells.map((c) => c.textContent));
    assert.equal(name, 'Café München ╔═╗', 'the cell reads as before');
    await search('');
    assert.ok((await marks()).every(([, cells]) => cells.every((cell) => cell.length === 0)), 'no search, no marks');
  });

  test('axe-core finds nothing with matches marked', async () => {
    await search('caf');
    for (const scheme of ['light', 'dark']) {
      for (const [width, height] of [[1366, 768], [390, 844]]) {
        await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        await page.setViewport({ width, height });
        assert.deepEqual(await axeViolations(page), [], `${scheme}, ${width} px`);
      }
    }
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
    await search('');
  });
});

describe('the whole file\'s bytes', () => {
  let page;
  let problems;
  let bytes;
  before(async () => {
    ({ page, problems } = await openPage(browser, downloads));
    await openFile(page, fixtures.invalidSize);
    bytes = fs.readFileSync(fixtures.invalidSize);
  });
  after(async () => {
    assert.deepEqual(problems, [], 'the page raised no errors');
    await page.close();
  });

  // The screen shown once `place` says it: each line's offset, hex, note
  // and which of its bytes are marked left over.
  async function screen(place) {
    await page.waitForFunction((text) => document.getElementById('file-bytes-place').textContent.startsWith(text), {}, place);
    return page.$$eval('#file-lines .file-line', (lines) => lines.map((line) => ({
      offset: Number(line.querySelector('.offset').textContent.trim().split(/\s+/)[1]),
      hex: [...line.children[1].querySelectorAll('.byte')].map((b) => b.textContent).join(' '),
      note: line.querySelector('.note').textContent,
      leftOver: line.children[1].querySelectorAll('.byte.left-over').length,
    })));
  }
  const hexOf = (offset) => [...bytes.subarray(offset, Math.min(bytes.length, offset + 16))]
    .map((b) => b.toString(16).toUpperCase().padStart(2, '0')).join(' ');

  test('shows the file from its start, each record\'s first line named, as the file holds it', async () => {
    const lines = await screen('Bytes 0 to 511 of 1,380; the 100 bytes from 1280 on are left over');
    assert.equal(lines.length, 32);
    lines.forEach((line, i) => {
      assert.equal(line.offset, i * 16);
      assert.equal(line.hex, hexOf(i * 16));
    });
    assert.equal(lines[0].note, 'record 1');
  });

  test('goes to a record, to an offset, and to the end, where the bytes left over are marked', async () => {
    const cases = [
      { input: '#file-record', value: '2', place: 'Bytes 640 to 1151 of 1,380', first: 640, note: 'record 2' },
      { input: '#file-offset', value: '0x500', place: 'Bytes 880 to 1379 of 1,380', first: 880, note: '' },
      { input: '#file-offset', value: '100', place: 'Bytes 96 to 607 of 1,380', first: 96, note: '' },
    ];
    for (const { input, value, place, first, note } of cases) {
      await page.$eval(input, (field, text) => { field.value = text; }, value);
      await page.$eval(`${input}-go`, (button) => button.click());
      const lines = await screen(place);
      assert.equal(lines[0].offset, first, `${input} ${value}`);
      assert.equal(lines[0].hex, hexOf(first));
      assert.equal(lines[0].note, note);
    }
    await page.$eval('#file-end', (button) => button.click());
    const end = await screen('Bytes 880 to 1379 of 1,380');
    const last = end.filter((line) => line.offset >= 1280);
    assert.deepEqual(last.map((line) => line.leftOver), [16, 16, 16, 16, 16, 16, 4], 'the 100 bytes left over');
    assert.equal(end.find((line) => line.offset === 1280).note, 'left over');
    assert.equal(end.filter((line) => line.offset < 1280).reduce((n, line) => n + line.leftOver, 0), 0);
    assert.equal(last.at(-1).hex, hexOf(1376));
  });

  test('an offset or record the file lacks is said beside its input', async () => {
    const cases = [
      { input: '#file-offset', value: '1380', problem: 'Offset 1380 is past the file\'s end: it holds 1,380 bytes.' },
      { input: '#file-offset', value: 'ten', problem: 'An offset is a number, decimal or 0x hex.' },
      { input: '#file-record', value: '3', problem: 'A record is a number from 1 to 2.' },
      { input: '#file-record', value: '0', problem: 'A record is a number from 1 to 2.' },
    ];
    for (const { input, value, problem } of cases) {
      await page.$eval(input, (field, text) => { field.value = text; }, value);
      await page.$eval(`${input}-go`, (button) => button.click());
      const said = await page.$eval(input, (field) => ({
        invalid: field.getAttribute('aria-invalid'), problem: document.getElementById('file-bytes-problem').textContent,
      }));
      assert.deepEqual(said, { invalid: 'true', problem }, `${input} ${value}`);
    }
    await page.$eval('#file-record', (field) => { field.value = '1'; });
    await page.$eval('#file-record-go', (button) => button.click());
    await screen('Bytes 0 to 511');
    assert.equal(await page.$eval('#file-record', (field) => field.getAttribute('aria-invalid')), null);
  });

  test('axe-core finds nothing with the file\'s bytes shown', async () => {
    for (const scheme of ['light', 'dark']) {
      for (const [width, height] of [[1366, 768], [390, 844]]) {
        await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        await page.setViewport({ width, height });
        assert.deepEqual(await axeViolations(page), [], `${scheme}, ${width} px`);
      }
    }
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  });
});

describe('choosing the table\'s columns', () => {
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

  // Checks or clears the boxes named, inside the page.
  const choose = (boxes) => page.evaluate((wanted) => {
    document.querySelector('.column-chooser').open = true;
    for (const [label, checked] of Object.entries(wanted)) {
      const box = [...document.querySelectorAll('#column-choices label')].find((l) => l.textContent.trim() === label)
        .querySelector('input');
      box.checked = checked;
      box.dispatchEvent(new Event('change', { bubbles: true }));
    }
  }, boxes);
  const headings = () => page.$$eval('#forum-table thead th', (cells) => cells.map((c) => c.textContent));

  // What the lister's full report shows after `label` for each record.
  function listedValues(label) {
    const listing = lister([FILE], fixtures.eightBit).stdout;
    const prefix = `      ${label.padEnd(14)}: `;
    return Array.from({ length: 7 }, (_, i) => decode(reportOf(listing, i + 1), 'cp437').split('\r\n')
      .find((line) => line.startsWith(prefix)).slice(prefix.length));
  }

  test('every field can be a column, each showing what the report shows; the own columns can go', async () => {
    const boxes = await page.$$eval('#column-choices label', (labels) => labels.map((l) => l.textContent.trim()));
    const [exported] = JSON.parse(exporter(['-f', 'json', FILE], fixtures.eightBit).stdout);
    // The own columns (Srv:GO Word shows two fields) and every other field.
    assert.equal(boxes.length, Object.keys(exported).length - 1 - 1, boxes.join(', '));
    await choose({ 'Purge by': true, 'Read new': true, 'SAV File': true, Path: false });
    assert.deepEqual(await headings(), ['#', 'Forum name', 'Srv:GO Word', 'Inc', 'User Name', 'SAV File', 'Read new', 'Purge by']);
    const rows = await drawnRows(page);
    assert.equal(rows.length, 7);
    for (const [column, label] of [[5, 'SAV File'], [6, 'Read new'], [7, 'Purge by']]) {
      assert.deepEqual(rows.map((row) => row[column]), listedValues(label), label);
    }
    const widths = await page.$$eval('#forum-table colgroup col', (cols) => cols.map((col) => Number(col.style.getPropertyValue('--chars'))));
    assert.ok(widths.every((width) => width <= 36), `${widths}`);
    await choose({ 'Purge by': false, 'Read new': false, 'SAV File': false, Path: true });
    assert.deepEqual(await headings(), ['#', 'Forum name', 'Srv:GO Word', 'Inc', 'Path', 'User Name']);
  });

  test('another field\'s column does not sort, and says so; the own columns still do', async () => {
    await choose({ 'Purge count': true });
    const heading = 'th[data-column="field-PurgeCount"] button';
    assert.match(await page.$eval(heading, (b) => b.title), /sorts by its own columns only/);
    await page.$eval(heading, (b) => b.click());
    await page.$eval('#forum-table th[data-column="name"] button', (b) => b.click());
    await page.waitForFunction(() => document.getElementById('announce').textContent === 'Sorted by Forum name, ascending.');
    assert.deepEqual(await page.$$eval('#forum-table th[aria-sort]', (cells) => cells.map((c) => c.dataset.column)), ['name']);
    const rows = await drawnRows(page);
    assert.equal(rows[0].length, 7, 'the chosen column stays through the sort');
    await page.$eval('#forum-table th[data-column="number"] button', (b) => b.click());
    await page.waitForFunction(() => document.getElementById('announce').textContent === 'Sorted by #, ascending.');
    await choose({ 'Purge count': false });
  });

  test('axe-core finds nothing with the column boxes open and other fields shown', async () => {
    await choose({ 'Get names': true });
    for (const scheme of ['light', 'dark']) {
      for (const [width, height] of [[1366, 768], [390, 844]]) {
        await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        await page.setViewport({ width, height });
        assert.deepEqual(await axeViolations(page), [], `${scheme}, ${width} px`);
      }
    }
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  });
});
