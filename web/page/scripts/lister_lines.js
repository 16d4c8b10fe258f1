// What the lister reports: the lines it prints before its listing for the
// forum list, the record count or the messages it stops with. The lister
// goes through the whole file before its buffer lets them out, so it runs
// in a worker of its own, which a newer forum list ends.

async function listerReport(page) {
  page.listerRun?.end();
  const run = new PageWorker();
  page.listerRun = run;
  let answer;
  try {
    answer = await run.call(CALL.header, {file: page.file, forumList: page.forumList});
  } finally {
    run.end();
    if (page.listerRun === run) page.listerRun = null;
  }
  const {stdout, stderr} = answer;
  const lines = decodeLines(stdout, page.chars);
  const listing = lines.indexOf('Condensed listing');
  let report = (listing >= 0 ? lines.slice(0, listing) : lines)
                   .map(showDosGlyphs)
                   .join('\n')
                   .replace(/^\n+|\n+$/g, '');
  const problem = utf8.decode(stderr).trim();
  if (problem) report += '\n' + problem;
  return report;
}

// The path line carries the file's name as UTF-8, the forums line the list
// in the code page: each line is read as UTF-8 where it is that, else in the
// code page.
function decodeLines(bytes, chars) {
  const strict = new TextDecoder('utf-8', {fatal: true});
  const lines = [];
  let start = 0;
  while (start <= bytes.length) {
    let end = bytes.indexOf(0x0d, start);
    while (end >= 0 && bytes[end + 1] !== 0x0a) end = bytes.indexOf(0x0d, end + 1);
    if (end < 0) end = bytes.length;
    const line = bytes.subarray(start, end);
    try {
      lines.push(strict.decode(line));
    } catch {
      let text = '';
      for (const byte of line) text += chars[byte];
      lines.push(text);
    }
    start = end + 2;
  }
  return lines;
}

async function showListerReport(page) {
  const worker = page.worker;
  try {
    const report = await listerReport(page);
    if (worker === page.worker) $('lister-header').textContent = report;
  } catch (error) {
    // The lister's lines for the forum list cannot be had: none are shown.
    if (error === FILE_CHANGED && worker === page.worker) {
      $('lister-header').textContent = fileChangedText(page.file);
      setStatus(fileChangedText(page.file));
      return;
    }
    // A newer forum list or file overtook it, and shows its own.
    if (error !== CANCELLED) throw error;
  }
}
