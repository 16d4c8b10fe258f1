// The module's tables, as vintrell_page_tables gives them: the record's
// size, the table's own columns (each with its key, heading, title, whether
// it is the record's number, and the fields it shows) and the code pages'
// menu (each with its name and what it was for; its place is its number).
// assemble_page.mjs asks the module for them as it puts the page together,
// so that the page and its workers hold them from the start.

const RECORD_SIZE = VINTRELL_PAGE_TABLES.recordSize;
const TABLE_COLUMNS = VINTRELL_PAGE_TABLES.columns;
const CODE_PAGES = VINTRELL_PAGE_TABLES.codePages;
