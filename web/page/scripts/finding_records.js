// Working through the findings: which records have which kinds of finding
// comes from a run of the check over the whole file, made once per file
// when first needed, in a worker of its own; the file's worker keeps the
// answer, filters the table by it and finds the next forum with findings.

// The record-level kinds of finding, for the filter's menu.
const RECORD_FINDING_KINDS =
    Object.keys(FINDING_KIND_EXPLANATIONS)
        .filter((kind) => kind !== 'left-over-bytes' && kind !== 'no-records');

// Fills the filter's menu: every forum, those with findings, those with
// each kind.
function fillFindingsFilter(select) {
  const options = [
    ['', 'every forum'], ['*', 'forums with findings'],
    ...RECORD_FINDING_KINDS.map((kind) => [kind, `forums with ${kind}`])
  ];
  select.replaceChildren(...options.map(([value, text]) => {
    const option = document.createElement('option');
    option.value = value;
    option.textContent = text;
    if (value.length > 1) option.title = findingKindExplanation(value);
    return option;
  }));
}

// Has `worker` (which holds `file` of `records` whole records) learn which
// records have which findings, once: later calls wait for the same run.
// `work`'s Cancel ends the run, which a later call makes again.
function learnFindingRecords(known, file, worker, records, work) {
  if (known.has(worker)) return known.get(worker);
  const learning = (async () => {
    const run = new PageWorker();
    work.cancel = () => run.end();
    try {
      const {kinds, masks} = await run.call(CALL.findingKinds, {file, records});
      await worker.call(CALL.setFindingKinds, {kinds, masks});
    } finally {
      run.end();
    }
  })();
  known.set(worker, learning);
  learning.catch(() => known.delete(worker));
  return learning;
}

// Learns them for the file shown under a progress line with its Cancel.
async function learnFindings(page) {
  const work = startWork(page, 'Checking every forum', () => {});
  try {
    await learnFindingRecords(page.findingRecords, page.file, page.worker, page.recordCount, work);
  } finally {
    work.done();
  }
}

// Shows only the forums with the findings chosen, once the check has said
// which they are.
async function findingsFilterChosen(page) {
  if (!page.worker || page.reading) return;
  document.body.dataset.state = 'working';
  page.table.expectChange();
  if ($('findings-filter').value !== '') {
    try {
      await learnFindings(page);
    } catch (error) {
      if (error !== CANCELLED) throw error;
      // Not known, the table cannot show them: it shows every forum.
      $('findings-filter').value = '';
      setStatus('Checking every forum was cancelled; every forum is shown.');
    }
  }
  await showView(page);
  document.body.dataset.state = 'ready';
}

// Chooses the next forum in the table (step 1) or the one before (-1)
// that has findings of the kind the filter shows, or any.
async function walkFindings(page, step) {
  if (!page.worker || page.reading) return;
  document.body.dataset.state = 'working';
  try {
    await learnFindings(page);
  } catch (error) {
    if (error !== CANCELLED) throw error;
    setStatus('Checking every forum was cancelled.');
    document.body.dataset.state = 'ready';
    return;
  }
  const {position, record} = await page.worker.call(CALL.nextWithFindings, {
    record: page.selected,
    step,
    findingKind: $('findings-filter').value,
  });
  if (position < 0) {
    $('announce').textContent = `No forum ${step > 0 ? 'after' : 'before'} this one has findings.`;
  } else {
    page.table.selected = record;
    page.table.activate(position, {focus: false});
    await chooseRecord(page, record);
  }
  document.body.dataset.state = 'ready';
}
