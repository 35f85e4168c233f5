#!/usr/bin/env python3
"""qvsheet against hostile workbooks, written here: cells far apart, styles of unused codes,
damage after a sheet's cells, links planted in the --all-sheets folder, huge attributes,
references and encodings it must name, texts the engine cuts, texts as long as a cell holds,
values that round up beside the values they round to.
Every case at one thread and at several.  Usage: qvsheet_hostile.py QVSHEET"""
import os
import re
import resource
import shutil
import subprocess
import sys
import tempfile
import warnings
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xlsx_writer import (book, inline, number, shared, sheet, styles, write,  # noqa: E402
                         HEAD, MAIN)

QVSHEET = sys.argv[1]
TMP = tempfile.mkdtemp(prefix="qvsheet-hostile-")
S = "xl/worksheets/sheet1.xml"
STYLES_PART = "xl/styles.xml"
THREADS = (["--threads", "1"], ["--threads", "3"])
failures = 0


def run(args, path, stdout=subprocess.PIPE, limit=None):
    p = subprocess.run([QVSHEET, "--lf"] + args + [path], stdout=stdout,
                       stderr=subprocess.PIPE, preexec_fn=limit)
    out = p.stdout.decode("utf-8") if p.stdout is not None else None
    return p.returncode, out, p.stderr.decode("utf-8")


def expect(name, wanted, actual):
    global failures
    if wanted != actual:
        failures += 1
        print("FAIL %s\n  expected: %.300r\n  actual:   %.300r" % (name, wanted, actual))


def save(name, parts, **kw):
    path = os.path.join(TMP, name)
    write(path, parts, **kw)
    return path


def raw_sheet(body, head=HEAD, root=""):
    return (head + '<worksheet xmlns="%s"%s><sheetData>%s</sheetData></worksheet>'
            % (MAIN, root, body))


def refused(path, message):
    return (2, "", "qvsheet: %s: %s\n" % (path, message))


def peak_kib(args, path):
    """The peak resident memory of one run, measured in a process of its own."""
    probe = ("import resource, subprocess, sys; "
             "subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL); "
             "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
    p = subprocess.run([sys.executable, "-c", probe, QVSHEET] + args + [path],
                       capture_output=True)
    return int(p.stdout)


# The sanitizers' runtimes reserve memory of their own and multiply what the program takes, so
# limits and measures of memory that depend on the program's own size hold on a plain build.
LIBRARIES = subprocess.run(["ldd", QVSHEET], capture_output=True).stdout
plain = not re.search(rb"\blib(a|t|ub)san\.", LIBRARIES)
MIB = 1024  # in the KiB of ru_maxrss

# --- cells far apart: the blank records between them are written in pieces ---------------------
def sparse(last_row):
    return save("sparse%d.xlsx" % last_row, book([("S", sheet([
        (1, [number("XFD1", "1")]), (3, [number("B3", "3")]),
        (last_row, [number("A%d" % last_row, "2")])]))]))


blank = "," * 16383 + "\n"
small_sparse = sparse(300)
for args in THREADS:
    expect("sparse cells " + args[1],
           (0, blank[:-1] + "1\n" + blank + ",3" + blank[1:] + blank * 296 + "2" + blank, ""),
           run(args, small_sparse))
# 17 GB of CSV from a 2 KB file: it used to be built in one string.
huge_sparse = sparse(1048576)
for args in THREADS:
    expect("the widest and longest sheet " + args[1], (0, None, ""),
           run(args, huge_sparse, stdout=subprocess.DEVNULL))
    expect("the widest and longest sheet: peak memory under 256 MiB " + args[1], True,
           peak_kib(args, huge_sparse) < 256 * MIB)

# Running out of memory is reported with the part, never an abort.
texts = save("texts.xlsx", book([("S", sheet([(i, [inline("A%d" % i, "y" * (1 << 20))])
                                              for i in range(1, 40)]))]))


def limited(mib):
    return lambda: resource.setrlimit(resource.RLIMIT_DATA, (mib << 20, mib << 20))


if plain:
    for args in THREADS:
        for mib in (14, 60, 80):  # wherever the memory ends: the reader, a thread, a formatter
            rc, out, err = run(args, texts, stdout=subprocess.DEVNULL, limit=limited(mib))
            named = err.startswith("qvsheet: %s: %s" % (texts, S)) and (
                "out of memory" in err or "cannot start a thread" in err)
            expect("out of memory at %d MiB %s" % (mib, args[1]),
                   (2, True) if mib == 14 or rc != 0 else (0, False), (rc, named))

# --- styles: unused codes cost no compiling; too many codes are refused -------------------------
def many_formats(count, code=lambda i: '#,##0.00"u%d";[Red](#,##0.00);"zero";"t"@"x"' % i):
    return styles({164 + i: code(i) for i in range(count)},
                  [0] + [164 + i for i in range(count)])


FORMATS = 100000
unused = save("unused.xlsx", book([("S", sheet([(1, [number("A1", "1.5", 1),
                                                     number("B1", "2", FORMATS)])]))],
                                  many_formats(FORMATS)))
for args in THREADS:
    expect("100,000 formats, two used " + args[1], (0, "1.50u0,2.00u99999\n", ""),
           run(args, unused))
    # The styles part inflates to about 9 MB; compiling and storing every code took 400 MB at
    # one thread and a gigabyte at six.
    if plain:
        expect("100,000 formats: peak memory under 256 MiB " + args[1], True,
               peak_kib(args, unused) < 256 * MIB)
too_many = save("too_many.xlsx", book([("S", sheet([]))], many_formats((1 << 18) + 1)))
expect("too many formats",
       refused(too_many, STYLES_PART + ", line 2: more than 262144 number formats"),
       run([], too_many))
too_many_styles = save("too_many_styles.xlsx",
                       book([("S", sheet([]))], styles({}, [0] * ((1 << 17) + 1))))
expect("too many cell styles",
       refused(too_many_styles, STYLES_PART + ", line 2: more than 131072 cell styles"),
       run([], too_many_styles))
too_long = save("too_long.xlsx", book([("S", sheet([]))],
                                      many_formats(3, lambda i: '"%s"0' % ("x" * (6 << 20)))))
expect("too much format text",
       refused(too_long, STYLES_PART + ", line 2: number formats of more than 16777216 bytes "
               "in all"),
       run([], too_long))

# --- a stored sheet whose bytes were changed after it was written: only its checksum tells ------
STYLED = styles({164: "#,##0.00;(#,##0.00)"}, [0, 164])
stored = save("stored.xlsx", book([("S", sheet([(1, [number("A1", "-1234.5", 1)])]) + " " * 64)],
                                  STYLED), compression=zipfile.ZIP_STORED)
with open(stored, "r+b") as h:
    at = h.read().index(b"-1234.5")
    h.seek(at + 1)
    h.write(b"9")
# Rows already handed on may have been written (the exit status says they are not to be used).
for args in THREADS:
    for more in ([], ["--range", "A1"]):
        expect("a wrong checksum after the cells %s %s" % (more, args[1]),
               refused(stored, S + ": damaged: CRC error")[::2], run(args + more, stored)[::2])

# A deflated sheet whose checksum is not its bytes': the directory's and the local header's.
deflated = save("deflated.xlsx", book([("S", sheet([(i, [number("A%d" % i, str(i), 1)])
                                                  for i in range(1, 3000)]))], STYLED))
with zipfile.ZipFile(deflated) as z:
    crc = z.getinfo("xl/worksheets/sheet1.xml").CRC.to_bytes(4, "little")
with open(deflated, "rb") as h:
    data = h.read()
with open(deflated, "wb") as h:
    h.write(data.replace(crc, (int.from_bytes(crc, "little") ^ 1).to_bytes(4, "little")))
for args in THREADS:
    expect("a deflated sheet's wrong checksum " + args[1],
           refused(deflated, S + ": damaged: CRC error")[::2], run(args, deflated)[::2])

# --- --all-sheets: links planted in the folder are replaced, never followed ---------------------
small = save("small.xlsx", book([("S", sheet([(1, [number("A1", "1"), number("B1", "2")]),
                                             (2, [number("A2", "3"), number("B2", "4")])]))]))
folder = os.path.join(TMP, "sheets")
os.mkdir(folder)
victims = [os.path.join(TMP, "victim%d" % i) for i in range(2)]
for v in victims:
    with open(v, "w") as h:
        h.write("precious\n")
os.symlink(victims[0], os.path.join(folder, "S.csv.part"))
os.symlink(victims[1], os.path.join(folder, "S.csv"))
rc, out, err = run(["--all-sheets", folder], small)
final = os.path.join(folder, "S.csv")
with open(final) as h:
    written = h.read()
expect("planted links",
       (0, "", "", ["precious\n"] * 2, False, "1,2\n3,4\n", ["S.csv", "S.csv.part"]),
       (rc, out, err, [open(v).read() for v in victims], os.path.islink(final), written,
        sorted(os.listdir(folder))))

# --- an attribute larger than expat's buffer: the end of sheetData comes with the last parse ----
big_attribute = save("attribute.xlsx", book([("S", raw_sheet(
    '<row r="1"><c r="A1"><v>1</v></c></row>', root=' x="%s"' % ("a" * (1 << 20))))]))
for args in THREADS:
    expect("a 1 MiB attribute " + args[1], (0, "1\n", ""), run(args, big_attribute))

# --- messages that name the cause ---------------------------------------------------------------
def cell_ref(ref):
    return book([("S", raw_sheet('<row r="1"><c r="%s"><v>1</v></c></row>' % ref))])


def declared(encoding, body=""):
    return book([("S", raw_sheet(body, head='<?xml version="1.0" encoding="%s"?>' % encoding))])


utf16 = book([("S", raw_sheet(""))])
utf16[S] = utf16[S].replace('encoding="UTF-8" ', "").encode("utf-16")
ENCODINGS = "(a part is UTF-8, ISO-8859-1 or US-ASCII)"
NAMED = [  # name, parts, line, message
    ("lower case", cell_ref("a1"), 2,
     'a cell reference "a1" in lower case (a cell\'s column is in capitals)'),
    ("absolute", cell_ref("$A$1"), 2,
     'a cell reference "$A$1" with $ (an absolute reference, not a cell\'s own)'),
    ("range", cell_ref("A1:B2"), 2, 'a cell reference "A1:B2" naming a range, not a cell'),
    ("windows-1252", declared("windows-1252"), 1, 'an encoding "windows-1252" ' + ENCODINGS),
    ("UTF-16", utf16, 1, "UTF-16 " + ENCODINGS),
]
for name, parts, line, message in NAMED:
    path = save(name.replace(" ", "_") + ".xlsx", parts)
    for args in THREADS:
        expect(name + " " + args[1], refused(path, "%s, line %d: %s" % (S, line, message)),
               run(args, path))
latin = declared("ISO-8859-1", '<row r="1">%s</row>' % inline("A1", "caf\u00e9"))
latin[S] = latin[S].encode("latin-1")
latin_path = save("latin.xlsx", latin)
for args in THREADS:
    expect("ISO-8859-1 " + args[1], (0, "caf\u00e9\n", ""), run(args, latin_path))

duplicate = os.path.join(TMP, "duplicate.xlsx")
with warnings.catch_warnings():
    warnings.simplefilter("ignore")  # zipfile warns of the duplicate name it is asked to write
    with zipfile.ZipFile(duplicate, "w") as z:
        for name, text in book([("S", sheet([]))]).items():
            z.writestr(name, text)
        z.writestr(S, raw_sheet(""))
expect("a duplicate entry",
       refused(duplicate, "two entries of the archive have the same name (a damaged or forged "
               "file)"),
       run([], duplicate))

expect("a range in lower case", (0, "1\n3\n", ""), run(["--range", "a1:a2"], small))
with open("/dev/full", "wb") as full:
    for args in THREADS:
        expect("a full disk " + args[1],
               (1, None, "qvsheet: writing the output failed: No space left on device\n"),
               run(args, small, stdout=full))

# --- a text the engine cut at 255 units is named, once per format -------------------------------
cut = save("cut.xlsx", book([("S", sheet([(1, [number("A1", "1e200", 1), number("B1", "1e210", 1),
                                               number("C1", "5", 1), number("D1", "1e180", 1)])]))],
                            STYLED))
for args in THREADS:
    rc, out, err = run(args, cut)
    expect("cut texts " + args[1],
           (0, 255, 'qvsheet: format "#,##0.00;(#,##0.00)": 2 cells cut at 255 units, the most '
                    "the engine writes\n"),
           (rc, len(out.split('"')[1]), err))

# --- the longest text a cell holds keeps its format's text --------------------------------------
longest = "z" * 32767
note = save("note.xlsx", book([("S", sheet([(1, [shared("A1", 0, 1), inline("B1", longest, 1)])]))],
                              styles({164: '"Note: "@'}, [0, 164]), [longest]))
for args in THREADS:
    expect("32,767 characters " + args[1], (0, "Note: %s,Note: %s\n" % (longest, longest), ""),
           run(args, note))

# --- a value that rounds up shows the text of the value it rounds to ---------------------------
CARRIES = [  # code, value, the value it rounds to, text
    ('#"x"#0.0E+0', "999.96", "1000", "x1.0E+3"),
    ("??0.0E+0", "999.96", "1000", "  1.0E+3"),
    ("0?,?0.000", "99.99999", "100", "0,100.000"),
    ("??0", "9.5", "10", " 10"),
    ('#"x"0', "9.5", "10", "1x0"),
]
carries = save("carries.xlsx", book([("S", sheet([
    (row, [number("A%d" % row, value, row), number("B%d" % row, rounded, row)])
    for row, (_, value, rounded, _) in enumerate(CARRIES, 1)]))],
    styles({164 + i: c[0] for i, c in enumerate(CARRIES)},
           [0] + [164 + i for i in range(len(CARRIES))])))
for rules in ([], ["--engine-rules"]):
    for args in THREADS:
        wanted = "".join('"%s","%s"\n' % (t, t) if "," in t else "%s,%s\n" % (t, t)
                         for _, _, _, t in CARRIES)
        expect("carries %s %s" % (" ".join(rules), args[1]), (0, wanted, ""),
               run(rules + args, carries))

shutil.rmtree(TMP)
if failures:
    print("%d failures" % failures)
    sys.exit(1)
print("qvsheet hostile: all cases passed")
