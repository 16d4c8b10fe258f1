// The page's address carries what it shows: the chosen forum, the forum
// list and the search (#record=12&for=ibmcom&search=dbase), so that a link
// or a reload shows them again once the file is opened again. The address
// a page is loaded with applies to the first file opened.

// What an address asks for: { record (from 1, or null), forumList, search }.
function readAddress(hash) {
  const parameters = new URLSearchParams(hash.replace(/^#/, ''));
  const record = Number(parameters.get('record'));
  return {
    record: Number.isInteger(record) && record >= 1 ? record : null,
    forumList: parameters.get('for') ?? '',
    search: parameters.get('search') ?? '',
  };
}

// Puts what the page shows into its address, without a history entry.
function writeAddress({record, forumList, search}) {
  const parameters = new URLSearchParams();
  if (record !== null) parameters.set('record', String(record));
  if (forumList !== '') parameters.set('for', forumList);
  if (search !== '') parameters.set('search', search);
  const hash = parameters.toString();
  history.replaceState(null, '', hash ? `#${hash}` : location.pathname + location.search);
}

// The forum list, the search and the forum the page's first address asks
// for, once the first file is open. A record the file lacks is left out.
async function showAddressAsked(page) {
  const asked = page.addressAsked;
  page.addressAsked = null;
  if (!asked) return;
  document.getElementById('forum-filter').value = asked.forumList;
  document.getElementById('forum-search').value = asked.search;
  readForumList(page);
  readSearch(page);
  const index = asked.record !== null && asked.record <= page.recordCount ? asked.record - 1 : -1;
  page.table.selected = index;
  await showView(page, {activeRecord: index});
  if (index >= 0) await showRecord(page, index);
  showAddress(page);
}

function showAddress(page) {
  writeAddress({
    record: page.selected >= 0 ? page.selected + 1 : null,
    forumList: document.getElementById('forum-filter').value,
    search: document.getElementById('forum-search').value,
  });
}
