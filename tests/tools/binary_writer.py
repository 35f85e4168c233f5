"""Writes small binary workbooks (.xlsb, and .xls in BIFF8 or BIFF5) and the .xlsx of the same
content, for the qvsheet tests, the fuzz seeds and the benchmark.

One description serves all three forms:
  Book(sheets=[Sheet(name, rows, last_column)], formats={id: code}, cell_formats=[id, ...],
       strings=[text, ...], date1904=False)
  rows: [(row number (1-based), [cell, ...])]
  strings: texts, or (text, rich text runs, phonetic bytes) for a shared string with them
  cell: (column (1-based), kind, value, style); kinds:
    "n" number, "s" shared string (an index into strings), "t" text stored in the cell, "rt"
    text stored in the cell with rich text runs (.xlsb; the other forms store it as "t"),
    "b" boolean, "e" error text, "fn"/"fs"/"fb"/"fe" a formula's cached number, string,
    boolean or error.
Records are written as the file formats store them; nothing here formats a value.  The .xls
container is a compound file written here (version 3, 512-byte sectors, streams under 4096
bytes in the mini stream).
"""
import struct
import zipfile
from decimal import Decimal

import xlsx_writer

ERRORS = {"#NULL!": 0x00, "#DIV/0!": 0x07, "#VALUE!": 0x0F, "#REF!": 0x17, "#NAME?": 0x1D,
          "#NUM!": 0x24, "#N/A": 0x2A}


class Sheet:
    def __init__(self, name, rows, last_column=None):
        self.name, self.rows = name, rows
        self.last_column = last_column or max((c[0] for _, cells in rows for c in cells),
                                              default=1)


class Book:
    def __init__(self, sheets, formats=None, cell_formats=(0,), strings=(), date1904=False):
        self.sheets, self.formats = sheets, formats or {}
        self.cell_formats, self.strings, self.date1904 = list(cell_formats), list(strings), date1904


def text_of(string):
    return string if isinstance(string, str) else string[0]


def column_name(column):
    name = ""
    while column:
        column, rest = divmod(column - 1, 26)
        name = chr(ord("A") + rest) + name
    return name


def _number_text(value):
    """The shortest digits that read back as the value, as the binary readers show them: plain
    from 1E-05 to below 1E+15, else with an exponent of at least two digits."""
    shortest = Decimal(repr(float(value))).normalize()
    if shortest == 0 or Decimal("1E-5") <= abs(shortest) < Decimal("1E15"):
        text = format(shortest, "f")
        return text[:-2] if text.endswith(".0") else text
    mantissa, exponent = format(shortest, "E").split("E")
    return "%sE%s%02d" % (mantissa, "-" if int(exponent) < 0 else "+", abs(int(exponent)))


# --- .xlsx --------------------------------------------------------------------------------------

def xlsx_parts(book):
    sheets = []
    for s in book.sheets:
        rows = []
        for r, cells in s.rows:
            xml = []
            for c, kind, value, style in cells:
                ref = "%s%d" % (column_name(c), r)
                if kind == "n":
                    xml.append(xlsx_writer.number(ref, _number_text(value), style))
                elif kind == "s":
                    xml.append(xlsx_writer.shared(ref, value, style))
                elif kind in ("t", "rt"):
                    xml.append(xlsx_writer.inline(ref, value, style))
                elif kind == "b":
                    xml.append(xlsx_writer.boolean(ref, value).replace(">", ' s="%d">' % style, 1)
                               if style else xlsx_writer.boolean(ref, value))
                elif kind == "e":
                    xml.append(xlsx_writer.error(ref, value))
                else:
                    cached = {"fn": _number_text, "fs": str, "fb": lambda v: str(int(v)),
                              "fe": str}[kind](value)
                    t = {"fn": None, "fs": "str", "fb": "b", "fe": "e"}[kind]
                    xml.append(xlsx_writer.formula(ref, "X()", cached, t, style))
            rows.append((r, xml))
        dim = "A1:%s%d" % (column_name(s.last_column), max([r for r, _ in s.rows] or [1]))
        sheets.append((s.name, xlsx_writer.sheet(rows, dim)))
    style_part = xlsx_writer.styles(book.formats, book.cell_formats)
    return xlsx_writer.book(sheets, style_part, [text_of(t) for t in book.strings], book.date1904)


def write_xlsx(path, book):
    xlsx_writer.write(path, xlsx_parts(book))


# --- .xlsb --------------------------------------------------------------------------------------

def _varint(n, limit):
    out = bytearray()
    while True:
        b = n & 0x7F
        n >>= 7
        out.append(b | (0x80 if n else 0))
        if not n:
            break
    assert len(out) <= limit
    return bytes(out)


def brt(kind, data=b""):
    """One BIFF12 record: its type and size as 7-bit groups, then its data."""
    return _varint(kind, 2) + _varint(len(data), 4) + data


def wide(text):
    units = text.encode("utf-16-le")
    return struct.pack("<I", len(units) // 2) + units


def _xlsb_cell(cell):
    c, kind, value, style = cell
    head = struct.pack("<II", c - 1, style)
    if kind == "n":
        return brt(5, head + struct.pack("<d", value))
    if kind == "s":
        return brt(7, head + struct.pack("<I", value))
    if kind == "t":
        return brt(6, head + wide(value))
    if kind == "rt":
        # Rich text runs (flag 1): two runs of (first character, font), the second one at 1.
        runs = struct.pack("<IHHHH", 2, 0, 0, 1, 1)
        return brt(62, head + bytes([1]) + wide(value) + runs)
    if kind == "b":
        return brt(4, head + bytes([1 if value else 0]))
    if kind == "e":
        return brt(3, head + bytes([ERRORS[value]]))
    formula = struct.pack("<H", 0) + struct.pack("<I", 0) + struct.pack("<I", 0)
    if kind == "fn":
        return brt(9, head + struct.pack("<d", value) + formula)
    if kind == "fs":
        return brt(8, head + wide(value) + formula)
    if kind == "fb":
        return brt(10, head + bytes([1 if value else 0]) + formula)
    return brt(11, head + bytes([ERRORS[value]]) + formula)


def xlsb_sheet(sheet):
    out = [brt(129), brt(148, struct.pack("<IIII", 0, max([r for r, _ in sheet.rows] or [1]) - 1,
                                          0, sheet.last_column - 1)), brt(145)]
    for r, cells in sheet.rows:
        out.append(brt(0, struct.pack("<IIHBBI", r - 1, 0, 300, 0, 0, 0)))
        out.extend(_xlsb_cell(c) for c in cells)
    out += [brt(146), brt(130)]
    return b"".join(out)


def xlsb_parts(book):
    rel = xlsx_writer.REL
    workbook = [brt(131), brt(153, struct.pack("<II", 1 if book.date1904 else 0, 0) + wide("")),
                brt(143)]
    rels = [xlsx_writer.HEAD, '<Relationships xmlns="%s">' % xlsx_writer.PKG_REL]
    parts = {}
    for i, s in enumerate(book.sheets, 1):
        workbook.append(brt(156, struct.pack("<II", 0, i) + wide("rId%d" % i) + wide(s.name)))
        rels.append('<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/sheet%d.bin"/>'
                    % (i, rel, i))
        parts["xl/worksheets/sheet%d.bin" % i] = xlsb_sheet(s)
    workbook += [brt(144), brt(132)]
    n = len(book.sheets)
    rels.append('<Relationship Id="rId%d" Type="%s/styles" Target="styles.bin"/>' % (n + 1, rel))
    rels.append('<Relationship Id="rId%d" Type="%s/sharedStrings" Target="sharedStrings.bin"/>'
                % (n + 2, rel))
    rels.append("</Relationships>")
    styles = [brt(278), brt(615, struct.pack("<I", len(book.formats)))]
    styles += [brt(44, struct.pack("<H", i) + wide(code)) for i, code in book.formats.items()]
    # One cell style format (its XF parents nothing), which the cell styles' XFs refer to.
    styles += [brt(616), brt(626, struct.pack("<I", 1)),
               brt(47, struct.pack("<HHHHHBBI", 0xFFFF, 0, 0, 0, 0, 0, 0, 0)), brt(627)]
    styles += [brt(617, struct.pack("<I", len(book.cell_formats)))]
    styles += [brt(47, struct.pack("<HHHHHBBI", 0, f, 0, 0, 0, 0, 0, 0)) for f in book.cell_formats]
    styles += [brt(618), brt(279)]
    strings = [brt(159, struct.pack("<II", len(book.strings), len(book.strings)))]
    for t in book.strings:
        if isinstance(t, str):
            strings.append(brt(19, b"\0" + wide(t)))
        else:  # rich text runs (a character index and a font each) after the text
            runs = b"".join(struct.pack("<HH", i, 1) for i in range(t[1]))
            strings.append(brt(19, b"\1" + wide(t[0]) + struct.pack("<I", t[1]) + runs))
    strings.append(brt(160))
    parts.update({
        "[Content_Types].xml": xlsx_writer.HEAD +
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" '
        'ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="bin" ContentType="application/vnd.ms-excel.worksheet"/>'
        '<Override PartName="/xl/workbook.bin" '
        'ContentType="application/vnd.ms-excel.sheet.binary.macroEnabled.main"/>'
        '<Override PartName="/xl/styles.bin" ContentType="application/vnd.ms-excel.styles"/>'
        '<Override PartName="/xl/sharedStrings.bin" '
        'ContentType="application/vnd.ms-excel.sharedStrings"/>'
        "</Types>",
        "_rels/.rels": xlsx_writer.HEAD + '<Relationships xmlns="%s"><Relationship Id="rId1" '
        'Type="%s/officeDocument" Target="xl/workbook.bin"/></Relationships>'
        % (xlsx_writer.PKG_REL, rel),
        "xl/_rels/workbook.bin.rels": "".join(rels),
        "xl/workbook.bin": b"".join(workbook),
        "xl/styles.bin": b"".join(styles),
        "xl/sharedStrings.bin": b"".join(strings),
    })
    return parts


def write_zip(path, parts):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            z.writestr(name, data.encode("utf-8") if isinstance(data, str) else data)


def write_xlsb(path, book):
    write_zip(path, xlsb_parts(book))


# --- .xls ---------------------------------------------------------------------------------------

MAX_RECORD = 8224  # the most data a BIFF8 record holds


def biff(kind, data=b""):
    return struct.pack("<HH", kind, len(data)) + data


class Pieces:
    """Record data as pieces: raw bytes may be cut anywhere; a string's characters cut between
    records go on after a new flag byte (the characters' width) in the next record."""

    def __init__(self):
        self.items = []

    def raw(self, data):
        self.items.append(("raw", data))

    def chars(self, text):
        high = any(ord(ch) > 0xFF for ch in text)
        self.items.append(("chars", text.encode("utf-16-le") if high else text.encode("latin-1"),
                           high))
        return high

    def string(self, text, runs=0, phonetic=b""):
        """BIFF8's string: count, flags, the counts of rich text runs and phonetic data when it
        has them, characters, then the runs and the phonetic data."""
        high = any(ord(ch) > 0xFF for ch in text)
        flags = int(high) | (0x08 if runs else 0) | (0x04 if phonetic else 0)
        self.raw(struct.pack("<HB", len(text), flags) + (struct.pack("<H", runs) if runs else b"")
                 + (struct.pack("<I", len(phonetic)) if phonetic else b""))
        self.chars(text)
        self.raw(b"".join(struct.pack("<HH", i, 1) for i in range(runs)) + phonetic)

    def records(self, kind, cuts):
        """The data as a record of `kind` and the CONTINUE records after it, cut at the offsets
        `cuts` (into the data as laid out without flag bytes) and wherever a record would pass
        MAX_RECORD.  A cut just before a character gives the next record a flag byte."""
        units = []
        for item in self.items:
            if item[0] == "raw":
                units += [(item[1][i:i + 1], 0) for i in range(len(item[1]))]
            else:
                w = 2 if item[2] else 1
                units += [(item[1][i:i + w], w) for i in range(0, len(item[1]), w)]
        cuts, records, current, at = set(cuts), [], bytearray(), 0
        for data, width in units:
            if at in cuts or len(current) + len(data) > MAX_RECORD:
                records.append(current)
                current = bytearray([width - 1]) if width else bytearray()
            current += data
            at += len(data)
        records.append(current)
        return b"".join(biff(kind if i == 0 else 0x003C, bytes(r)) for i, r in enumerate(records))


def _short_string(text, codec):
    """BIFF8's 1-byte count, flags and characters, or (with BIFF5's codec) count and bytes."""
    if codec:
        data = text.encode(codec)
        return bytes([len(data)]) + data
    high = any(ord(ch) > 0xFF for ch in text)
    return bytes([len(text), int(high)]) + (text.encode("utf-16-le") if high
                                            else text.encode("latin-1"))


def _long_string(text, codec):
    """The same with a 2-byte count."""
    if codec:
        data = text.encode(codec)
        return struct.pack("<H", len(data)) + data
    high = any(ord(ch) > 0xFF for ch in text)
    return struct.pack("<HB", len(text), int(high)) + (text.encode("utf-16-le") if high
                                                       else text.encode("latin-1"))


def rk(value):
    """The RK form of a value, or None when it has none."""
    for scale, flag in ((1, 0), (100, 1)):  # the value itself, or a hundred times it
        v = value * scale
        if scale == 100 and v / 100 != value:
            continue
        if float(v).is_integer() and -(1 << 29) <= v < (1 << 29):
            return ((int(v) << 2) | 2 | flag) & 0xFFFFFFFF
        bits = struct.unpack("<Q", struct.pack("<d", v))[0]
        if bits & 0x3FFFFFFFF == 0:  # the low 34 bits: none but the top 30 bits are set
            return (bits >> 32) | flag
    return None


def _xls_cells(row, cells, book, codec, options):
    biff5 = codec is not None
    out = []
    head = lambda c, style: struct.pack("<HHH", row - 1, c - 1, style)
    formula = struct.pack("<HI", 0, 0) + struct.pack("<H", 0)
    i = 0
    while i < len(cells):
        c, kind, value, style = cells[i]
        if kind == "n":
            # A run of RK numbers in adjacent columns goes in one MULRK.
            run = [cells[i]]
            while (options.get("mulrk", True) and i + len(run) < len(cells) and
                   cells[i + len(run)][1] == "n" and cells[i + len(run)][0] == c + len(run) and
                   rk(cells[i + len(run)][2]) is not None and rk(value) is not None):
                run.append(cells[i + len(run)])
            if len(run) > 1:
                data = struct.pack("<HH", row - 1, c - 1)
                data += b"".join(struct.pack("<HI", s, rk(v)) for _, _, v, s in run)
                out.append(biff(0x00BD, data + struct.pack("<H", c - 1 + len(run) - 1)))
                i += len(run)
                continue
            code = rk(value)
            out.append(biff(0x027E, head(c, style) + struct.pack("<I", code)) if code is not None
                       else biff(0x0203, head(c, style) + struct.pack("<d", value)))
        elif kind == "s":
            if biff5:
                out.append(biff(0x0204, head(c, style) +
                                _long_string(text_of(book.strings[value]), codec)))
            else:
                out.append(biff(0x00FD, head(c, style) + struct.pack("<I", value)))
        elif kind in ("t", "rt"):
            out.append(biff(0x0204, head(c, style) + _long_string(value, codec)))
        elif kind in ("b", "e"):
            flag = 1 if kind == "e" else 0
            code = ERRORS[value] if kind == "e" else int(bool(value))
            out.append(biff(0x0205, head(c, style) + bytes([code, flag])))
        elif kind == "fn":
            out.append(biff(0x0006, head(c, style) + struct.pack("<d", value) + formula))
        else:
            kinds = {"fs": 0, "fb": 1, "fe": 2}
            code = {"fs": 0, "fb": int(bool(value)), "fe": ERRORS.get(value, 0)}[kind]
            cached = bytes([kinds[kind], 0, code, 0, 0, 0, 0xFF, 0xFF])
            out.append(biff(0x0006, head(c, style) + cached + formula))
            if options.get("shared_formula") and kind == "fs":
                # The first cell of a shared formula: its SHRFMLA comes before the STRING.
                out.append(biff(0x04BC, struct.pack("<HHBBHH", row - 1, row - 1, c - 1, c - 1,
                                                    0, 0)))
            if kind == "fs":
                if biff5:
                    out.append(biff(0x0207, _long_string(value, codec)))
                else:
                    p = Pieces()
                    p.string(value)
                    out.append(p.records(0x0207, options.get("string_cuts", [])))
        i += 1
    return out


def xls_stream(book, biff5=False, sst_cuts=(), codepage=1252, **options):
    """The Workbook (BIFF8) or Book (BIFF5) stream.  sst_cuts: offsets into the shared
    strings' data (after its two counts) where a CONTINUE record starts; codepage: BIFF5's."""
    codec = "cp%d" % codepage if biff5 else None
    version = 0x0500 if biff5 else 0x0600
    bof = lambda dt: biff(0x0809, struct.pack("<HHHHII", version, dt, 0x0DBB, 0x07CC, 0, 0x06)
                          if not biff5 else struct.pack("<HHHH", version, dt, 0x0DBB, 0x07CC))
    globals_ = [bof(0x0005), biff(0x0042, struct.pack("<H", codepage if biff5 else 1200)),
                biff(0x0022, struct.pack("<H", int(book.date1904)))]
    for i, code in book.formats.items():
        globals_.append(biff(0x041E, struct.pack("<H", i) + (_long_string(code, None) if not biff5
                                                             else _short_string(code, codec))))
    for f in book.cell_formats:
        # A cell style whose number format is its own (the "used attributes" bits set).
        xf = (struct.pack("<HHHBBBB", 0, f, 0x0001, 0x20, 0, 0, 0xFC) + bytes(10) if not biff5
              else struct.pack("<HHHBB", 0, f, 0x0001, 0x20, 0xFC) + bytes(8))
        globals_.append(biff(0x00E0, xf))
    sheet_streams = []
    for s in book.sheets:
        rows = [r for r, _ in s.rows] or [1]
        dim = (struct.pack("<IIHHH", 0, max(rows), 0, s.last_column, 0) if not biff5
               else struct.pack("<HHHHH", 0, max(rows), 0, s.last_column, 0))
        records = [bof(0x0010), biff(0x0200, dim)]
        for r, cells in s.rows:
            records += _xls_cells(r, cells, book, codec, options)
        records.append(biff(0x000A))
        sheet_streams.append(b"".join(records))
    sst = b""
    if not biff5 and book.strings:
        p = Pieces()
        p.raw(struct.pack("<II", len(book.strings), len(book.strings)))
        for t in book.strings:
            p.string(*((t,) if isinstance(t, str) else t))
        sst = p.records(0x00FC, [8 + c for c in sst_cuts])
    # The sheets' offsets are known once the globals' length is.
    bound_length = sum(4 + 6 + len(_short_string(s.name, codec)) for s in book.sheets)
    head = b"".join(globals_)
    start = len(head) + bound_length + len(sst) + 4
    bound = []
    for s, data in zip(book.sheets, sheet_streams):
        bound.append(biff(0x0085, struct.pack("<IBB", start, 0, 0) + _short_string(s.name, codec)))
        start += len(data)
    return head + b"".join(bound) + sst + biff(0x000A) + b"".join(sheet_streams)


def compound_file(streams):
    """A compound file (version 3) holding the streams [(name, bytes)] in its root."""
    SECTOR, MINI, CUTOFF = 512, 64, 4096
    END, FREE, FATSECT, NONE = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF
    sectors, fat = [], []

    def chain(data):
        if not data:
            return END
        start, n = len(sectors), -(-len(data) // SECTOR)
        for i in range(n):
            sectors.append(data[i * SECTOR:(i + 1) * SECTOR].ljust(SECTOR, b"\0"))
            fat.append(start + i + 1 if i < n - 1 else END)
        return start

    mini, minifat, entries = bytearray(), [], []
    for name, data in streams:
        if len(data) < CUTOFF:
            start, n = (len(mini) // MINI if data else END), -(-len(data) // MINI)
            minifat += [len(mini) // MINI + i + 1 if i < n - 1 else END for i in range(n)]
            mini += data.ljust(n * MINI, b"\0")
        else:
            start = chain(data)
        entries.append((name, start, len(data)))
    mini_start = chain(bytes(mini))
    minifat_data = struct.pack("<%dI" % len(minifat), *minifat)
    minifat_data += b"\xff" * (-len(minifat_data) % SECTOR)
    minifat_start = chain(minifat_data)

    def entry(name, kind, child, right, start, size):
        units = (name + "\0").encode("utf-16-le")
        return (units.ljust(64, b"\0") + struct.pack("<HBBIII", len(units), kind, 1, NONE, right,
                                                     child)
                + b"\0" * 16 + struct.pack("<I", 0) + b"\0" * 16 + struct.pack("<IQ", start, size))

    # The streams as a chain of right siblings in the directory's order (length, then name).
    order = sorted(range(len(entries)), key=lambda i: (len(entries[i][0]), entries[i][0].upper()))
    directory = [entry("Root Entry", 5, 1 + order[0] if order else NONE, NONE, mini_start,
                       len(mini))]
    for i, (name, start, size) in enumerate(entries):
        k = order.index(i)
        right = 1 + order[k + 1] if k + 1 < len(order) else NONE
        directory.append(entry(name, 2, NONE, right, start, size))
    while len(directory) % 4:
        directory.append(b"\0" * 64 + struct.pack("<HBBIII", 0, 0, 0, NONE, NONE, NONE) +
                         b"\0" * 48)
    dir_start = chain(b"".join(directory))
    nfat = 1
    while (len(sectors) + nfat) > nfat * 128:
        nfat += 1
    fat_sectors = list(range(len(sectors), len(sectors) + nfat))
    fat += [FATSECT] * nfat
    fat += [FREE] * (nfat * 128 - len(fat))
    fat_data = struct.pack("<%dI" % len(fat), *fat)
    assert nfat <= 109
    header = (bytes([0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1]) + b"\0" * 16 +
              struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\0" * 6 +
              struct.pack("<IIIIIIIII", 0, nfat, dir_start, 0, CUTOFF,
                          minifat_start if minifat else END, len(minifat_data) // SECTOR
                          if minifat else 0, END, 0) +
              struct.pack("<109I", *(fat_sectors + [FREE] * (109 - nfat))))
    return header + b"".join(sectors) + fat_data


def write_xls(path, book, biff5=False, **options):
    stream = xls_stream(book, biff5, **options)
    with open(path, "wb") as f:
        f.write(compound_file([("Book" if biff5 else "Workbook", stream)]))
