// The page's side of its Web Workers, where the programs run: the page
// itself never runs the module, so nothing it does freezes the page.
// VINTRELL_WORKER_SOURCE is the workers' script, which carries the module.

const workerAddress =
    URL.createObjectURL(new Blob([VINTRELL_WORKER_SOURCE], {type: 'text/javascript'}));
const utf8 = new TextDecoder('utf-8', {ignoreBOM: true});
// A call that was cancelled, or whose worker was ended.
const CANCELLED = 'cancelled';

class PageWorker {
  constructor() {
    this.worker = new Worker(workerAddress);
    this.calls = new Map();
    this.nextId = 1;
    this.worker.onmessage = ({data}) => {
      const call = this.calls.get(data.id);
      if (!call) return;
      if ('progress' in data) {
        call.onProgress?.(data.progress);
      } else if ('chunk' in data) {
        call.onChunk?.(data.chunk);
      } else {
        this.calls.delete(data.id);
        if ('error' in data) {
          call.reject(
              data.error === STOPPED          ? CANCELLED :
                  data.error === FILE_CHANGED ? FILE_CHANGED :
                                                new Error(data.error));
        } else {
          call.resolve(data.result);
        }
      }
    };
    this.worker.onerror = (event) => this.failAll(new Error(event.message || 'the worker failed'));
  }

  // Asks the worker for `op`; `onProgress` and `onChunk` get what it says
  // on the way. An open carries the tests' holds, if any (holds.js).
  call(op, args = {}, {onProgress, onChunk} = {}) {
    // An ended worker answers nothing: its calls are cancelled at once.
    if (this.ended) return Promise.reject(CANCELLED);
    const id = this.nextId++;
    if (op === CALL.open) args = {...args, holds: heldOpen(this)};
    const answer = new Promise((resolve, reject) => {
      this.calls.set(id, {op, resolve, reject, onProgress, onChunk});
      this.worker.postMessage({id, op, args});
    });
    callMade(op, args);
    return answer;
  }

  // Stops the worker's calls of `op` under way (a view's sort or search,
  // the health check) at their next pause; each then fails with CANCELLED.
  cancel(op) {
    for (const [id, call] of this.calls) {
      if (call.op === op) this.worker.postMessage({id, op: CONTROL.cancel});
    }
  }

  // Ends the worker and all it holds; calls still running are cancelled.
  end() {
    this.ended = true;
    this.worker.terminate();
    workerEnded(this);
    this.failAll(CANCELLED);
  }

  failAll(reason) {
    for (const call of this.calls.values()) call.reject(reason);
    this.calls.clear();
  }
}
