// The page module's health queries against vintrell-export --check on the
// same file: the summary and every record's findings, as the page will
// show them. The module runs in node, with its WebAssembly handed in.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

function setting(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
}

// The web fixtures with run-on lengths, control bytes and no GO word, twice
// (every GO word shared), varied records with wrong flags and codes, and a
// file's worth of bytes left over.
function damagedFile(folder) {
  execFileSync(setting('VINTRELL_MAKE_FIXTURES'), [folder]);
  const varied = path.join(folder, 'varied.db');
  execFileSync(setting('VINTRELL_MAKE_BENCH_FILE'), [varied, '200', '1']);
  const eightBit = fs.readFileSync(path.join(folder, 'eight-bit.db'));
  const file = path.join(folder, 'damaged.db');
  fs.writeFileSync(file, Buffer.concat([eightBit, eightBit, fs.readFileSync(varied),
    fs.readFileSync(path.join(folder, 'invalid-size.db'))]));
  return file;
}

async function moduleWith(bytes) {
  const create = createRequire(import.meta.url)(setting('VINTRELL_MODULE_JS'));
  const m = await create({ wasmBinary: fs.readFileSync(setting('VINTRELL_MODULE_WASM')) });
  m.HEAPU8.set(bytes, m._vintrell_page_file_buffer(bytes.length));
  m._vintrell_page_file_arrived(bytes.length);
  const answer = () => JSON.parse(Buffer.from(m.HEAPU8.subarray(m._vintrell_page_answer_data(),
    m._vintrell_page_answer_data() + m._vintrell_page_answer_size())).toString());
  return {
    health() { m._vintrell_page_health(); return answer(); },
    // The same check `records` at a time, as the page's worker runs it.
    slicedHealth(records) {
      const check = m._vintrell_page_health_start();
      let slices = 1;
      while (!m._vintrell_page_health_step(check, records)) ++slices;
      m._vintrell_page_health_finish(check);
      return { slices, health: answer() };
    },
    // Only the first `size` bytes have arrived.
    arrived(size) { m._vintrell_page_file_arrived(size); },
    recordHealth(index) { m._vintrell_page_record_health(index); return answer(); },
  };
}

test('the module says of a file what --check says', async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vintrell-module-'));
  try {
    const file = damagedFile(folder);
    const run = spawnSync(setting('VINTRELL_EXPORTER'), ['--check', '-f', 'jsonl', file],
      { encoding: 'utf8', maxBuffer: 1 << 28 });
    assert.equal(run.status, 6, run.stderr);
    const lines = run.stdout.trimEnd().split('\n').map((line) => JSON.parse(line));
    const summary = lines.pop();
    const page = await moduleWith(fs.readFileSync(file));

    const health = page.health();
    assert.equal(health.records, summary.Records);
    assert.equal(health.recordsWithFindings, summary.RecordsWithFindings);
    assert.equal(health.recordsWithBrokenStructure, summary.RecordsWithBrokenStructure);
    assert.equal(health.looksLikeForumFile, summary.LooksLikeForumFile);
    assert.equal(health.findings, summary.Findings);
    assert.deepEqual(health.byKind, summary.ByKind);
    const said = (finding) => ({ kind: finding.Kind, field: finding.Field, offset: finding.Offset,
      detail: finding.Detail });
    const shown = ({ kind, field, offset, detail }) => ({ kind, field, offset, detail });
    assert.deepEqual(health.fileFindings.map(shown),
      lines.filter((line) => line.Record === null).map(said));
    assert.deepEqual(health.fileFindings.map((finding) => finding.size), [100]);
    for (const records of [1, 7, summary.Records]) {
      const sliced = page.slicedHealth(records);
      assert.equal(sliced.slices, Math.max(1, Math.ceil(summary.Records / records)), `slices of ${records}`);
      assert.deepEqual(sliced.health, health, `checked ${records} records at a time`);
    }

    // Every record, those without findings too, and one past the last.
    const kinds = new Set();
    for (let index = 0; index <= summary.Records; ++index) {
      const findings = page.recordHealth(index);
      for (const finding of findings) {
        kinds.add(finding.kind);
        assert.ok(finding.size >= 1 && finding.offset + finding.size <= 640, JSON.stringify(finding));
      }
      assert.deepEqual(findings.map(shown),
        lines.filter((line) => line.Record === index + 1).map(said), `record ${index + 1}`);
    }
    // A file of another kind, read as records, is said to be one.
    const picture = await moduleWith(Buffer.alloc(3 * 640, 0xff));
    assert.equal(picture.health().recordsWithBrokenStructure, 3);
    assert.equal(picture.health().looksLikeForumFile, false);
    // While the file is still arriving, the queries read only what is in.
    const later = lines.find((line) => line.Record > 3).Record;
    page.arrived(3 * 640 + 5);
    assert.equal(page.health().records, 3);
    assert.deepEqual(page.recordHealth(later - 1), [], `record ${later}, not yet in, has no findings`);
    // The fixture gives most kinds: a comparison of few would prove little.
    for (const kind of ['length-past-room', 'flag-value', 'unknown-code', 'control-byte',
      'empty-go-word', 'shared-go-word', 'blank-in-go-word']) {
      assert.ok(kinds.has(kind), kind);
    }
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
