"""Runs the recipes of docs/loading.md and compares what each loads with
the JSON Lines export of the same file, value by value.

usage: recipe_check.py LOADING_MD FORUM_FILE EXPORTER_DIR WORK_DIR

A recipe is an HTML comment "<!-- recipe: NAME; needs: TOOL ... -->"
followed by a sh block (run with bash in a folder of its own, beside a copy
of FORUM_FILE named forums.db, with EXPORTER_DIR first on PATH) and a
python block run there after it, which leaves the records in `rows` (and
may set `flags = int` where the client keeps flags as 1 and 0). A need is
a program on PATH, a Python module, or node:PACKAGE, a package node can
require. Prints one line per recipe ("NAME:
N records match", "NAME: skipped, no TOOL" or its differences) and exits 1
when a recipe failed, or, with VINTRELL_REQUIRE_DATABASES set, when one
was skipped.
"""
import importlib.util
import json
import os
import re
import shutil
import subprocess
import sys

RECIPE = re.compile(r"<!-- recipe: ([\w-]+); needs: ([^>]*?) -->\s*"
                    r"```sh\n(.*?)```\s*```python\n(.*?)```", re.S)


def available(need, exporter_dir):
    """A program on PATH, a Python module, node:PACKAGE, one node can
    require (from NODE_PATH), or format:NAME, a format this build of the
    exporter writes (its --help lists only those)."""
    if need.startswith("format:"):
        shown = subprocess.run([os.path.join(exporter_dir, "vintrell-export"), "--help"],
                               capture_output=True, text=True).stdout
        return re.search(r"\b%s\b" % re.escape(need[7:]), shown) is not None
    if need.startswith("node:"):
        return shutil.which("node") is not None and subprocess.run(
            ["node", "-e", "require(process.argv[1])", need[5:]],
            capture_output=True).returncode == 0
    return shutil.which(need) is not None or importlib.util.find_spec(need) is not None


def plain(value):
    """A numpy or pandas scalar as the Python value it holds."""
    item = getattr(value, "item", None)
    return item() if callable(item) else value


def flattened(record):
    """The JSON record as a table has it: an enumerated field's Text under
    its name and its Code beside it."""
    flat = {}
    for key, value in record.items():
        if isinstance(value, dict):
            flat[key] = value["Text"]
            flat[key + "Code"] = value["Code"]
        else:
            flat[key] = value
    return flat


def differences(expected, rows, flags):
    wrong = []
    if len(rows) != len(expected):
        wrong.append("%d rows, not %d" % (len(rows), len(expected)))
    for number, (want, row) in enumerate(zip(expected, rows), 1):
        flat = flattened(want)
        wanted = dict(flat, **want)  # a JSON object may come back as it is
        for key, got in row.items():
            got = plain(got)
            if key not in wanted:
                wrong.append("record %d: a column the export lacks: %s" % (number, key))
                continue
            value = wanted[key] if isinstance(got, dict) else flat.get(key, wanted[key])
            if isinstance(value, bool) and flags is int:
                value = int(value)
            if type(got) is not type(value) or got != value:
                wrong.append("record %d %s: %r, not %r" % (number, key, got, value))
        # A column is there, or the JSON object it comes from is.
        missing = [key for key in flat if key not in row and not any(
            isinstance(plain(row.get(name)), dict) and key in (name, name + "Code")
            for name in want)]
        if missing:
            wrong.append("record %d: columns missing: %s" % (number, missing))
    return wrong


def main():
    page, forum_file, exporter_dir, work = (os.path.abspath(path) for path in sys.argv[1:5])
    required = os.environ.get("VINTRELL_REQUIRE_DATABASES") is not None
    environment = dict(os.environ, PATH=exporter_dir + os.pathsep + os.environ["PATH"])
    exported = subprocess.run([os.path.join(exporter_dir, "vintrell-export"), forum_file],
                              check=True, capture_output=True).stdout.decode("utf-8")
    expected = [json.loads(line) for line in exported.splitlines()]
    recipes = RECIPE.findall(open(page, encoding="utf-8").read())
    if not recipes:
        print("no recipes in " + page)
        return 1
    failed = False
    for name, needs, shell, python in recipes:
        missing = [need for need in needs.split() if not available(need, exporter_dir)]
        if missing:
            print("%s: skipped, no %s" % (name, " ".join(missing)))
            failed = failed or required
            continue
        folder = os.path.join(work, name)
        os.makedirs(folder)
        shutil.copyfile(forum_file, os.path.join(folder, "forums.db"))
        ran = subprocess.run(["bash", "-euo", "pipefail", "-c", shell], cwd=folder,
                             env=environment, capture_output=True, text=True)
        if ran.returncode != 0:
            print("%s: the shell step failed: %s" % (name, ran.stderr))
            failed = True
            continue
        scope = {}
        here = os.getcwd()
        os.chdir(folder)
        try:
            exec(compile(python, name, "exec"), scope)
        finally:
            os.chdir(here)
        wrong = differences(expected, scope["rows"], scope.get("flags", bool))
        for line in wrong:
            print("%s: %s" % (name, line))
        if wrong:
            failed = True
        else:
            print("%s: %d records match" % (name, len(expected)))
    return 1 if failed else 0


sys.exit(main())
