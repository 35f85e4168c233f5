#!/usr/bin/env python3
"""Fills in the table of built-in formats in docs/format-codes.md from qvfmt.

    builtin_formats.py QVFMT [DOCS_MD]

The table stands between the markers <!-- builtin-formats: begin --> and <!-- builtin-formats:
end -->.  Its first two cells of each row (the id and the code) are kept; for each code the
other cells are written anew: what the code compiles to (qvfmt --explain, in the compact
spelling that the table's legend gives) or why it is refused, and what qvfmt shows for the
sample values and the sample text.  A row whose code cell is not a code keeps its cells.
The compiler's tests read the table back and check every row against the library.
"""

import re
import subprocess
import sys

BEGIN = "<!-- builtin-formats: begin -->"
END = "<!-- builtin-formats: end -->"
VALUES = ["1234.5", "-1234.5", "0", "37991.5458"]
TEXT = "x"
HEADER = ("| id | code | compiles to | 1234.5 | −1234.5 | 0 | 37991.5458 | text x |\n"
          "| --- | --- | --- | --- | --- | --- | --- | --- |")


def qvfmt(binary, *args):
    return subprocess.run([binary, *args], capture_output=True, text=True, check=False)


def compact(listing):
    """The items of a qvfmt --explain listing, one word each."""
    words, text_section = [], False
    for line in listing.splitlines():
        if line.startswith("  -- text section"):
            text_section = True
            continue
        m = re.match(r"\s+\d+  (.*?)(?:\s+column \d+)?$", line)
        if not m or line.startswith(("format code:", "number sections:", "section ")):
            continue
        what = m.group(1)
        prefix = "T: " if text_section else ""
        text_section = False
        if what.startswith("text run"):
            word = what[len("text run"):].strip()
        elif what.startswith("token"):
            word = what.split()[1]
        elif what.startswith("colour"):
            word = "C" + what.split()[1]
        elif what.startswith("condition"):
            c = re.match(r"condition\s+value (\S+) bound -> section (\d+), (\w+) value", what)
            passed = "signed" if c.group(3) == "signed" else "abs"
            word = f"IF{c.group(1)}:{passed}>{c.group(2)}"
        elif what.startswith("bound"):
            word = "B%g" % float(what.split()[1])
        elif what.startswith("marker"):
            word = "M" + what.split()[-1]
        elif what == "end":
            word = "|"
        else:
            raise SystemExit(f"unknown item in the listing: {line}")
        words.append(prefix + word)
    return " ".join(words)


def cell(text):
    """A table cell holding `text` as code; | is escaped for the table."""
    return "`" + text.replace("|", "\\|") + "`"


def shown(text):
    return cell('"' + text + '"')


def row_for(binary, ident, code):
    explain = qvfmt(binary, "--explain", code)
    if explain.returncode != 0:
        first = explain.stderr.splitlines()[0]
        reason = re.sub(r"^qvfmt: format code, ", "", first)
        return [ident, cell(code), "refused, " + reason, "", "", "", "", ""]
    values = qvfmt(binary, code, *VALUES).stdout.split("\n")[: len(VALUES)]
    text = qvfmt(binary, "--text", code, TEXT).stdout.rstrip("\n")
    return [ident, cell(code), cell(compact(explain.stdout))] + [shown(v) for v in values] + \
        [shown(text)]


def split_row(line):
    cells = re.split(r"(?<!\\)\|", line.strip())[1:-1]
    return [c.strip() for c in cells]


def main():
    binary = sys.argv[1]
    docs = sys.argv[2] if len(sys.argv) > 2 else "docs/format-codes.md"
    with open(docs, encoding="utf-8") as f:
        text = f.read()
    start, end = text.index(BEGIN) + len(BEGIN), text.index(END)
    rows = []
    for line in text[start:end].strip().splitlines():
        cells = split_row(line)
        if not cells or cells[0] in ("id", "---"):
            continue
        code = re.fullmatch(r"`(.*)`", cells[1])
        rows.append(row_for(binary, cells[0], code.group(1)) if code else cells)
    table = HEADER + "\n" + "\n".join("| " + " | ".join(r) + " |" for r in rows)
    with open(docs, "w", encoding="utf-8") as f:
        f.write(text[:start] + "\n" + table + "\n" + text[end:])


if __name__ == "__main__":
    main()
