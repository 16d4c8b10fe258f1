// What the status line says of work that was cancelled, for as long as it
// is so: a later piece of work of the same kind that succeeds takes the
// cancelled one's words back, and the status says again what it said before.
// page.cancelledStatus keeps { said, before }.

function showCancelledStatus(page, text) {
  const status = document.getElementById('status');
  const kept = page.cancelledStatus;
  const before = kept && status.textContent === kept.said ? kept.before : status.textContent;
  page.cancelledStatus = {said: text, before};
  status.textContent = text;
}

function clearCancelledStatus(page) {
  const status = document.getElementById('status');
  const kept = page.cancelledStatus;
  if (kept && status.textContent === kept.said) status.textContent = kept.before;
  page.cancelledStatus = null;
}

// Calls `callback` once the next frame is drawn, or at once on a hidden
// page, which draws no frame until it is shown again; once either way.
function afterNextFrame(callback) {
  let called = false;
  const call = () => {
    if (called) return;
    called = true;
    document.removeEventListener('visibilitychange', call);
    callback();
  };
  if (document.hidden) {
    call();
    return;
  }
  requestAnimationFrame(call);
  document.addEventListener('visibilitychange', call);
}
