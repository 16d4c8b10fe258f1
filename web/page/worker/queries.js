// The queries on the opened file: one module instance holds the file's only
// copy, read in from the user's disk, and answers the table's rows, the
// lister's selection, searches, one record's report and how its fields are
// read, and the health check's findings. It never runs main.

const utf8 = new TextDecoder('utf-8', {ignoreBOM: true});
// The file is read in slices of the File, several asked for at once: the
// worker answers the page's messages while each is on its way, which a
// stream that the browser fills faster than it is read never lets it do.
const READ_SLICE = 16 << 20;
const SLICES_ON_THE_WAY = 4;
// Enough records for the first screens of rows, shown before the rest are in.
const FIRST_RECORDS = 2000;
// How long one slice of the health check runs before the worker answers
// what waits, in ms, and the records it checks at a time.
const HEALTH_SLICE_MS = 40;
const HEALTH_STEP = 5000;
// Records searched between two pauses, in which a Cancel is heard.
const SEARCH_STEP = 16384;

class ForumFileQueries {
  constructor(instance, buffer, size) {
    this.m = instance;
    this.buffer = buffer;
    this.size = size;
    // The longest text of each of the table's columns, in characters.
    this.widths = TABLE_COLUMNS.map(() => 0);
  }

  // Starts reading `file` into the instance, a slice at a time, and
  // measures the table's columns on the way. `onFirstRecords` is told once
  // FIRST_RECORDS records (or the whole file) are in, which the queries
  // answer on while the rest arrive; `onProgress` how far the reading got.
  // The promise settles once the whole file is in; it fails with
  // FILE_CHANGED when the file on disk is no longer the one chosen. The
  // page cancels an open by ending the worker.
  static async open(file, {onFirstRecords, onProgress}) {
    const instance = await newInstance();
    const buffer = instance._vintrell_page_file_buffer(file.size);
    if (!buffer)
      throw new Error(`there is not enough memory for ${file.name} (${file.size} bytes)`);
    const queries = new ForumFileQueries(instance, buffer, file.size);
    const firstSlice = Math.min(file.size, FIRST_RECORDS * RECORD_SIZE);
    const onTheWay = [];
    let asked = 0;
    // Asks for the slices that may be read next, as far as the hold lets.
    const ask = (limit) => {
      while (onTheWay.length < SLICES_ON_THE_WAY && asked < Math.min(file.size, limit)) {
        const end = Math.min(file.size, limit, asked === 0 ? firstSlice : asked + READ_SLICE);
        const bytes = file.slice(asked, end).arrayBuffer();
        // Awaited in turn; those still on the way when one fails are dropped.
        bytes.catch(() => {});
        onTheWay.push({at: asked, size: end - asked, bytes});
        asked = end;
      }
    };
    let at = 0;
    let told = false;
    try {
      while (at < file.size) {
        if (onTheWay.length === 0) ask(await allowedPast('reading', at));
        const slice = onTheWay.shift();
        const bytes = new Uint8Array(await slice.bytes);
        ask(holds.limits.reading);
        instance.HEAPU8.set(bytes, queries.buffer + slice.at);
        const measured = Math.floor(at / RECORD_SIZE);
        at = slice.at + bytes.length;
        const records = Math.floor(at / RECORD_SIZE);
        instance._vintrell_page_file_arrived(at);
        queries.measureColumns(measured, records);
        onProgress(at, file.size);
        if (!told && (records >= FIRST_RECORDS || at === file.size)) {
          told = true;
          onFirstRecords(queries);
        }
        // A file that shrank meanwhile ends short of its size.
        if (bytes.length < slice.size) break;
      }
    } catch (error) {
      // The browser reads a File as it was chosen, and refuses once it changed.
      throw error?.name === 'NotReadableError' ? FILE_CHANGED : error;
    }
    if (!told) onFirstRecords(queries);
    return queries;
  }

  get recordCount() {
    return this.m._vintrell_page_record_count();
  }

  answer() {
    const data = this.m._vintrell_page_answer_data();
    return this.m.HEAPU8.slice(data, data + this.m._vintrell_page_answer_size());
  }

  // Copies `bytes` (a string of one character per byte, or a Uint8Array)
  // into the instance, NUL-ended, for the length of `use`.
  withBytes(bytes, use) {
    const length = bytes.length;
    const at = this.m._malloc(length + 1);
    for (let i = 0; i < length; ++i)
      this.m.HEAPU8[at + i] = typeof bytes === 'string' ? bytes.charCodeAt(i) : bytes[i];
    this.m.HEAPU8[at + length] = 0;
    try {
      return use(at);
    } finally {
      this.m._free(at);
    }
  }

  // The 256 characters of a code page, indexed by byte.
  codePage(page) {
    this.m._vintrell_page_code_page(page);
    return utf8.decode(this.answer());
  }

  measureColumns(first, last) {
    this.m._vintrell_page_column_widths(first, last);
    this.answer().forEach((width, c) => {
      this.widths[c] = Math.max(this.widths[c], width);
    });
  }

  // The table's texts for `records` (record indices), uncut and decoded: per
  // record, a text for each of the table's own columns.
  rows(records, page) {
    const list = this.m._malloc(Math.max(4, records.length * 4));
    this.m.HEAPU32.set(records, list / 4);
    this.m._vintrell_page_rows(list, records.length, page);
    this.m._free(list);
    const answer = this.answer();
    const columns = TABLE_COLUMNS.length;
    const lengths = answer.subarray(0, records.length * columns * 2);
    // Each source byte decodes to one UTF-16 unit, so the lengths cut the text.
    const text = utf8.decode(answer.subarray(lengths.length));
    const rows = new Array(records.length);
    let at = 0;
    for (let i = 0; i < records.length; ++i) {
      const row = new Array(columns);
      for (let c = 0; c < columns; ++c) {
        const length = lengths[2 * (i * columns + c)] | (lengths[2 * (i * columns + c) + 1] << 8);
        row[c] = text.substr(at, length);
        at += length;
      }
      rows[i] = row;
    }
    return rows;
  }

  // The lister's selection for a forum list (bytes, one character each):
  // { selection }, one byte per record, 1 when selected; or { problem }, what
  // the lister stops with on the list instead.
  select(list) {
    const stops =
        this.withBytes('for=' + list, (parameter) => this.m._vintrell_page_select(parameter));
    return stops ? {problem: utf8.decode(this.answer())} : {selection: this.answer()};
  }

  // Which records hold `needle` (bytes, folded with `fold`) in any text: one
  // byte per record, 1 when found. It searches SEARCH_STEP records at a
  // time, pauses between them and gives up (STOPPED) when `stop` says so.
  async search(needle, fold, stop) {
    const count = this.recordCount;
    const found = new Uint8Array(count);
    for (let first = 0; first < count; first += SEARCH_STEP) {
      const last = Math.min(count, first + SEARCH_STEP);
      this.withBytes(needle, (at) => this.withBytes(fold, (table) => {
        this.m._vintrell_page_search_part(at, table, first, last);
        found.set(this.answer(), first);
      }));
      if (last < count) {
        await pauseIn('searching');
        if (stop()) throw STOPPED;
      }
    }
    return found;
  }

  // Every record, ordered by the key of its column `column` text made with
  // `ranks` (a rank per byte): { order, hashes }, the record indices and,
  // record by record, a hash of its key.
  keyOrder(column, ranks) {
    const count = this.recordCount;
    this.withBytes(ranks, (at) => this.m._vintrell_page_key_order(column, at));
    const {buffer} = this.answer();
    return {
      order: new Int32Array(buffer, 0, count),
      hashes: new Uint32Array(buffer, 4 * count, count)
    };
  }

  // The 38 lines the lister prints for the record, each as raw bytes
  // without its line end (a text may hold CR LF of its own).
  report(index) {
    this.m._vintrell_page_report(index);
    const answer = this.answer();
    const lines = [];
    for (let at = 0; at + 2 <= answer.length;) {
      const length = answer[at] | (answer[at + 1] << 8);
      lines.push(answer.subarray(at + 2, at + 2 + length));
      at += 2 + length;
    }
    return lines;
  }

  // Every field of the record: its place and the bytes read for its value.
  reading(index) {
    this.m._vintrell_page_record_reading(index);
    return JSON.parse(utf8.decode(this.answer()));
  }

  // The file's health as vintrell-export --check finds it: records checked,
  // records with findings, findings in all and by kind, and the file's own.
  // It takes seconds on a large file, so it runs in slices, lets the
  // worker answer the table between them and says how far it got
  // (`onProgress`, a fraction). Cancelled (`cancellation`), even while a
  // test holds it, it gives up with STOPPED.
  async health(cancellation, onProgress) {
    const count = this.recordCount;
    const check = this.m._vintrell_page_health_start();
    let checked = 0;
    try {
      for (;;) {
        await Promise.race([allowedPast('health', checked), cancellation.heard]);
        if (cancellation.cancelled) throw STOPPED;
        const started = performance.now();
        let done = false;
        while (!done && holds.limits.health > checked &&
               performance.now() - started < HEALTH_SLICE_MS) {
          const step = Math.min(HEALTH_STEP, holds.limits.health - checked);
          done = this.m._vintrell_page_health_step(check, step) !== 0;
          checked += step;
        }
        if (done) break;
        onProgress(Math.min(1, checked / count));
        await pause();
      }
    } catch (error) {
      this.m._vintrell_page_health_drop(check);
      throw error;
    }
    this.m._vintrell_page_health_finish(check);
    return JSON.parse(utf8.decode(this.answer()));
  }

  // The record's findings, each with its kind, field (null where no field
  // reads), the offset and size of its bytes, and what was found.
  recordHealth(index) {
    this.m._vintrell_page_record_health(index);
    return JSON.parse(utf8.decode(this.answer()));
  }

  // The record's 640 bytes; none for a record not in.
  recordBytes(index) {
    if (!(index >= 0 && index < this.recordCount)) return new Uint8Array(0);
    const start = this.buffer + index * RECORD_SIZE;
    return this.m.HEAPU8.slice(start, start + RECORD_SIZE);
  }
}
