// The forum report's Edit mode: what the page saves after an edit is what
// vintrell-import makes of the same edit to the exporter's JSON Lines, and
// a value the import refuses is said beside its field, in the import's
// words.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  FILE, axeViolations, chooseRow, counted, exporter, launchBrowser, makeFixtures, openFile, openPage,
} from './harness.mjs';

const importer = process.env.VINTRELL_IMPORTER;
if (!importer) throw new Error('VINTRELL_IMPORTER is not set: run the browser tests through ctest');

let browser;
let userDataDir;
let fixtures;
let downloads;

before(async () => {
  fixtures = makeFixtures();
  downloads = fs.mkdtempSync(path.join(fixtures.folder, 'downloads-'));
  ({ browser, userDataDir } = await launchBrowser());
});

after(async () => {
  await browser?.close();
  for (const folder of [fixtures?.folder, userDataDir]) if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

// The example open with forum `number`'s Edit mode shown, opened from the
// keyboard.
async function editing(number) {
  const { page, problems } = await openPage(browser, downloads);
  await openFile(page, fixtures.example);
  await chooseRow(page, number);
  await page.evaluate(() => { document.body.dataset.edit = 'waiting'; });
  await page.focus('#edit-toggle');
  await page.keyboard.press('Enter');
  await editShown(page);
  return { page, problems };
}

async function editShown(page) {
  await page.waitForFunction(() => document.body.dataset.edit === 'shown', { timeout: 120000 });
}

// Sets field `name`'s value in the form as a person would, and waits for
// the import's answer.
async function setField(page, name, value) {
  await page.evaluate(() => { document.body.dataset.edit = 'waiting'; });
  await page.$eval(`#edit-form [data-field="${name}"]`, (input, given) => {
    if (input.type === 'checkbox') {
      if (input.checked !== given) input.click();
      return;
    }
    input.value = given;
    input.dispatchEvent(new Event(input.tagName === 'SELECT' ? 'change' : 'input', { bubbles: true }));
  }, value);
  await editShown(page);
}

// The field's state: its value, whether marked invalid, and what is said.
function fieldState(page, name) {
  return page.$eval(`#edit-form [data-field="${name}"]`, (input) => ({
    value: input.type === 'checkbox' ? input.checked : input.value,
    invalid: input.getAttribute('aria-invalid') === 'true',
    said: document.getElementById(input.getAttribute('aria-describedby')).textContent,
  }));
}

// Clicks Save as FORUMS.DB and gives the downloaded file's name and bytes,
// once the browser says the download is complete.
async function saveEdited(page) {
  const session = await page.createCDPSession();
  const folder = fs.mkdtempSync(path.join(downloads, 'edited-'));
  await session.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: folder, eventsEnabled: true });
  let suggested = null;
  session.on('Browser.downloadWillBegin', (event) => { suggested = event.suggestedFilename; });
  const done = new Promise((resolve, reject) => {
    session.on('Browser.downloadProgress', (event) => {
      if (event.state === 'completed') resolve(event.guid);
      if (event.state === 'canceled') reject(new Error('the download was cancelled'));
    });
  });
  await page.$eval('#edit-save', (button) => button.click());
  const guid = await done;
  return { name: suggested, bytes: fs.readFileSync(path.join(folder, guid)) };
}

// What vintrell-import makes of record `number` of `file` edited by
// `edit` (a function changing the exporter's object of the record), the
// other records as exported, all with Raw.
function importedEdit(file, number, edit) {
  const lines = exporter(['-f', 'jsonl', '--raw', FILE], file).stdout.toString('utf8').trim().split('\n');
  const rows = lines.map((line) => JSON.parse(line));
  edit(rows[number - 1]);
  const folder = fs.mkdtempSync(path.join(fixtures.folder, 'imported-'));
  const input = path.join(folder, 'edited.jsonl');
  fs.writeFileSync(input, rows.map((row) => JSON.stringify(row)).join('\n') + '\n');
  const output = path.join(folder, 'FORUMS.DB');
  const run = spawnSync(importer, ['-f', 'jsonl', '-o', output, input]);
  return { status: run.status, stderr: run.stderr.toString('utf8'), bytes: run.status === 0 ? fs.readFileSync(output) : null, input };
}

describe('the Edit mode', () => {
  test('saves what vintrell-import makes of the same edit, byte for byte', async () => {
    const { page, problems } = await editing(2);
    assert.equal(await page.evaluate(() => document.activeElement.dataset.field), 'ForumName',
                 'the Edit button takes the focus to the first field');
    const form = await page.$$eval('#edit-form [data-field]', (inputs) => inputs.map((input) => ({
      name: input.dataset.field, kind: input.type === 'checkbox' ? 'flag' : input.tagName === 'SELECT' ? 'mode' : 'text',
      value: input.type === 'checkbox' ? input.checked : input.value,
      names: input.tagName === 'SELECT' ? [...input.options].map((o) => o.value) : null,
    })));
    const flag = form.find((field) => field.kind === 'flag');
    const mode = form.find((field) => field.kind === 'mode');
    const newMode = mode.names.find((name) => name !== mode.value);
    assert.equal(await page.$eval('#edit-save', (button) => button.disabled), true, 'nothing to save before an edit');
    const newPath = 'D:\\MOVED\\DBASE\\FILES';
    await setField(page, 'Path', newPath);
    await setField(page, flag.name, !flag.value);
    await setField(page, mode.name, newMode);
    for (const name of ['Path', flag.name, mode.name]) assert.equal((await fieldState(page, name)).invalid, false, name);

    const saved = await saveEdited(page);
    const imported = importedEdit(fixtures.example, 2, (row) => {
      row.Path = newPath;
      row[flag.name] = !flag.value;
      row[mode.name].Text = newMode;
    });
    assert.equal(imported.status, 0, imported.stderr);
    assert.equal(saved.name, 'FORUMS.DB');
    assert.equal(await page.$eval('#edit-status', (status) => status.textContent),
                 `Download started: FORUMS.DB (${counted(saved.bytes.length)} bytes, 1 forum edited).`);
    assert.ok(saved.bytes.equals(imported.bytes), 'the saved file is the import of the same edit');
    // The edit is there, and only in forum 2.
    const original = fs.readFileSync(fixtures.example);
    assert.equal(saved.bytes.length, original.length);
    assert.ok(saved.bytes.subarray(0, 640).equals(original.subarray(0, 640)));
    assert.ok(saved.bytes.subarray(1280).equals(original.subarray(1280)));
    assert.ok(!saved.bytes.subarray(640, 1280).equals(original.subarray(640, 1280)));
    const edited = JSON.parse(exporter(['-f', 'json', FILE], imported.input.replace('edited.jsonl', 'FORUMS.DB')).stdout)[1];
    assert.deepEqual([edited.Path, edited[flag.name], edited[mode.name].Text], [newPath, !flag.value, newMode]);
    assert.ok(fs.readFileSync(fixtures.example).equals(original), 'the opened file is not changed');
    assert.deepEqual(problems, []);
    await page.close();
  });

  // Each value the import refuses, as the form and the import's JSON Lines
  // row give it.
  const refused = [
    { what: 'a text longer than its room', field: 'Path', value: 'X'.repeat(81) },
    { what: 'a character the code page lacks', field: 'UserName', value: 'Euro €' },
  ];
  test('says a refused value beside its field in the import\'s words, and saves nothing', async () => {
    const { page, problems } = await editing(1);
    for (const { what, field, value } of refused) {
      const imported = importedEdit(fixtures.example, 1, (row) => { row[field] = value; });
      assert.equal(imported.status, 3, what);
      const message = /: row 1 \(Record 1\): (.*)$/m.exec(imported.stderr)?.[1];
      assert.ok(message, `${what}: ${imported.stderr}`);
      const before = await fieldState(page, field);
      await setField(page, field, value);
      assert.deepEqual(await fieldState(page, field), { value, invalid: true, said: message }, what);
      assert.equal(await page.$eval('#edit-save', (button) => button.disabled), true, what);
      assert.deepEqual(await axeViolations(page), [], what);
      await setField(page, field, before.value);
      assert.deepEqual(await fieldState(page, field), before, `${what}: taken back`);
    }
    assert.deepEqual(problems, []);
    await page.close();
  });
});
