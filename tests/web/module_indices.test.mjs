// Every entry point of the page's module that takes a record index checks
// it: past the last record, far past it, and -1 (which the module takes as
// its largest index), each gets the answer of no record and reads no
// memory past the file, and so does a record the file has but that has not
// arrived yet. The module runs in node, with its WebAssembly handed in.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { test } from 'node:test';

function setting(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
}

const RECORD = 640;

async function module() {
  const create = createRequire(import.meta.url)(setting('VINTRELL_MODULE_JS'));
  return create({ wasmBinary: fs.readFileSync(setting('VINTRELL_MODULE_WASM')) });
}

// Three records of letters, each its own, with a length byte to every text.
function threeRecords() {
  const bytes = new Uint8Array(3 * RECORD);
  for (let i = 0; i < bytes.length; ++i) bytes[i] = i % RECORD === 1 ? 10 : 0x41 + ((i + Math.floor(i / RECORD)) % 26);
  return bytes;
}

test('every entry point that takes a record index checks it', async () => {
  const m = await module();
  const file = threeRecords();
  const buffer = m._vintrell_page_file_buffer(file.length);
  assert.notEqual(buffer, 0);
  m.HEAPU8.set(file, buffer);
  m._vintrell_page_file_arrived(file.length);
  const answer = () => Buffer.from(m.HEAPU8.subarray(m._vintrell_page_answer_data(),
    m._vintrell_page_answer_data() + m._vintrell_page_answer_size()));
  const withRecords = (records, use) => {
    const list = m._malloc(4 * Math.max(1, records.length));
    records.forEach((record, i) => { m.HEAPU32[list / 4 + i] = record >>> 0; });
    try {
      return use(list, records.length);
    } finally {
      m._free(list);
    }
  };
  // The report's lines, each after its length in two bytes (low byte first).
  const reportLines = (bytes) => {
    const lines = [];
    for (let at = 0; at < bytes.length;) {
      assert.ok(at + 2 <= bytes.length, 'a line\'s length is whole');
      const length = bytes[at] | (bytes[at + 1] << 8);
      assert.ok(at + 2 + length <= bytes.length, 'a line is as long as its length says');
      lines.push(bytes.subarray(at + 2, at + 2 + length).toString('latin1'));
      at += 2 + length;
    }
    return lines;
  };
  const asks = {
    report: (index) => { m._vintrell_page_report(index); return reportLines(answer()); },
    reading: (index) => { m._vintrell_page_record_reading(index); return JSON.parse(answer()); },
    health: (index) => { m._vintrell_page_record_health(index); return JSON.parse(answer()); },
    row: (index) => withRecords([index], (list, count) => { m._vintrell_page_rows(list, count, 0); return [...answer()]; }),
    search: (index) => {
      const needle = m._malloc(2);
      const fold = m._malloc(256);
      m.HEAPU8[needle] = 0x41;
      m.HEAPU8[needle + 1] = 0;
      for (let byte = 0; byte < 256; ++byte) m.HEAPU8[fold + byte] = byte;
      m._vintrell_page_search_part(needle, fold, index, index + 2);
      m._free(needle);
      m._free(fold);
      return [...answer()];
    },
    widths: (index) => { m._vintrell_page_column_widths(index, index + 2); return [...answer()]; },
    sortTexts: (index) => { m._vintrell_page_sort_texts(1, index, index + 2, 0); return [...answer()]; },
  };
  // The table's columns, as the module gives the page them: a row holds
  // two bytes of length for each.
  m._vintrell_page_tables();
  const columns = JSON.parse(answer()).columns.length;
  const noRecord = {
    report: [], reading: [], health: [], row: new Array(2 * columns).fill(0), search: [],
    widths: new Array(columns).fill(0), sortTexts: [],
  };

  // The last record answers, as the programs read it.
  assert.equal(asks.report(2).length, 38, 'the 38 lines of the last record');
  assert.ok(asks.reading(2).length > 30, 'every field of the last record');
  assert.ok(asks.row(2).slice(0, 2 * columns).some((length) => length > 0), 'the last record\'s row');
  assert.deepEqual(asks.search(2), [1], 'the last record searched');
  assert.equal(asks.sortTexts(2).length > 2, true, 'the last record\'s sort text');

  const past = [3, 4, 1000, 2 ** 31 - 1, 2 ** 31, 2 ** 32 - 2, 2 ** 32 - 1, -1];
  for (const [name, ask] of Object.entries(asks)) {
    for (const index of past) assert.deepEqual(ask(index), noRecord[name], `${name}(${index})`);
  }
  // The rows of a list with records in and records past them, together.
  withRecords([0, 2 ** 31, 1], (list, count) => {
    m._vintrell_page_rows(list, count, 0);
    const row = 2 * columns;
    const lengths = [...answer().subarray(0, 3 * row)];
    assert.deepEqual(lengths.slice(row, 2 * row), new Array(row).fill(0), 'a record past the last among others');
    assert.ok(lengths.slice(0, row).some((length) => length > 0) && lengths.slice(2 * row).some((length) => length > 0));
  });

  // A record the file has but that has not arrived is not in yet.
  m._vintrell_page_file_arrived(RECORD + 5);
  for (const [name, ask] of Object.entries(asks)) assert.deepEqual(ask(1), noRecord[name], `${name}(1) before it arrived`);
  assert.equal(asks.report(0).length, 38, 'the record in answers');

  // Room for a file the memory cannot hold is refused, not a trap.
  assert.equal(m._vintrell_page_file_buffer(2 ** 32 - 16), 0);
  assert.equal(m._vintrell_page_record_count(), 0);
  for (const [name, ask] of Object.entries(asks)) assert.deepEqual(ask(0), noRecord[name], `${name}(0) with no file`);
});
