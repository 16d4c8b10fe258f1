// What the page and its Web Workers say to each other; the page's scripts
// and the workers' both hold this file, and name every message by it.
//
// Every message to a worker is { id, op, args }, op one of CALL, answered
// { id, result } or { id, error }, with { id, progress } and { id, chunk }
// on the way; or { id, op: CONTROL.cancel }, which stops call `id` at its
// next pause, or { op: CONTROL.release, args }, which moves a test's holds
// on (holds.js).

const CALL = Object.freeze({
  // The file's worker, which holds the file.
  open: 'open',
  whole: 'whole',
  fields: 'fields',
  setCodePage: 'setCodePage',
  view: 'view',
  rows: 'rows',
  recordRows: 'recordRows',
  shownRecords: 'shownRecords',
  record: 'record',
  health: 'health',
  recordHealth: 'recordHealth',
  setFindingKinds: 'setFindingKinds',
  nextWithFindings: 'nextWithFindings',
  editFields: 'editFields',
  editRecord: 'editRecord',
  // Workers of their own, each for one run of a program.
  header: 'header',
  save: 'save',
  findingKinds: 'findingKinds',
});

const CONTROL = Object.freeze({cancel: 'cancel', release: 'release'});

// The error of a call that was cancelled.
const STOPPED = 'stopped';
// The error of a call that needed the file on disk, which is no longer the
// one chosen: the browser reads a File as it was when chosen, and refuses
// once it changed.
const FILE_CHANGED = 'changed';

// The programs a run starts, by the names the module's entry takes.
const PROGRAM = Object.freeze({lister: 'vintrell', exporter: 'vintrell-export'});
// Stands for the forum file's path among a program's parameters.
const FILE = 'the forum file';
