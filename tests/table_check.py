"""Reads back what vintrell-export wrote into a database file or a
spreadsheet with the format's own Python reader, and compares every value
of every record with the JSON export of the same records, which
export_check.py shows to be exact.

usage: table_check.py sqlite DATABASE TABLE JSON_FILE
       table_check.py xlsx WORKBOOK SHEET JSON_FILE

Prints "N records match" and exits 0, or prints each difference and exits 1.
"""
import json
import sys


def sqlite_rows(path, table):
    """The table's rows as dicts, and each column's declared type."""
    import sqlite3
    con = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    types = {row[1]: row[2] for row in con.execute('PRAGMA table_info("%s")' % table)}
    cursor = con.execute('SELECT * FROM "%s" ORDER BY rowid' % table)
    names = [d[0] for d in cursor.description]
    return [dict(zip(names, row)) for row in cursor], types


def sqlite_differences(expected, rows, types, code_key):
    """What differs between the JSON records and the database rows."""
    wrong = []
    for number, (want, row) in enumerate(zip(expected, rows), 1):
        for key, value in want.items():
            where = "record %d %s" % (number, key)
            if isinstance(value, dict):
                pairs = [(key, value["Text"], str, "TEXT"),
                         (code_key(key), value["Code"], int, "INTEGER")]
            elif isinstance(value, bool):
                pairs = [(key, 1 if value else 0, int, "INTEGER")]
            elif isinstance(value, int):
                pairs = [(key, value, int, "INTEGER")]
            elif key in ("Raw", "raw"):
                pairs = [(key, bytes.fromhex(value), bytes, "BLOB")]
            else:
                pairs = [(key, value, str, "TEXT")]
            for column, value_wanted, kind, declared in pairs:
                got = row.get(column)
                if type(got) is not kind or got != value_wanted:
                    wrong.append("%s: %r, not %r" % (where, got, value_wanted))
                if types.get(column) != declared:
                    wrong.append("%s: declared %r, not %s" % (where, types.get(column), declared))
        extra = set(row) - {c for k in want for c in (k, code_key(k))}
        if extra:
            wrong.append("record %d: columns the JSON lacks: %s" % (number, sorted(extra)))
    return wrong


def xlsx_rows(path, sheet):
    """The sheet's rows as dicts of (value, openpyxl's data type), and what
    the sheet says of itself: its header's boldness, frozen panes and
    autofilter. openpyxl returns the sheet's inline strings as stored,
    with the format's _xHHHH_ escapes (Excel and Calc read them as the
    characters, _x005F_ as the underscore), so they are undone here once,
    as the manual tells its users to: a text that spells an escape reads
    back as typed."""
    import openpyxl
    from openpyxl.utils.escape import unescape
    sheet = openpyxl.load_workbook(path)[sheet]
    rows = list(sheet.iter_rows())
    header = [cell.value for cell in rows[0]]
    frame = {"bold": all(cell.font.b for cell in rows[0]), "freeze": sheet.freeze_panes,
             "filter": sheet.auto_filter.ref,
             "narrow": [c for c in header
                        if sheet.column_dimensions[openpyxl.utils.get_column_letter(
                            header.index(c) + 1)].width is None]}
    records = []
    for row in rows[1:]:
        record = {}
        for name, cell in zip(header, row):
            value = cell.value
            if isinstance(value, str):
                value = unescape(value)
            record[name] = (value, cell.data_type, cell.number_format)
        records.append(record)
    return records, frame


FLAG_FORMAT = '"TRUE";"TRUE";"FALSE"'


def xlsx_differences(expected, rows, code_key):
    wrong = []
    for number, (want, row) in enumerate(zip(expected, rows), 1):
        for key, value in want.items():
            where = "record %d %s" % (number, key)
            if isinstance(value, dict):
                pairs = [(key, value["Text"], "s"), (code_key(key), value["Code"], "n")]
            elif isinstance(value, bool):
                pairs = [(key, value, "b")]
            elif isinstance(value, int):
                pairs = [(key, value, "n")]
            else:
                # A NUL is U+2400; an empty text an empty cell.
                pairs = [(key, value.replace("\0", "\u2400") or None, "s" if value else "n")]
            for column, value_wanted, kind in pairs:
                got, data_type, number_format = row.get(column, (None, None, None))
                if type(got) is not type(value_wanted) or got != value_wanted or data_type != kind:
                    wrong.append("%s: %r (%s), not %r (%s)" % (where, got, data_type, value_wanted,
                                                               kind))
                # Calc shows a boolean cell as 1 or 0 unless its format
                # says TRUE and FALSE; Excel shows the same either way.
                if kind == "b" and number_format != FLAG_FORMAT:
                    wrong.append("%s: number format %r, not %r" % (where, number_format,
                                                                   FLAG_FORMAT))
    return wrong


def main():
    form, path, table, json_path = sys.argv[1:5]
    expected = json.load(open(json_path, encoding="utf-8"))
    snake = any("_" in key for record in expected for key in record)

    def code_key(key):
        return key + ("_code" if snake else "Code")

    if form == "sqlite":
        rows, types = sqlite_rows(path, table)
        wrong = sqlite_differences(expected, rows, types, code_key)
    elif form == "xlsx":
        rows, frame = xlsx_rows(path, table)
        wrong = xlsx_differences(expected, rows, code_key)
        last = len(rows) + 1
        if not frame["bold"] or frame["freeze"] != "A2" or not frame["filter"].startswith("A1:") \
                or not frame["filter"].endswith(str(last)) or frame["narrow"]:
            wrong.append("the sheet's frame: %r" % frame)
    else:
        raise SystemExit("unknown form " + form)
    if len(rows) != len(expected):
        wrong.append("%d rows, not %d" % (len(rows), len(expected)))
    for line in wrong:
        print(line)
    if wrong:
        sys.exit(1)
    print("%d records match" % len(expected))


main()
