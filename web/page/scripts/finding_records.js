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
