// The code page the texts are read in, as the menu chooses it from the
// module's list (CODE_PAGES): its number for the module, its name for the
// exporter's -e, and what changes with it.

// The menu: each page by its name and what it was for, the first chosen.
function fillCodePageMenu(select) {
  select.replaceChildren(...CODE_PAGES.map(({name, description}, number) => {
    const option = document.createElement('option');
    option.value = String(number);
    option.dataset.name = name;
    option.textContent = `${name} (${description})`;
    return option;
  }));
  select.value = '0';
}

function codePage() {
  return Number($('code-page').value);
}

function codePageName() {
  return CODE_PAGES[codePage()].name;
}

// The table, the chosen forum, the file's bytes and the lister's lines in
// the newly chosen code page.
async function changeCodePage(page) {
  if (!page.worker || page.reading) return;
  document.body.dataset.state = 'working';
  page.table.expectChange();
  ({chars: page.chars} = await page.worker.call(CALL.setCodePage, {codePage: codePage()}));
  // The same typed list and search are other bytes in another code page.
  readForumList(page);
  readSearch(page);
  await showView(page);
  if (page.selected >= 0) await showRecord(page, page.selected);
  await page.fileBytesView.showIn(page.chars);
  await showListerReport(page);
  document.body.dataset.state = 'ready';
}
