// What a person sees and reads on the page: the texts' glyphs in the
// reports, the layout at a laptop's and a phone's size, the colours' contrast
// and the keyboard's ways through the page.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  FILE, axeViolations, chooseRow, decode, drawnRows, launchBrowser, lister, makeFixtures, openFile, openPage,
  reportOf, setCodePage, settings,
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
    await chooseRow(page, 1);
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
    await page.click('#copy-report');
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
    await chooseRow(page, 2);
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
    await chooseRow(page, 1);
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
