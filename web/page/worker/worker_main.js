// The worker's side of the page: one worker per opened file holds its only
// copy and answers the table and the reports; the lister's lines and every
// save run in workers of their own, which the page ends to cancel them, so
// that the table answers while they run. The messages are protocol.js's.

const state = {
  file: null,
  queries: null,
  reading: null,    // settles once the whole file is in
  onReading: null,  // told how far the reading got
  codePage: 0,
  chars: '',
  selectionKey: null,
  selection: null,         // the lister's choice for a forum list
  forumListProblem: null,  // what the lister stops with on it
  findingKinds: null,
  findingMasks: null,  // each record's kinds of finding, a bit each
  searchKey: null,
  found: null,  // the records a search finds
  orderKey: null,
  order: null,  // all records in the table's sort order
  ascendingKey: null,
  ascending: null,  // a text column's ascending order, kept for descending
  ticket: 0,        // the latest view asked for
  shownTicket: -1,
  shown: new Int32Array(0),
};

// What a search compares: each byte as the code page's character folded to
// lower case, where the code page has that character.
function foldTable(chars) {
  const byteOf = new Map();
  for (let byte = 255; byte >= 0; --byte) byteOf.set(chars[byte], byte);
  const fold = new Uint8Array(256);
  for (let byte = 0; byte < 256; ++byte) fold[byte] = byteOf.get(chars[byte].toLowerCase()) ?? byte;
  return fold;
}

// One column's text for every record, as the table shows it.
async function columnTexts(column, count, stop, onProgress) {
  const texts = new Array(count);
  const step = 100000;
  for (let first = 0; first < count; first += step) {
    const last = Math.min(count, first + step);
    state.queries.m._vintrell_page_sort_texts(column, first, last, state.codePage);
    const answer = state.queries.answer();
    const lengths = answer.subarray(0, 2 * (last - first));
    // Each source byte decodes to one UTF-16 unit, so the lengths cut the text.
    const text = utf8.decode(answer.subarray(lengths.length));
    let at = 0;
    for (let i = 0; i < last - first; ++i) {
      const length = lengths[2 * i] | (lengths[2 * i + 1] << 8);
      texts[first + i] = text.substr(at, length);
      at += length;
    }
    onProgress(last / count);
    await pauseIn('sorting');
    if (stop()) throw STOPPED;
  }
  return texts;
}

// All records in the order `sort` asks: a text column's ascending order is
// kept, so that the other way round needs no sort.
async function tableOrder(sort, count, stop, progress) {
  if (TABLE_COLUMNS[sort.column].numeric) return recordOrder(count, sort.descending);
  const ascendingKey = `${count} ${sort.column} ${state.codePage}`;
  if (ascendingKey !== state.ascendingKey) {
    const texts = await columnTexts(sort.column, count, stop, (f) => progress({fraction: f / 4}));
    const keyed = state.queries.keyOrder(sort.column, firstLevelRanks(state.chars));
    state.ascending = await ascendingOrder(
        count, texts, keyed, {stop, onProgress: (f) => progress({fraction: 0.25 + (3 * f) / 4})});
    state.ascendingKey = ascendingKey;
  }
  return sort.descending ? descendingOrder(state.ascending) : state.ascending.order;
}

// The bits of `kind` in the records' finding masks: '' for no filter
// (null), '*' for any kind, else the kind's bit (0 for a kind not found).
function findingBits(kind) {
  if (!kind || !state.findingMasks) return null;
  if (kind === '*') return 0xffff;
  const bit = state.findingKinds.indexOf(kind);
  return bit < 0 ? 0 : 1 << bit;
}

const OPS = {
  // Answers once the first records are in, and reads on meanwhile; `whole`
  // answers once the rest are in. Until then every query answers on the
  // records in so far.
  async[CALL.open]({file, codePage, holds: held}) {
    setHolds(held);
    state.file = file;
    let firstIn;
    const first = new Promise((resolve) => {
      firstIn = resolve;
    });
    state.reading = ForumFileQueries.open(file, {
      onFirstRecords: (queries) => firstIn(queries),
      onProgress: (done, total) => state.onReading?.({done, total}),
    });
    // A failure before the first records fails this call, after them `whole`.
    state.reading.catch(() => {});
    state.queries = await Promise.race([first, state.reading]);
    state.codePage = codePage;
    state.chars = state.queries.codePage(codePage);
    return {
      count: state.queries.recordCount,
      widths: [...state.queries.widths],
      chars: state.chars,
      whole: state.queries.recordCount === Math.floor(file.size / RECORD_SIZE)
    };
  },

  // Once the whole file is in: its record count and the columns' widths.
  async[CALL.whole](args, {progress}) {
    state.onReading = progress;
    await state.reading;
    state.onReading = null;
    return {count: state.queries.recordCount, widths: state.queries.widths};
  },

  [CALL.setCodePage]({codePage}) {
    state.codePage = codePage;
    state.chars = state.queries.codePage(codePage);
    return {chars: state.chars};
  },

  // The rows the table shows: the lister's selection for `forumList` (bytes,
  // or null for every forum), the records `search` finds (bytes, or null;
  // none when `findsNothing`, a text the code page cannot hold), those with
  // findings of `findingKind` when given (as findingBits takes it), in the
  // order `sort` asks. Says how many, of how many records (those in so far,
  // while the file is read in), and where `activeRecord` is.
  async[CALL.view](
      {ticket, forumList, search, findsNothing, findingKind = '', sort, activeRecord},
      {progress, cancellation}) {
    state.ticket = ticket;
    const {queries} = state;
    const count = queries.recordCount;
    const stop = () => cancellation.cancelled || state.ticket !== ticket;
    // Each answer is kept for the records it was made on: the first views
    // of a file are made on its first records.
    const selectionKey = JSON.stringify([count, forumList]);
    if (selectionKey !== state.selectionKey) {
      // A list the lister stops on lists no forum.
      const {selection = new Uint8Array(count), problem = null} =
          forumList === null ? {selection: null} : queries.select(forumList);
      state.selection = selection;
      state.forumListProblem = problem;
      state.selectionKey = selectionKey;
    }
    const searchKey = JSON.stringify(
        [count,
         findsNothing        ? 'nothing' :
             search === null ? null :
                               `${state.codePage} ${search}`]);
    if (searchKey !== state.searchKey) {
      const fold = foldTable(state.chars);
      const needle = String.fromCharCode(...[...(search ?? '')].map((c) => fold[c.charCodeAt(0)]));
      state.found = findsNothing ? new Uint8Array(count) :
          search === null        ? null :
                                   await queries.search(needle, fold, stop);
      state.searchKey = searchKey;
    }
    // The number's order is the same in every code page.
    const byText = !TABLE_COLUMNS[sort.column].numeric;
    const orderKey = `${count} ${sort.column} ${sort.descending} ${byText ? state.codePage : ''}`;
    if (orderKey !== state.orderKey) {
      state.order = await tableOrder(sort, count, stop, progress);
      state.orderKey = orderKey;
    }
    const {order, selection, found} = state;
    const findings = findingBits(findingKind);
    const masks = state.findingMasks;
    const shown = new Int32Array(count);
    let n = 0;
    for (let i = 0; i < count; ++i) {
      const record = order[i];
      if ((!selection || selection[record]) && (!found || found[record]) &&
          (findings === null || masks[record] & findings)) {
        shown[n++] = record;
      }
    }
    state.shown = shown.slice(0, n);
    state.shownTicket = ticket;
    return {
      count: n,
      records: count,
      activePosition: activeRecord >= 0 ? state.shown.indexOf(activeRecord) : -1,
      forumListProblem: state.forumListProblem,
    };
  },

  // Which kinds of finding each record has, as vintrell-export --check
  // finds them: `kinds` in the order first found, and per record a bit for
  // each kind it has. The check runs in a worker of its own.
  async[CALL.findingKinds]({file, records}) {
    const kinds = [];
    const masks = new Uint16Array(records);
    const decoder = new TextDecoder();
    let rest = '';
    const take = (line) => {
      if (line === '') return;
      const {Record: record, Kind: kind} = JSON.parse(line);
      if (!Number.isInteger(record) || record < 1 || record > records) return;
      if (!kinds.includes(kind)) kinds.push(kind);
      masks[record - 1] |= 1 << kinds.indexOf(kind);
    };
    await runProgram(PROGRAM.exporter, ['--check', '-f', 'jsonl', FILE], file, (bytes) => {
      const lines = (rest + decoder.decode(bytes, {stream: true})).split('\n');
      rest = lines.pop();
      lines.forEach(take);
      return false;
    });
    take(rest);
    return {kinds, masks};
  },

  // Keeps what findingKinds found, for the views and the walk through them.
  [CALL.setFindingKinds]({kinds, masks}) {
    state.findingKinds = kinds;
    state.findingMasks = masks;
  },

  // The position in the latest view of the next forum after `record` (or
  // before it, `step` -1) with findings of `findingKind`, and its record;
  // position -1 when there is none.
  [CALL.nextWithFindings]({record, step, findingKind}) {
    const {shown, findingMasks: masks} = state;
    const findings = findingBits(findingKind || '*');
    const from = shown.indexOf(record);
    const start = from >= 0 ? from + step : step > 0 ? 0 : shown.length - 1;
    for (let position = start; position >= 0 && position < shown.length; position += step) {
      if (masks[shown[position]] & findings) return {position, record: shown[position]};
    }
    return {position: -1, record: -1};
  },

  // The texts of the rows at positions first … last-1 of the latest view.
  // With `reports`, each record's report lines too, for the columns of
  // other fields the page shows.
  [CALL.rows]({ticket, first, last, reports = false}) {
    if (ticket !== state.shownTicket) return {stale: true};
    const records = state.shown.slice(first, last);
    return {
      records: Array.from(records),
      rows: state.queries.rows(records, state.codePage),
      reports: reports ? Array.from(records, (record) => state.queries.report(record)) : null,
    };
  },

  // The record's fields, as the first record reads them: their names,
  // labels, places and kinds, which are every record's.
  [CALL.fields]() {
    return state.queries.recordCount > 0 ? state.queries.reading(0) : [];
  },

  // The table's texts for `records` (record indices), in any view.
  [CALL.recordRows]({records}) {
    return state.queries.rows(Int32Array.from(records), state.codePage);
  },

  // Which records the latest view shows: one byte per record.
  [CALL.shownRecords]() {
    const keep = new Uint8Array(state.queries.recordCount);
    for (const record of state.shown) keep[record] = 1;
    return keep;
  },

  [CALL.record]({index}) {
    const {queries} = state;
    return {
      report: queries.report(index),
      reading: queries.reading(index),
      bytes: queries.recordBytes(index)
    };
  },

  // The whole file's health check: long on a big file, so the page asks for
  // it once the table has its rows, and it answers the table meanwhile.
  [CALL.health](args, {progress, cancellation}) {
    return state.queries.health(cancellation, (fraction) => progress({fraction}));
  },

  [CALL.recordHealth]({index}) {
    return state.queries.recordHealth(index);
  },

  // The lister's lines before its listing on `file`, for `forumList` (bytes,
  // or ''): the run ends once they are out. It runs in a worker of its own,
  // which the page ends when a newer list overtakes it.
  async[CALL.header]({file, forumList}) {
    const parameters = [FILE, 'con'];
    if (forumList !== '') parameters.push('for=' + forumList);
    const limit = 8192;
    const stdout = new Uint8Array(limit);
    let size = 0;
    const title = '\r\nCondensed listing\r\n';
    const run = await runProgram(PROGRAM.lister, parameters, file, (bytes) => {
      const take = Math.min(bytes.length, limit - size);
      stdout.set(bytes.subarray(0, take), size);
      size += take;
      return size === limit || latin1.decode(stdout.subarray(0, size)).includes(title);
    });
    return {stdout: stdout.slice(0, size), stderr: run.stderr};
  },

  // Runs `program` and hands on what it prints: as chunks to the page when
  // `stream` (the page writes them to the file the user chose), else as one
  // Blob made of parts, which the browser keeps out of this process. With
  // `keep`, an export holds only the records it marks.
  async[CALL.save]({file, program, parameters, format, keep, stream}, {chunk}) {
    const parts = [];
    const buffer = new Uint8Array(4 << 20);
    let used = 0;
    let size = 0;
    const flush = () => {
      if (!used) return;
      const bytes = buffer.slice(0, used);
      used = 0;
      if (stream)
        chunk(bytes);
      else
        parts.push(new Blob([bytes]));
    };
    const put = (bytes) => {
      size += bytes.length;
      for (let at = 0; at < bytes.length;) {
        const take = Math.min(bytes.length - at, buffer.length - used);
        buffer.set(bytes.subarray(at, at + take), used);
        used += take;
        at += take;
        if (used === buffer.length) flush();
      }
    };
    const feed = keep ? shownRecordsFilter(format, keep, put) : put;
    const run = await runProgram(program, parameters, file, (bytes) => {
      feed(bytes);
      return false;
    });
    if (keep) feed.end();
    flush();
    return {
      exitCode: run.exitCode,
      stderr: run.stderr,
      size,
      blob: stream ? null : new Blob(parts)
    };
  },
};

// The calls under way that a Cancel can stop, by id.
const cancellations = new Map();

self.onmessage = async ({data}) => {
  const {id, op, args} = data;
  if (op === CONTROL.cancel) {
    cancellations.get(id)?.cancel();
    return;
  }
  if (op === CONTROL.release) {
    setHolds(args);
    return;
  }
  const progress = (value) => self.postMessage({id, progress: value});
  const chunk = (bytes) => self.postMessage({id, chunk: bytes}, [bytes.buffer]);
  const cancellation = new Cancellation();
  cancellations.set(id, cancellation);
  try {
    self.postMessage({id, result: await OPS[op](args, {progress, chunk, cancellation})});
  } catch (error) {
    self.postMessage({
      id,
      error: [STOPPED, FILE_CHANGED].includes(error) ? error : String(error?.message ?? error)
    });
  } finally {
    cancellations.delete(id);
  }
};
