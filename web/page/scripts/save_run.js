// A save as the page runs it: the program in a worker of its own, under a
// progress line whose Cancel ends it, its output written to the file the
// user picked or handed over as a download, and what came of it said in
// the status line. What each save runs is saving.js's.

async function save(page, kind) {
  const name = savedName(page.file.name, kind);
  // The file picker needs the click's user activation, so it comes first.
  const target = await pickSaveFile(name);
  if (target === DECLINED) {
    setStatus('Not saved: no file was chosen.');
    return;
  }
  const askedShown = SAVES[kind].program === PROGRAM.exporter && $('export-shown').checked &&
      page.shownCount !== page.recordCount;
  const exportShown = askedShown && savesShownOnly(kind);
  const parameters = saveParameters(kind, {
    forumList: page.forumList,
    codePageName: codePageName(),
    wholeRecordsOnly: page.size % RECORD_SIZE !== 0,
    raw: $('export-raw').checked,
    delimiter: $('excel-delimiter').value,
  });
  const keep = exportShown ? await page.worker.call(CALL.shownRecords) : null;
  const writable = target ? await target.createWritable() : null;
  const saver = new PageWorker();
  const work = startWork(page, `Saving ${name}`, () => saver.end());
  document.body.dataset.saving = String(++page.saves);
  setStatus(`Running ${SAVES[kind].program}…`);
  let writes = Promise.resolve();
  let written = 0;
  try {
    const run = await saver.call(
        CALL.save, {
          file: page.file,
          program: SAVES[kind].program,
          parameters,
          format: SAVES[kind].records,
          keep,
          stream: writable !== null,
        },
        {
          onChunk: (bytes) => {
            writes = writes.then(() => writable.write(bytes)).then(() => {
              written += bytes.length;
              work.update(null);
            });
          },
        });
    await writes;
    const problem = utf8.decode(run.stderr).trim();
    if (!saveSucceeded(kind, run.exitCode)) {
      await writable?.abort();
      setStatus(`Not saved: ${problem || `the exporter ended with exit code ${run.exitCode}`}`);
      return;
    }
    let which = exportShown ? `, the ${countText(page.shownCount)} forums shown` : '';
    // Asked for the forums shown, a save that cannot pick records says so.
    if (askedShown && !exportShown) which = ', every forum: this save holds them all';
    const exit = SAVES[kind].program === PROGRAM.lister && run.exitCode !== 0 ?
        `; the lister ended with exit code ${run.exitCode}` :
        '';
    if (writable) {
      await writable.close();
      setStatus(`Saved ${target.name} (${countText(written)} bytes${which})${exit}.`);
    } else {
      downloadBlob(run.blob, name, SAVES[kind].type);
      // Where the download goes, and whether it arrives, only the browser knows.
      setStatus(`Download started: ${name} (${countText(run.size)} bytes${which})${exit}.`);
    }
  } catch (error) {
    await writable?.abort().catch(() => {});
    if (error === FILE_CHANGED) {
      setStatus(`Not saved: ${fileChangedText(page.file)}`);
      return;
    }
    if (error !== CANCELLED) throw error;
    setStatus(`Saving ${name} was cancelled; nothing was saved.`);
  } finally {
    saver.end();
    work.done();
  }
}
