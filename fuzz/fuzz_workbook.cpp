// qvsheet's reader over any bytes, and its formatter over whatever the reader accepts.
//
// An input that starts like a zip file ("PK") is read as one.  Any other is split at NUL bytes
// into a sheet, the shared strings, the styles and the workbook part, which are packed into a
// zip of stored (uncompressed) parts here: mutations then reach the XML readers instead of
// stopping at the archive's checksums.
//
// Checked: no crash, leak or undefined behaviour; a read that fails says why (a sheet's names the
// sheet's part);
// every batch the reader hands on becomes one record per row it spans (line ends outside quoted
// fields), whatever its cells hold; the sheet read in runs of rows on two threads (runs of a few
// bytes, so that small inputs have many) succeeds or fails as the one parser does, with the
// same CSV.
#include <zip.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "archive.h"
#include "cell_formatter.h"
#include "csv_gaps.h"
#include "format_table.h"
#include "fuzz_support.h"
#include "sheet_reader.h"
#include "workbook.h"

namespace {

using namespace qvsheet;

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

// The parts as a zip file in memory; empty when libzip could not make one.
std::vector<char> pack(const std::vector<std::string> &parts) {
    std::vector<char> file;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_error_fini(&error);
    if (!buffer) return file;
    zip_source_keep(buffer);  // it outlives the archive written into it
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
    if (archive) {
        for (size_t i = 0; i < parts.size(); ++i) {
            zip_source_t *s = zip_source_buffer(archive, parts[i].data(), parts[i].size(), 0);
            zip_int64_t index = s ? zip_file_add(archive, kPartNames[i], s, ZIP_FL_OVERWRITE) : -1;
            if (index < 0) {
                zip_source_free(s);
                continue;
            }
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        }
        zip_source_t *rels = zip_source_buffer(archive, kWorkbookRelationships,
                                               sizeof kWorkbookRelationships - 1, 0);
        if (rels && zip_file_add(archive, "xl/_rels/workbook.xml.rels", rels, 0) < 0)
            zip_source_free(rels);
        if (zip_close(archive) != 0) zip_discard(archive);
    }
    zip_stat_t st;
    if (zip_source_stat(buffer, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        zip_source_open(buffer) == 0) {
        file.resize(st.size);
        if (zip_source_read(buffer, file.data(), st.size) != zip_int64_t(st.size)) file.clear();
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    return file;
}

std::vector<char> inputFile(const uint8_t *data, size_t size) {
    if (size >= 2 && data[0] == 'P' && data[1] == 'K') return std::vector<char>(data, data + size);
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

// Records outside quoted fields.
size_t records(const std::string &csv) {
    size_t n = 0;
    bool quoted = false;
    for (char c : csv) {
        if (c == '"') quoted = !quoted;
        else if (c == '\n' && !quoted) ++n;
    }
    return n;
}

class CheckedSink : public BatchSink {
public:
    explicit CheckedSink(CellFormatter &formatter) : formatter_(formatter) {}
    std::string csv;  // every batch's records
    bool submit(std::unique_ptr<Batch> &batch) override {
        formatter_.format(*batch);
        uint32_t spanned = batch->rows.empty() ? 0 : batch->rows.back().number - batch->previousRow;
        std::string output;
        const OutputStyle &style = formatter_.style();
        writeCsv(*batch, style.separator, style.lineEnd, [&output](const char *data, size_t n) {
            output.append(data, n);
            return true;
        });
        if (records(output) != spanned) qvfuzz::fail("records of a batch", long(spanned));
        csv += output;
        batch->clear();
        return true;
    }

private:
    CellFormatter &formatter_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<char> file = inputFile(data, size);
    Archive archive;
    std::string message;
    if (!archive.openMemory(file.data(), file.size(), kMaxPartBytes, message)) {
        if (message.empty()) qvfuzz::fail("an archive refused without a reason");
        return 0;
    }
    Workbook book;
    if (!readWorkbook(archive, book, message)) {
        if (message.empty()) qvfuzz::fail("a workbook refused without a reason");
        return 0;
    }
    FormatTable formats(book);
    if (!formats.ok()) qvfuzz::fail("General does not compile");
    OutputStyle style;
    style.lineEnd = "\n";
    CellFormatter formatter(formats, book, "en-US", style);
    if (!formatter.start(message)) qvfuzz::fail("the formatter does not start");
    SheetReadOptions segmented;
    segmented.threads = kFuzzThreads;
    segmented.runBytes = kFuzzRunBytes;
    for (const SheetEntry &sheet : book.sheets) {
        CheckedSink one(formatter), runs(formatter);
        message.clear();
        bool read = readSheet(archive, sheet, book, SheetReadOptions(), one, message);
        if (!read && message.compare(0, sheet.part.size(), sheet.part) != 0)
            qvfuzz::fail("a sheet refused without naming its part");
        message.clear();
        bool readInRuns = readSheet(archive, sheet, book, segmented, runs, message);
        if (readInRuns != read) qvfuzz::fail("read in runs, a sheet's outcome changes");
        if (read && runs.csv != one.csv) qvfuzz::fail("read in runs, a sheet's CSV changes");
        if (!read && message.compare(0, sheet.part.size(), sheet.part) != 0)
            qvfuzz::fail("a sheet refused in runs without naming its part");
    }
    return 0;
}
