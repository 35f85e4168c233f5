"""Writes small .xlsx workbooks from their parts, for the qvsheet tests and the benchmark.

A workbook is a zip of XML parts: the content types, the package's relationships, the workbook
and its relationships, the styles (number formats and cell styles), the shared strings and the
sheets.  Cells are written as the file format stores them; nothing here formats a value.
"""
import zipfile
from xml.sax.saxutils import escape, quoteattr

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships"
HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'


def number(ref, value, style=0):
    return '<c r="%s"%s><v>%s</v></c>' % (ref, _style(style), value)


def shared(ref, index, style=0):
    return '<c r="%s"%s t="s"><v>%d</v></c>' % (ref, _style(style), index)


def inline(ref, text, style=0):
    return '<c r="%s"%s t="inlineStr"><is><t xml:space="preserve">%s</t></is></c>' % (
        ref, _style(style), escape(text))


def boolean(ref, value):
    return '<c r="%s" t="b"><v>%d</v></c>' % (ref, 1 if value else 0)


def error(ref, text):
    return '<c r="%s" t="e"><v>%s</v></c>' % (ref, escape(text))


def formula(ref, expression, value=None, kind=None, style=0):
    t = ' t="%s"' % kind if kind else ""
    v = "<v>%s</v>" % escape(str(value)) if value is not None else ""
    return '<c r="%s"%s%s><f>%s</f>%s</c>' % (ref, _style(style), t, escape(expression), v)


def _style(style):
    return ' s="%d"' % style if style else ""


def sheet(rows, dimension=None):
    """rows: [(row number, [cell xml, ...])]."""
    out = [HEAD, '<worksheet xmlns="%s" xmlns:r="%s">' % (MAIN, REL)]
    if dimension:
        out.append('<dimension ref="%s"/>' % dimension)
    out.append("<sheetData>")
    for number_, cells in rows:
        out.append('<row r="%d">%s</row>' % (number_, "".join(cells)))
    out.append("</sheetData></worksheet>")
    return "".join(out)


def styles(custom=None, cell_formats=(0,)):
    """custom: {numFmtId: code}; cell_formats: the numFmtId of each cell style, in order."""
    custom = custom or {}
    out = [HEAD, '<styleSheet xmlns="%s">' % MAIN]
    if custom:
        out.append('<numFmts count="%d">' % len(custom))
        for i, code in custom.items():
            out.append('<numFmt numFmtId="%d" formatCode=%s/>' % (i, quoteattr(code)))
        out.append("</numFmts>")
    out.append('<cellStyleXfs count="1"><xf numFmtId="0"/></cellStyleXfs>')
    out.append('<cellXfs count="%d">' % len(cell_formats))
    for i in cell_formats:
        out.append('<xf numFmtId="%d" xfId="0" applyNumberFormat="1"/>' % i)
    out.append("</cellXfs></styleSheet>")
    return "".join(out)


def shared_strings(texts):
    out = [HEAD, '<sst xmlns="%s" count="%d" uniqueCount="%d">' % (MAIN, len(texts), len(texts))]
    for t in texts:
        out.append(t if t.startswith("<si>")
                   else '<si><t xml:space="preserve">%s</t></si>' % escape(t))
    out.append("</sst>")
    return "".join(out)


def book(sheets, style_part=None, strings=None, date1904=False):
    """sheets: [(name, sheet xml)].  Returns {part name: text}."""
    parts = {}
    types = [HEAD, '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">',
             '<Default Extension="rels" '
             'ContentType="application/vnd.openxmlformats-package.relationships+xml"/>',
             '<Default Extension="xml" ContentType="application/xml"/>',
             '<Override PartName="/xl/workbook.xml" '
             'ContentType="application/vnd.openxmlformats-officedocument.'
             'spreadsheetml.sheet.main+xml"/>']
    rels = [HEAD, '<Relationships xmlns="%s">' % PKG_REL]
    entries = []
    for i, (name, xml) in enumerate(sheets, 1):
        parts["xl/worksheets/sheet%d.xml" % i] = xml
        types.append('<Override PartName="/xl/worksheets/sheet%d.xml" '
                     'ContentType="application/vnd.openxmlformats-officedocument.'
                     'spreadsheetml.worksheet+xml"/>' % i)
        rels.append('<Relationship Id="rId%d" Type="%s/worksheet" '
                    'Target="worksheets/sheet%d.xml"/>' % (i, REL, i))
        entries.append('<sheet name=%s sheetId="%d" r:id="rId%d"/>' % (quoteattr(name), i, i))
    n = len(sheets)
    if style_part is not None:
        parts["xl/styles.xml"] = style_part
        types.append('<Override PartName="/xl/styles.xml" '
                     'ContentType="application/vnd.openxmlformats-officedocument.'
                     'spreadsheetml.styles+xml"/>')
        rels.append('<Relationship Id="rId%d" Type="%s/styles" Target="styles.xml"/>'
                    % (n + 1, REL))
    if strings is not None:
        parts["xl/sharedStrings.xml"] = shared_strings(strings)
        types.append('<Override PartName="/xl/sharedStrings.xml" '
                     'ContentType="application/vnd.openxmlformats-officedocument.'
                     'spreadsheetml.sharedStrings+xml"/>')
        rels.append('<Relationship Id="rId%d" Type="%s/sharedStrings" '
                    'Target="sharedStrings.xml"/>' % (n + 2, REL))
    rels.append("</Relationships>")
    types.append("</Types>")
    parts["[Content_Types].xml"] = "".join(types)
    parts["_rels/.rels"] = (HEAD + '<Relationships xmlns="%s"><Relationship Id="rId1" '
                            'Type="%s/officeDocument" Target="xl/workbook.xml"/>'
                            '</Relationships>' % (PKG_REL, REL))
    parts["xl/_rels/workbook.xml.rels"] = "".join(rels)
    parts["xl/workbook.xml"] = (HEAD + '<workbook xmlns="%s" xmlns:r="%s"><workbookPr%s/>'
                                '<sheets>%s</sheets></workbook>'
                                % (MAIN, REL, ' date1904="1"' if date1904 else "",
                                   "".join(entries)))
    return parts


def write(path, parts, compression=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(path, "w", compression) as z:
        for name, text in parts.items():
            z.writestr(name, text.encode("utf-8") if isinstance(text, str) else text)
