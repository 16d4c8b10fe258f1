// The browser tests' hold on the page's clock: a test decides when a file
// arrives, when its health check answers and at which call it cancels, so
// that no test waits on what only a fast or a slow machine shows. A page
// that no test set up (no window.vintrellTest) goes on freely.
//
// Before it chooses a file, a test sets
//   window.vintrellTest = { holds: { reading: BYTES, health: RECORDS, sorting: PAUSES,
//                                    searching: PAUSES }, called(op, args) {} }
// (any part may be left out). The worker of the next file opened then
// reads no more than BYTES of it, checks no more than RECORDS records, and
// lets a sort or a search go past no more than PAUSES of its pauses (where
// it hears a Cancel), until the test calls window.vintrellTest.release()
// with new limits (Infinity lets it go on freely); the holds are that
// open's alone, so they are taken back off. called(op, args) is told each
// call the page makes of a worker, once it is made.
// window.vintrellTest.fileWorkers() counts the workers that hold a file, or
// are reading one in.

const fileWorkers = new Set();

function testHooks() {
  const test = window.vintrellTest;
  if (!test || typeof test !== 'object') return null;
  test.release ??= (limits) => {
    for (const worker of fileWorkers)
      worker.worker.postMessage({op: CONTROL.release, args: limits});
  };
  test.fileWorkers ??= () => fileWorkers.size;
  return test;
}

// The holds a file's open carries, and the worker kept for release().
function heldOpen(worker) {
  fileWorkers.add(worker);
  const test = testHooks();
  const holds = test?.holds;
  if (test) test.holds = null;
  return holds ? {...holds} : null;
}

function workerEnded(worker) {
  fileWorkers.delete(worker);
}

function callMade(op, args) {
  testHooks()?.called?.(op, args);
}
