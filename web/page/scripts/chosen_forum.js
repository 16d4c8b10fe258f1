// The forum chosen in the table: its report, its bytes, its findings and
// its Edit form, and the copies of its report and its row.

async function showRecord(page, index) {
  page.selected = index;
  showAddress(page);
  document.body.dataset.report = 'pending';
  $('copy-status').textContent = '';
  const worker = page.worker;
  const {report, reading, bytes} = await worker.call(CALL.record, {index});
  if (worker !== page.worker || page.selected !== index) return false;
  page.reportView.show(report.map((line) => decodeBytes(page, line)), reading);
  $('report-title').textContent = `Report of forum ${index + 1}`;
  page.bytesView.show(bytes, reading, page.chars);
  $('bytes-title').textContent = `Bytes of forum ${index + 1}`;
  $('report-section').hidden = false;
  $('bytes-section').hidden = false;
  document.body.dataset.report = 'shown';
  page.editMode.show(index, bytes).catch((error) => failed(page, error));
  showRecordFindings(page, index).catch((error) => failed(page, error));
  return true;
}

// The chosen forum's findings, above its report, once the worker has them.
async function showRecordFindings(page, index) {
  const worker = page.worker;
  document.body.dataset.findings = 'pending';
  $('findings-title').textContent = `Findings in forum ${index + 1}`;
  $('findings-summary').textContent = 'Checking…';
  $('findings').hidden = true;
  let findings;
  try {
    findings = await worker.call(CALL.recordHealth, {index});
  } catch (error) {
    if (error !== CANCELLED) throw error;
    return;
  }
  if (worker !== page.worker || page.selected !== index) return;
  $('findings-summary').textContent = findings.length === 0 ?
      'The check finds nothing in this forum.' :
      `${plural(findings.length, 'finding')}: focus or choose one to mark its bytes.`;
  showFindings($('findings'), findings, (finding, chosen) => {
    page.bytesView.markBytes(finding.offset, finding.size, findingText(finding), {scroll: chosen});
  });
  document.body.dataset.findings = 'shown';
}

// A forum chosen in the table: its report stands beside the table on a wide
// window; on a narrow one, below it, the report is scrolled to and takes the
// focus. Either way the choice is announced.
async function chooseRecord(page, index) {
  if (!(await showRecord(page, index))) return;
  const section = $('report-section');
  const beside =
      section.getBoundingClientRect().left >= $('table-scroll').getBoundingClientRect().right;
  if (beside) {
    $('announce').textContent = `Forum ${index + 1}: its report is shown beside the table.`;
    return;
  }
  section.scrollIntoView({block: 'start'});
  $('report').focus({preventScroll: true});
  $('announce').textContent = `Forum ${index + 1}: its report is shown below the table.`;
}

async function copyText(text, what) {
  try {
    await navigator.clipboard.writeText(text);
    $('copy-status').textContent = `Copied ${what}.`;
  } catch (error) {
    $('copy-status').textContent = `Could not copy ${what}: ${error.message}`;
  }
}

function copyReport(page) {
  const report = $('report').textContent.replaceAll('\r\n', '\n');
  copyText(report, `the report of forum ${page.selected + 1}`);
}

async function copyRow(page) {
  const index = page.selected;
  const [texts] = await page.worker.call(CALL.recordRows, {records: [index]});
  copyText(rowCells(texts).join('\t'), `the row of forum ${index + 1}`);
}
