// The table's view: the rows the forum list, the search, the findings
// filter and the sort choose, which the file's worker makes and the table
// asks for as it draws them. A newer view overtakes an older one.

// Asks the worker for the view and shows it; true once it is shown. An
// open's first view goes under the open's own progress and Cancel.
async function showView(
    page, {sort, activeRecord = page.table.activeRecord(), underWork = null} = {}) {
  const ticket = ++page.viewTicket;
  const worker = page.worker;
  page.table.expectChange();
  const sorting = Boolean(sort);
  const work = underWork ??
      startWork(page, sorting ? 'Sorting the forums' : 'Choosing the forums',
                () => worker.cancel(CALL.view));
  sort ??= page.table.sort;
  try {
    const view = await worker.call(
        CALL.view, {
          ticket,
          forumList: page.forumList === '' ? null : page.forumList,
          search: page.search === '' ? null : page.search,
          findsNothing: page.searchMissing,
          findingKind: $('findings-filter').value,
          sort,
          activeRecord,
        },
        {
          onProgress: ({fraction}) => {
            if (!underWork) work.update(fraction);
          }
        });
    if (ticket !== page.viewTicket || worker !== page.worker) return false;
    clearCancelledStatus(page);
    page.table.setSort(sort);
    // While the file is read in, a view holds the records in when it was made.
    if (page.reading) page.recordCount = view.records;
    page.shownCount = view.count;
    // A list not applied (a character the code page lacks) keeps what
    // was said of it.
    if (page.forumList !== '') {
      sayInputProblem(
          $('forum-filter'), $('forum-filter-problem'),
          view.forumListProblem ? listerStopsOn(view.forumListProblem) : '');
    }
    page.table.setView(view.count, view.activePosition);
    showSummary(page);
    return true;
  } catch (error) {
    if (error !== CANCELLED) throw error;
    if (ticket === page.viewTicket && !underWork) {
      // The rows stand as they were; so does the sort.
      page.table.setSort(page.table.sort);
      page.table.table.dataset.drawing = 'drawn';
      showCancelledStatus(
          page,
          sorting ?
              'Sorting was cancelled.' :
              'Choosing the forums was cancelled: the table shows the forums it showed before.');
    }
    return false;
  } finally {
    if (!underWork) work.done();
  }
}

// The rows at positions first … last-1, with the values of the other
// fields the table shows, read from each record's report.
function rowsOf(page, first, last, fields) {
  const worker = page.worker;
  return worker.call(CALL.rows, {ticket: page.viewTicket, first, last, reports: fields.length > 0})
      .then((answer) => {
        if (answer.stale || worker !== page.worker) return null;
        if (answer.reports) {
          answer.values = answer.reports.map(
              (lines) =>
                  reportValues(lines.map((line) => decodeBytes(page, line)), page.fields, fields));
        }
        return answer;
      }, () => null);
}

function showSummary(page) {
  const shown = page.shownCount;
  const all = page.recordCount;
  if (page.reading) {
    $('table-summary').textContent =
        (shown === all ? `The first ${countText(all)} forums` :
                         `${countText(shown)} of the first ${countText(all)} forums`) +
        ': the file is still being read.';
  } else {
    $('table-summary').textContent = shown === all ?
        `${countText(all)} forums` :
        `${countText(shown)} of ${countText(all)} forums`;
  }
  $('export-shown-count').textContent = `the ${countText(shown)} shown`;
}

// A sort is announced once the rows stand in its order.
async function sortChosen(page, sort) {
  if (await showView(page, {sort})) $('announce').textContent = sortAnnouncement(sort);
}
