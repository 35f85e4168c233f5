// libqv_sheet through its C entry points: a workbook built here in memory, its cells with their
// kinds, the options, the same cells on several threads, and failures that name their part,
// line and cell.
#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <string>
#include <vector>

#include "qv_sheet.h"

namespace {

const char kRelationships[] =
    "<Relationships>"
    "<Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"x/worksheet\" Target=\"worksheets/sheet2.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId4\" Type=\"x/styles\" Target=\"styles.xml\"/>"
    "</Relationships>";
const char kWorkbook[] =
    "<workbook xmlns:r=\"r\"><sheets><sheet name=\"Amounts\" r:id=\"rId1\"/>"
    "<sheet name=\"Zweite\" r:id=\"rId2\"/></sheets></workbook>";
// Styles: 0 General, 1 money, 2 a date, 3 a refused code.
const char kStyles[] =
    "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"#,##0.00;[Red](#,##0.00)\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"dddd d mmmm yyyy\"/>"
    "<numFmt numFmtId=\"166\" formatCode=\"0.0E+0,\"/></numFmts>"
    "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
    "<xf numFmtId=\"166\"/></cellXfs></styleSheet>";
const char kStrings[] = "<sst><si><t>hello</t></si></sst>";

std::string sheet(const std::string &rows) {
    return "<worksheet><sheetData>" + rows + "</sheetData></worksheet>";
}

const std::string kCells = sheet(
    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" s=\"1\"><v>-1234.5</v></c></row>"
    "<row r=\"3\"><c r=\"B3\" s=\"2\"><v>38000</v></c><c r=\"C3\" t=\"b\"><v>1</v></c>"
    "<c r=\"D3\" t=\"e\"><v>#N/A</v></c><c r=\"E3\" s=\"3\"><v>0.5</v></c>"
    "<c r=\"F3\" t=\"inlineStr\"><is><t>x</t></is></c></row>");

// The parts as a zip file in memory (stored, so that a test may damage a part's bytes).
std::vector<char> zipOf(const std::map<std::string, std::string> &parts) {
    std::vector<char> file;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
    for (const auto &p : parts) {
        zip_source_t *s = zip_source_buffer(archive, p.second.data(), p.second.size(), 0);
        zip_int64_t index = zip_file_add(archive, p.first.c_str(), s, 0);
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
    }
    zip_close(archive);
    zip_stat_t st;
    zip_source_stat(buffer, &st);
    zip_source_open(buffer);
    file.resize(st.size);
    zip_source_read(buffer, file.data(), st.size);
    zip_source_close(buffer);
    zip_source_free(buffer);
    return file;
}

std::vector<char> bookOf(const std::string &first, const std::string &second = sheet("")) {
    return zipOf({{"xl/workbook.xml", kWorkbook},
                  {"xl/_rels/workbook.xml.rels", kRelationships},
                  {"xl/styles.xml", kStyles},
                  {"xl/sharedStrings.xml", kStrings},
                  {"xl/worksheets/sheet1.xml", first},
                  {"xl/worksheets/sheet2.xml", second}});
}

struct Shown {
    uint32_t row, column;
    int kind;
    std::string text;
    bool operator==(const Shown &o) const {
        return row == o.row && column == o.column && kind == o.kind && text == o.text;
    }
};

std::ostream &operator<<(std::ostream &out, const Shown &s) {
    return out << s.row << ":" << s.column << " " << s.kind << " \"" << s.text << "\"";
}

struct Collected {
    std::vector<Shown> cells;
    size_t batches = 0;
    size_t stopAfter = 0;  // 0: never
};

int32_t collect(void *user, const QVSheetRows *rows) {
    Collected &c = *static_cast<Collected *>(user);
    ++c.batches;
    for (size_t r = 0; r < rows->rowCount; ++r) {
        for (uint32_t i = r ? rows->rowCellEnds[r - 1] : 0; i < rows->rowCellEnds[r]; ++i) {
            const char *text = rows->texts + rows->textOffsets[i];
            EXPECT_EQ(rows->textOffsets[i + 1] - rows->textOffsets[i] - 1,
                      std::string(text).size());
            c.cells.push_back({rows->rowNumbers[r], rows->columns[i], rows->kinds[i], text});
        }
    }
    return c.stopAfter && c.batches >= c.stopAfter;
}

struct Book {
    std::vector<char> bytes;
    QVSheetBook *book;
    QVSheetError error;
    explicit Book(std::vector<char> file) : bytes(std::move(file)) {
        book = QVSheetOpenMemory(bytes.data(), bytes.size(), 0, &error);
    }
    ~Book() { QVSheetClose(book); }
    int32_t read(size_t sheet, const QVSheetOptions *options, Collected &out) {
        return QVSheetRead(book, sheet, options, collect, &out, &error);
    }
};

TEST(SheetLibrary, ListsTheSheetsAndFindsThem) {
    Book b(bookOf(kCells));
    ASSERT_NE(b.book, nullptr) << b.error.message;
    ASSERT_EQ(QVSheetCount(b.book), 2u);
    EXPECT_STREQ(QVSheetName(b.book, 1), "Zweite");
    EXPECT_EQ(QVSheetName(b.book, 2), nullptr);
    EXPECT_EQ(QVSheetDateSystem(b.book), 1900);
    EXPECT_EQ(QVSheetFind(b.book, "Zweite"), 1);
    EXPECT_EQ(QVSheetFind(b.book, "1"), 0);
    EXPECT_EQ(QVSheetFind(b.book, "3"), -1);
    EXPECT_EQ(QVSheetFind(b.book, "none"), -1);
}

TEST(SheetLibrary, ReadsEveryKindAsDisplayed) {
    Book b(bookOf(kCells));
    ASSERT_NE(b.book, nullptr) << b.error.message;
    Collected c;
    ASSERT_EQ(b.read(0, nullptr, c), 0) << b.error.message;
    std::vector<Shown> expected = {{1, 1, QVSHEET_TEXT, "hello"},
                                   {1, 3, QVSHEET_NUMBER, "(1,234.50)"},
                                   {3, 2, QVSHEET_DATE, "Wednesday 14 January 2004"},
                                   {3, 3, QVSHEET_BOOLEAN, "TRUE"},
                                   {3, 4, QVSHEET_ERROR, "#N/A"},
                                   {3, 5, QVSHEET_NUMBER, "0.5"},
                                   {3, 6, QVSHEET_TEXT, "x"}};
    EXPECT_EQ(c.cells, expected);
    // The refused code showed its cell in General, and is named with its reason.
    ASSERT_EQ(QVSheetRefusedCount(b.book), 1u);
    EXPECT_STREQ(QVSheetRefusedCode(b.book, 0), "0.0E+0,");
    EXPECT_NE(std::string(QVSheetRefusedReason(b.book, 0)).find("column 7"), std::string::npos);
    EXPECT_EQ(QVSheetRefusedCells(b.book, 0), 1u);
}

TEST(SheetLibrary, OptionsChooseLocaleRawAndRange) {
    Book b(bookOf(kCells));
    QVSheetOptions o;
    QVSheetDefaultOptions(&o);
    o.locale = "de-DE";
    ASSERT_EQ(QVSheetParseRange("B1:C3", &o), 0);
    Collected german;
    ASSERT_EQ(b.read(0, &o, german), 0) << b.error.message;
    std::vector<Shown> expected = {{1, 3, QVSHEET_NUMBER, "(1.234,50)"},
                                   {3, 2, QVSHEET_DATE, "Mittwoch 14 Januar 2004"},
                                   {3, 3, QVSHEET_BOOLEAN, "WAHR"}};
    EXPECT_EQ(german.cells, expected);
    QVSheetDefaultOptions(&o);
    o.raw = 1;
    Collected raw;
    ASSERT_EQ(b.read(0, &o, raw), 0);
    EXPECT_EQ(raw.cells[1].text, "-1234.5");
    EXPECT_EQ(raw.cells[2].text, "38000");
    o.locale = "fr-FR";
    EXPECT_EQ(b.read(0, &o, raw), -1);
    EXPECT_NE(std::string(b.error.message).find("fr-FR"), std::string::npos);
    EXPECT_EQ(QVSheetParseRange("B3:A1", &o), -1);
    EXPECT_EQ(QVSheetParseRange("XFE1", &o), -1);
}

TEST(SheetLibrary, SeveralThreadsGiveTheSameCellsInOrder) {
    std::string rows;
    for (int r = 1; r <= 3000; ++r)
        rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) +
                "\" s=\"1\"><v>" + std::to_string(r * 1.25) + "</v></c><c r=\"C" +
                std::to_string(r) + "\" t=\"s\"><v>0</v></c></row>";
    Book b(bookOf(sheet(rows)));
    QVSheetOptions o;
    QVSheetDefaultOptions(&o);
    o.threads = 1;
    Collected one, many;
    ASSERT_EQ(b.read(0, &o, one), 0) << b.error.message;
    o.threads = 3;
    o.runBytes = 4096;
    ASSERT_EQ(b.read(0, &o, many), 0) << b.error.message;
    ASSERT_EQ(one.cells.size(), 6000u);
    EXPECT_EQ(one.cells, many.cells);
    EXPECT_GT(many.batches, 1u);
    EXPECT_EQ(one.cells[5999], (Shown{3000, 3, QVSHEET_TEXT, "hello"}));
    // The callback stops the read.
    Collected stopped;
    stopped.stopAfter = 1;
    EXPECT_EQ(b.read(0, &o, stopped), 1);
    EXPECT_EQ(stopped.batches, 1u);
}

TEST(SheetLibrary, FailuresNameTheirPartLineAndCell) {
    struct Case {
        std::vector<char> file;
        const char *part;
        uint64_t line;
        const char *cell;
    };
    std::vector<Case> cases = {
        {bookOf(sheet("<row r=\"1\">\n<c r=\"B1\" t=\"s\"><v>7</v></c></row>")),
         "xl/worksheets/sheet1.xml", 2, "B1"},
        {bookOf(sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row>\n\n<c")),
         "xl/worksheets/sheet1.xml", 3, ""},
        {bookOf(kCells, sheet("<row r=\"2\"><c r=\"A2\" t=\"q\"><v>1</v></c></row>")),
         "xl/worksheets/sheet2.xml", 1, "A2"},
    };
    for (Case &c : cases) {
        Book b(std::move(c.file));
        ASSERT_NE(b.book, nullptr) << b.error.message;
        Collected got;
        size_t sheet = std::string(c.part).find("sheet2") != std::string::npos ? 1 : 0;
        EXPECT_EQ(b.read(sheet, nullptr, got), -1);
        EXPECT_STREQ(b.error.part, c.part) << b.error.message;
        EXPECT_EQ(b.error.line, c.line) << b.error.message;
        EXPECT_STREQ(b.error.cell, c.cell) << b.error.message;
    }
    // A file that is no workbook, and a workbook without its styles' closing tag.
    QVSheetError error;
    const char junk[] = "not a zip";
    EXPECT_EQ(QVSheetOpenMemory(junk, sizeof junk, 0, &error), nullptr);
    EXPECT_STREQ(error.part, "");
    EXPECT_NE(std::string(error.message).find("zip"), std::string::npos);
    std::vector<char> broken = zipOf({{"xl/workbook.xml", kWorkbook},
                                      {"xl/_rels/workbook.xml.rels", kRelationships},
                                      {"xl/styles.xml", "<styleSheet><cellXfs>"},
                                      {"xl/worksheets/sheet1.xml", kCells}});
    EXPECT_EQ(QVSheetOpenMemory(broken.data(), broken.size(), 0, &error), nullptr);
    EXPECT_STREQ(error.part, "xl/styles.xml") << error.message;
    EXPECT_EQ(QVSheetOpen("/nonexistent/book.xlsx", 0, &error), nullptr);
    EXPECT_NE(std::string(error.message).find("no such file"), std::string::npos);
}

}  // namespace
