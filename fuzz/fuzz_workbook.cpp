// The workbook library (qv_sheet.h) over any bytes: its reader, and its formatter over whatever
// the reader accepts, through the entry points hosts call.
//
// An input that starts like a zip file ("PK") is read as one.  Any other is split at NUL bytes
// into a sheet, the shared strings, the styles and the workbook part, which are packed into a
// zip of stored (uncompressed) parts here: mutations then reach the XML readers instead of
// stopping at the archive's checksums.
//
// Checked: no crash, leak or undefined behaviour; a read that fails says why (a sheet's names a
// part); every batch holds rows in increasing order, each with its cells in increasing columns,
// each text as long as its offsets say and of a kind the header names; the sheet read in runs
// of rows, on one thread and on two (runs of a few bytes, so that small inputs have many),
// succeeds or fails as one expat parser over the whole sheet does, with the same cells.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "qv_sheet.h"
#include "workbook_session.h"
#include "zip_parts.h"

namespace {

// Small enough that a fuzzer's run never waits on a large part; the zip bomb's refusal is
// reached by inputs that inflate past it.
constexpr uint64_t kMaxPartBytes = 1u << 20;

// Runs this short cut a fuzzer's small sheets into many.
constexpr size_t kFuzzRunBytes = 64;
constexpr unsigned kFuzzThreads = 2;

constexpr const char kSheetPart[] = "xl/worksheets/sheet1.xml";
constexpr const char *kPartNames[] = {kSheetPart, "xl/sharedStrings.xml", "xl/styles.xml",
                                      "xl/workbook.xml"};
constexpr size_t kPartCount = sizeof kPartNames / sizeof kPartNames[0];
constexpr size_t kWorkbookPart = kPartCount - 1;

constexpr const char kDefaultWorkbook[] =
    "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>";
constexpr const char kWorkbookRelationships[] =
    "<Relationships>"
    "<Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"x/styles\" Target=\"styles.xml\"/>"
    "</Relationships>";

// The parts as a zip file of stored parts, with the workbook's relationships (compressed).
std::vector<char> pack(const std::vector<std::string> &parts) {
    std::vector<qvfuzz::ZipPart> entries;
    for (size_t i = 0; i < parts.size(); ++i)
        entries.push_back({kPartNames[i], parts[i].data(), parts[i].size()});
    entries.push_back({"xl/_rels/workbook.xml.rels", kWorkbookRelationships,
                       sizeof kWorkbookRelationships - 1, false});
    return qvfuzz::packZip(entries);
}

std::vector<char> inputFile(const uint8_t *data, size_t size) {
    if (qvfuzz::isZipFile(data, size)) return std::vector<char>(data, data + size);
    std::vector<std::string> parts;
    const char *p = reinterpret_cast<const char *>(data), *end = p + size;
    while (parts.size() < kPartCount) {
        const char *nul = static_cast<const char *>(std::memchr(p, 0, size_t(end - p)));
        parts.emplace_back(p, nul ? nul : end);
        if (!nul) break;
        p = nul + 1;
    }
    if (parts.size() <= kWorkbookPart) {
        parts.resize(kWorkbookPart + 1);
        parts[kWorkbookPart] = kDefaultWorkbook;
    }
    return pack(parts);
}

// Every cell of a read, as (row, column, kind, text), checked as it comes.
struct Cells {
    std::vector<std::string> shown;
    uint32_t lastRow = 0;
};

int32_t collect(void *user, const QVSheetRows *rows) {
    Cells &cells = *static_cast<Cells *>(user);
    uint32_t start = 0;
    for (size_t r = 0; r < rows->rowCount; ++r) {
        uint32_t row = rows->rowNumbers[r], end = rows->rowCellEnds[r];
        if (row <= cells.lastRow) qvfuzz::fail("rows out of order", long(row));
        if (end < start || end > rows->cellCount) qvfuzz::fail("a row's cells", long(end));
        cells.lastRow = row;
        for (uint32_t i = start; i < end; ++i) {
            if (i > start && rows->columns[i] <= rows->columns[i - 1])
                qvfuzz::fail("columns out of order", long(rows->columns[i]));
            if (rows->kinds[i] < QVSHEET_NUMBER || rows->kinds[i] > QVSHEET_ERROR)
                qvfuzz::fail("a cell of no kind", long(rows->kinds[i]));
            uint32_t from = rows->textOffsets[i], to = rows->textOffsets[i + 1];
            if (to <= from || rows->texts[to - 1] != 0) qvfuzz::fail("a text's end", long(to));
            cells.shown.push_back(std::to_string(row) + ":" + std::to_string(rows->columns[i]) +
                                  ":" + std::to_string(rows->kinds[i]) + ":" +
                                  std::string(rows->texts + from, to - from - 1));
        }
        start = end;
    }
    if (start != rows->cellCount) qvfuzz::fail("cells outside the rows", long(rows->cellCount));
    return 0;
}

// The sheet through one expat parser as it inflates (the reader's own entry, which the entry
// points do not offer), its batches handed to `collect` as the entry points hand them.
class WholeSheet : public qvsheet::BatchWriter {
public:
    explicit WholeSheet(Cells &cells) : cells_(cells) {}
    bool write(const qvsheet::Batch &batch) override {
        std::vector<uint32_t> numbers, ends, columns;
        for (const qvsheet::Row &row : batch.rows) {
            numbers.push_back(row.number);
            ends.push_back(row.endCell);
        }
        for (const qvsheet::Cell &c : batch.cells) columns.push_back(c.column);
        QVSheetRows rows{numbers.size(),      numbers.data(),           ends.data(),
                         columns.size(),      columns.data(),           batch.shownKinds.data(),
                         batch.output.data(), batch.textOffsets.data(), batch.firstColumn};
        return collect(&cells_, &rows) == 0;
    }

private:
    Cells &cells_;
};

bool readWhole(const std::vector<char> &file, size_t sheet, Cells &cells) {
    qvsheet::WorkbookSession session;
    std::string message;
    if (!session.openMemory(file.data(), file.size(), kMaxPartBytes, message))
        qvfuzz::fail("a workbook the entry points open is refused");
    qvsheet::ReadSettings settings;
    settings.style.cells = true;
    settings.read.threads = 1;
    settings.read.oneParser = true;
    WholeSheet writer(cells);
    return session.read(session.book().sheets[sheet], settings, writer, message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<char> file = inputFile(data, size);
    QVSheetError error;
    QVSheetBook *book = QVSheetOpenMemory(file.data(), file.size(), kMaxPartBytes, &error);
    if (!book) {
        if (!error.message[0]) qvfuzz::fail("a workbook refused without a reason");
        return 0;
    }
    QVSheetOptions one, runs;
    QVSheetDefaultOptions(&one);
    one.threads = 1;
    runs = one;
    runs.threads = kFuzzThreads;
    runs.runBytes = kFuzzRunBytes;
    for (size_t sheet = 0; sheet < QVSheetCount(book); ++sheet) {
        Cells whole, byOne, inRuns;
        bool wholeRead = readWhole(file, sheet, whole);
        int32_t read = QVSheetRead(book, sheet, &one, collect, &byOne, &error);
        if (read != 0 && !error.part[0]) qvfuzz::fail("a sheet refused without naming its part");
        if ((read == 0) != wholeRead) qvfuzz::fail("read in runs, a sheet's outcome changes");
        if (wholeRead && byOne.shown != whole.shown)
            qvfuzz::fail("read in runs, a sheet's cells change");
        int32_t readInRuns = QVSheetRead(book, sheet, &runs, collect, &inRuns, &error);
        if (readInRuns != read) qvfuzz::fail("read in short runs, a sheet's outcome changes");
        if (read == 0 && inRuns.shown != byOne.shown)
            qvfuzz::fail("read in short runs, a sheet's cells change");
        if (read != 0 && !error.part[0])
            qvfuzz::fail("a sheet refused in runs without naming its part");
    }
    QVSheetClose(book);
    return 0;
}
