// Runs our programs, compiled to WebAssembly, on the file the user opened.
//
// The module is compiled once; every program run gets a fresh instance,
// because the programs keep program-wide state and end through exit(). The
// queries (the table's texts, a record's report and reading) use one more
// instance per opened file, which never runs main.

let compiledModule = null;
const utf8 = new TextDecoder('utf-8', { ignoreBOM: true });
// Stands for the forum file's path among a program's parameters.
const FILE = Symbol('the forum file');

function wasmModule() {
  if (!compiledModule) {
    const text = atob(VINTRELL_WASM_BASE64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    compiledModule = WebAssembly.compile(bytes);
  }
  return compiledModule;
}

async function newInstance() {
  const module = await wasmModule();
  return createVintrellModule({
    noInitialRun: true,
    instantiateWasm(imports, receiveInstance) {
      WebAssembly.instantiate(module, imports).then((instance) => receiveInstance(instance, module));
      return {};
    },
    print() {},
    printErr() {},
  });
}

// Where the opened file sits in a run's file system; the listing's path line
// shows it, as the lister shows the path it was given. A name the file
// system already holds at its root (tmp, dev, home) moves to /forums.
function pathInRun(instance, name) {
  const plain = '/' + name;
  return instance.FS.analyzePath(plain).exists ? '/forums/' + name : plain;
}

// A text's UTF-8 bytes, one character per byte, as parameters travel.
function utf8Bytes(text) {
  return String.fromCharCode(...new TextEncoder().encode(text));
}

// Runs `program` ("vintrell" or "vintrell-export") with `parameters`, where
// the symbol FILE stands for the forum file's path. Every other parameter is
// bytes, one character U+0000 to U+00FF per byte (a forum list is in the
// file's code page); the module's entry takes them back to bytes. Returns the
// exit code and both outputs as bytes.
async function runProgram(program, parameters, file) {
  const instance = await newInstance();
  const path = pathInRun(instance, file.name);
  if (path.startsWith('/forums/')) instance.FS.mkdir('/forums');
  instance.FS.writeFile(path, file.bytes);
  const exitCode = instance.callMain([program, ...parameters.map((p) => (p === FILE ? utf8Bytes(path) : p))]);
  return {
    exitCode,
    stdout: instance.FS.readFile('/tmp/stdout'),
    stderr: instance.FS.readFile('/tmp/stderr'),
  };
}

// The queries on one opened file.
class ForumFileQueries {
  constructor(instance) {
    this.m = instance;
  }

  static async open(bytes) {
    const instance = await newInstance();
    const buffer = instance._vintrell_page_file_buffer(bytes.length);
    instance.HEAPU8.set(bytes, buffer);
    return new ForumFileQueries(instance);
  }

  get recordCount() {
    return this.m._vintrell_page_record_count();
  }

  answer() {
    const data = this.m._vintrell_page_answer_data();
    return this.m.HEAPU8.slice(data, data + this.m._vintrell_page_answer_size());
  }

  // The 256 characters of a code page, indexed by byte.
  codePage(page) {
    this.m._vintrell_page_code_page(page);
    return utf8.decode(this.answer());
  }

  // The table's columns, uncut and decoded: one array of strings per column.
  table(page) {
    this.m._vintrell_page_table(page);
    const answer = this.answer();
    const columns = 6;
    const count = this.recordCount;
    const lengths = answer.subarray(0, count * columns);
    // Each source byte decodes to one UTF-16 unit, so the lengths cut the text.
    const text = utf8.decode(answer.subarray(count * columns));
    const result = Array.from({ length: columns }, () => new Array(count));
    let at = 0;
    for (let i = 0; i < count; ++i) {
      for (let c = 0; c < columns; ++c) {
        const length = lengths[i * columns + c];
        result[c][i] = text.substr(at, length);
        at += length;
      }
    }
    return result;
  }

  // The lister's selection for a forum list (bytes, one character each):
  // one byte per record, 1 when selected, or null when the lister would stop
  // on the list instead.
  select(list) {
    const text = 'for=' + list;
    const parameter = this.m._malloc(text.length + 1);
    for (let i = 0; i < text.length; ++i) this.m.HEAPU8[parameter + i] = text.charCodeAt(i);
    this.m.HEAPU8[parameter + text.length] = 0;
    const problem = this.m._vintrell_page_select(parameter);
    this.m._free(parameter);
    return problem ? null : this.answer();
  }

  // The 38 lines the lister prints for the record, as raw bytes.
  report(index) {
    this.m._vintrell_page_report(index);
    return this.answer();
  }

  // Every field of the record: its place and the bytes read for its value.
  reading(index) {
    this.m._vintrell_page_record_reading(index);
    return JSON.parse(utf8.decode(this.answer()));
  }
}
