// The Health line under the status: the check of the whole file runs in
// the file's worker, under a progress line with its Cancel, and is shown
// when it arrives; a newer file's open ends that worker, and the answer
// with it.

// The Health line says `text`; body[data-health] is its `state`: waiting
// (for the whole file), checking, shown or cancelled, when Check again
// stands beside it.
function showHealth(text, state) {
  const line = $('health');
  line.hidden = false;
  line.textContent = text;
  document.body.dataset.health = state;
  $('check-health').hidden = state !== 'cancelled';
}

// The check is asked for after the table's first rows, which the next frame
// asks for (a hidden page draws none: it asks at once).
function checkHealth(page) {
  const worker = page.worker;
  showHealth('Health: checking…', 'checking');
  afterNextFrame(() => {
    if (worker !== page.worker) return;
    const asked = performance.now();
    const work = startWork(page, 'Checking the file\'s health', () => worker.cancel(CALL.health));
    work.update(0);
    worker.call(CALL.health, {}, {onProgress: ({fraction}) => work.update(fraction)})
        .then(
            (health) => {
              if (worker !== page.worker) return;
              showHealth(healthLine(health), 'shown');
              document.body.dataset.healthSeconds = ((performance.now() - asked) / 1000).toFixed(3);
            },
            (error) => {
              if (error !== CANCELLED) {
                failed(page, error);
              } else if (worker === page.worker && !worker.ended) {
                // Cancelled here, not by a newer file.
                showHealth(
                    'Health: the check was cancelled before it finished; nothing is said of the file.',
                    'cancelled');
              }
            })
        .finally(() => work.done());
  });
}
