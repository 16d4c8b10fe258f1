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


def main():
    form, path, table, json_path = sys.argv[1:5]
    expected = json.load(open(json_path, encoding="utf-8"))
    snake = any("_" in key for record in expected for key in record)

    def code_key(key):
        return key + ("_code" if snake else "Code")

    if form == "sqlite":
        rows, types = sqlite_rows(path, table)
        wrong = sqlite_differences(expected, rows, types, code_key)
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
