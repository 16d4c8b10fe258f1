// How long work in the file's worker (a sort, a search, the health check)
// makes room for the page's other questions and hears a Cancel: it pauses
// between its steps, and gives up (with STOPPED) once its call is cancelled.

// Lets the messages that wait be answered, then goes on. A message to
// itself, not a timer: timers that follow each other are held back 4 ms each.
const pauses = new MessageChannel();
const resumes = [];
pauses.port1.onmessage = () => resumes.shift()();
function pause() {
  return new Promise((resolve) => {
    resumes.push(resolve);
    pauses.port2.postMessage(null);
  });
}

// A call's Cancel, as the page sends it: `cancelled` once it came, and
// `heard`, a promise that settles then, for work that waits on something
// else meanwhile (a test's hold).
class Cancellation {
  constructor() {
    this.cancelled = false;
    this.heard = new Promise((resolve) => {
      this.hear = resolve;
    });
  }

  cancel() {
    this.cancelled = true;
    this.hear();
  }
}
