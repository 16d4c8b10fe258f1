// Runs our programs, compiled to WebAssembly, inside this worker.
//
// The module is compiled once; every program run gets a fresh instance,
// because the programs keep program-wide state and end through exit(). The
// forum file is not copied into a run: it is placed in the run's file system
// as a WORKERFS node that reads the user's file on disk as the program asks,
// READ_AHEAD bytes at a time, since each read of the disk costs far more
// than the bytes it brings.
// Standard output and standard error are devices that hand on what is
// written while the run goes on.

let compiledModule = null;
const READ_AHEAD = 8 << 20;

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
      WebAssembly.instantiate(module, imports)
          .then((instance) => receiveInstance(instance, module));
      return {};
    },
    print() {},
    printErr() {},
  });
}

// Places `file` (a File) in the run's file system and returns its path; the
// listing's path line shows it, as the lister shows the path it was given.
// A name the file system already holds at its root (tmp, dev, home) moves
// to /forums.
function placeFile(instance, file) {
  const {FS} = instance;
  const workerFs = FS.filesystems.WORKERFS;
  if (!workerFs.reader) workerFs.reader = new FileReaderSync();
  let folder = FS.root;
  let path = '/' + file.name;
  if (FS.analyzePath(path).exists) {
    folder = FS.mkdir('/forums');
    path = '/forums/' + file.name;
  }
  const node = workerFs.createNode(
      folder, file.name, workerFs.FILE_MODE, 0, file, new Date(file.lastModified));
  let kept = {start: 0, bytes: new Uint8Array(0)};
  node.stream_ops = {
    ...workerFs.stream_ops,
    read(stream, heap, offset, length, position) {
      if (position >= file.size) return 0;
      const end = Math.min(file.size, position + length);
      if (position < kept.start || end > kept.start + kept.bytes.length) {
        const ahead = Math.min(file.size, Math.max(end, position + READ_AHEAD));
        let bytes;
        try {
          bytes = workerFs.reader.readAsArrayBuffer(file.slice(position, ahead));
        } catch (error) {
          throw error?.name === 'NotReadableError' ? FILE_CHANGED : error;
        }
        kept = {start: position, bytes: new Uint8Array(bytes)};
      }
      heap.set(kept.bytes.subarray(position - kept.start, end - kept.start), offset);
      return end - position;
    },
  };
  return path;
}

let devices = 0;
// A character device at `path` that gives every write's bytes to `take`.
function outputDevice(instance, path, take) {
  const {FS} = instance;
  const device = FS.makedev(64, devices++ % 256);
  FS.registerDevice(device, {
    open() {},
    close() {},
    read() {
      return 0;
    },
    write(stream, heap, offset, length) {
      take(new Uint8Array(heap.buffer, heap.byteOffset + offset, length));
      return length;
    },
  });
  FS.mkdev(path, device);
}

// A text's UTF-8 bytes, one character per byte, as parameters travel.
function utf8Bytes(text) {
  return String.fromCharCode(...new TextEncoder().encode(text));
}

// Thrown out of a run's write to end it once it has said what was asked.
const ENOUGH = Symbol('enough output');

// Runs `program` (one of PROGRAM) with `parameters`, where
// FILE stands for the forum file's path. Every other parameter is bytes, one
// character U+0000 to U+00FF per byte (a forum list is in the file's code
// page); the module's entry takes them back to bytes. `onOutput` gets
// standard output's bytes as written (a view it must copy) and returns true
// once it has all it needs, which ends the run there. Returns the exit code
// (null when ended early) and standard error's bytes.
async function runProgram(program, parameters, file, onOutput) {
  const instance = await newInstance();
  const path = placeFile(instance, file);
  const errors = [];
  let enough = false;
  outputDevice(instance, '/tmp/stdout', (bytes) => {
    if (enough) return;
    if (onOutput(bytes)) {
      enough = true;
      throw ENOUGH;
    }
  });
  outputDevice(instance, '/tmp/stderr', (bytes) => errors.push(bytes.slice()));
  let exitCode = null;
  try {
    exitCode =
        instance.callMain([program, ...parameters.map((p) => (p === FILE ? utf8Bytes(path) : p))]);
  } catch (error) {
    if (error !== ENOUGH) throw error;
  }
  const stderr = new Uint8Array(errors.reduce((size, part) => size + part.length, 0));
  errors.reduce((at, part) => (stderr.set(part, at), at + part.length), 0);
  return {exitCode, stderr};
}
