// Long work shows a progress bar and a Cancel button; work that ends
// within a moment shows neither. The latest work started is the one shown
// (page.work); once it ends, long work it stood in front of shows again.

// Starts work `label` that `cancel` stops; the work it gives is told how
// far it got (update, a fraction or null) and when it is done.
function startWork(page, label, cancel) {
  const work = {label, cancel, fraction: null, under: page.work, running: true, long: false};
  page.work = work;
  work.timer = setTimeout(() => {
    work.long = true;
    if (page.work !== work) return;
    $('progress').hidden = false;
    showWork(work);
  }, 150);
  work.update = (fraction) => {
    work.fraction = fraction;
    if (page.work === work && !$('progress').hidden) showWork(work);
  };
  work.done = () => {
    clearTimeout(work.timer);
    work.running = false;
    let under = work.under;
    work.under = null;
    if (page.work !== work) return;
    while (under && !under.running) under = under.under;
    page.work = under;
    $('progress').hidden = !under?.long;
    if (under?.long) showWork(under);
  };
  return work;
}

function showWork(work) {
  const bar = $('progress-bar');
  if (work.fraction === null)
    bar.removeAttribute('value');
  else
    bar.value = work.fraction;
  $('progress-text').textContent = work.fraction === null ?
      `${work.label}…` :
      `${work.label}… ${Math.floor(work.fraction * 100)} %`;
}

function cancelWork(page) {
  page.work?.cancel();
}
