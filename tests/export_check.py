"""Parses vintrell-export output with Python's own json and csv modules and
prints every field of every record as NAME=HEX, HEX being the UTF-8 bytes of
its value, so a C++ test can compare values without escaping rules.

usage: export_check.py jsonl|json|csv FILE [DELIMITER]
"""
import csv
import io
import json
import sys


def main():
    form, path = sys.argv[1], sys.argv[2]
    delimiter = sys.argv[3] if len(sys.argv) > 3 else ","
    text = open(path, "rb").read().decode("utf-8")  # strict: must be UTF-8
    if form == "jsonl":
        assert text == "" or text.endswith("\n"), "JSON Lines end with a line end"
        records = [json.loads(line) for line in text.split("\n") if line]
    elif form == "json":
        records = json.loads(text)
    else:
        records = list(csv.DictReader(io.StringIO(text, newline=""), delimiter=delimiter,
                                      strict=True))
    for record in records:
        for name, value in record.items():
            if isinstance(value, dict):
                value = "%d/%s" % (value["Code"], value["Text"])
            elif isinstance(value, bool):
                value = "true" if value else "false"
            print("%s=%s" % (name, str(value).encode("utf-8").hex()))
        print("--")


main()
