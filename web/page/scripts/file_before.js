// The file shown before a newer one is read in: it keeps only its File and
// how it was shown, not its bytes, and a Cancel of the newer open reads it
// in again and shows it as it was.

// The wholly opened file shown, as it is kept.
function shownFile(page) {
  const health = $('health');
  return {
    file: page.file,
    count: page.recordCount,
    widths: page.widths,
    chars: page.chars,
    selected: page.selected,
    sort: page.table.sort,
    activeRecord: page.table.activeRecord(),
    header: $('lister-header').textContent,
    health: {text: health.textContent, hidden: health.hidden, state: document.body.dataset.health},
  };
}

// After a cancelled open: shows again the file shown before it, if any, and
// gives it; with none (or one that changed on disk meanwhile), shows no
// file. The file before is read in again from its File; a file chosen
// meanwhile overtakes that, and this gives CANCELLED.
async function showFileBefore(page) {
  const before = page.fileBefore;
  page.fileBefore = null;
  if (!page.reading) return page.file;
  page.worker?.end();
  let again = null;
  try {
    if (before) {
      setStatus(`Reading ${before.file.name} in again…`);
      again = await readInAgain(page, before.file);
    }
  } catch (error) {
    if (error === CANCELLED) return CANCELLED;
    if (error !== FILE_CHANGED) throw error;
  }
  if (!again) {
    page.worker = null;
    page.file = null;
    showOpenFileName($('open-file-name'), null);
    $('try-example').hidden = false;
    page.reading = false;
    lockControls(page, false);
    for (const id
             of ['lister-says', 'forums', 'saving', 'health', 'check-health', 'whole-records-note',
                 'report-section', 'bytes-section', 'skip-to-table', 'file-bytes']) {
      $(id).hidden = true;
    }
    return null;
  }
  showFile(page, before.file, again.worker, {...before, ...again.opened}, {reading: false});
  page.table.setSort(before.sort);
  $('lister-header').textContent = before.header;
  if (before.health.state === 'checking') {
    // Its answer, had it come meanwhile, was dropped.
    checkHealth(page);
  } else {
    showHealth(before.health.text, before.health.state);
    $('health').hidden = before.health.hidden;
  }
  showWholeRecordsNote(before.file.size);
  await showView(page, {activeRecord: before.activeRecord});
  if (before.selected >= 0) await showRecord(page, before.selected);
  return before.file;
}

// `file` read in again, as an open that a newer choice overtakes:
// { worker, opened }.
async function readInAgain(page, file) {
  const open = {worker: new PageWorker(), cancelled: false};
  page.latestOpen = open;
  try {
    const first = await open.worker.call(CALL.open, {file, codePage: codePage()});
    return {worker: open.worker, opened: {...first, ...(await open.worker.call(CALL.whole))}};
  } catch (error) {
    open.worker.end();
    throw error;
  } finally {
    if (page.latestOpen === open) page.latestOpen = null;
  }
}
