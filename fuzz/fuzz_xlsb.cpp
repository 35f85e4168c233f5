// qvsheet's .xlsb reader over any bytes, and its formatter over whatever the reader accepts.
//
// An input that starts like a zip file ("PK") is read as one.  Any other holds the parts:
// the workbook, the styles and the shared strings each after a 2-byte little-endian length,
// and the sheet in the rest; they are packed into a zip of stored (uncompressed) parts here, so
// that mutations reach the records instead of stopping at the archive's checksums.  An empty
// workbook part gets one that names the sheet.  Checked: no crash, leak or undefined
// behaviour; a refusal says why; and what binary_book_checks.h checks of every sheet.
#include <zip.h>

#include <cstdint>
#include <string>
#include <vector>

#include "binary_book_checks.h"
#include "open_book.h"

namespace {

constexpr uint64_t kMaxPartBytes = 1u << 20;

constexpr const char *kPartNames[] = {"xl/workbook.bin", "xl/styles.bin", "xl/sharedStrings.bin",
                                      "xl/worksheets/sheet1.bin"};
constexpr size_t kPartCount = sizeof kPartNames / sizeof kPartNames[0];
constexpr size_t kLengthBytes = 2;

// A workbook of one sheet "S", relationship rId1 (BrtBeginBook, BrtBundleSh, BrtEndBook).
constexpr unsigned char kDefaultWorkbook[] = {
    0x83, 0x01, 0x00,                                                  // begin
    0x9C, 0x01, 0x18, 0, 0, 0, 0, 1, 0, 0, 0,                          // sheet: state, tab
    3, 0, 0, 0, 'r', 0, 'I', 0, 'd', 0, 1, 0, 0, 0, 'S', 0,            // "rId", "S"
    0x84, 0x01, 0x00};                                                 // end
constexpr const char kRelationships[] =
    "<Relationships>"
    "<Relationship Id=\"rId\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.bin\"/>"
    "<Relationship Id=\"rId2\" Type=\"x/styles\" Target=\"styles.bin\"/>"
    "<Relationship Id=\"rId3\" Type=\"x/sharedStrings\" Target=\"sharedStrings.bin\"/>"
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
        auto add = [archive](const char *name, const void *data, size_t size) {
            zip_source_t *s = zip_source_buffer(archive, data, size, 0);
            zip_int64_t index = s ? zip_file_add(archive, name, s, ZIP_FL_OVERWRITE) : -1;
            if (index < 0) {
                zip_source_free(s);
                return;
            }
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        };
        for (size_t i = 0; i < parts.size(); ++i)
            add(kPartNames[i], parts[i].data(), parts[i].size());
        add("xl/_rels/workbook.bin.rels", kRelationships, sizeof kRelationships - 1);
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
    while (parts.size() + 1 < kPartCount && size_t(end - p) >= kLengthBytes) {
        size_t n = size_t(uint8_t(p[0])) | (size_t(uint8_t(p[1])) << 8);
        p += kLengthBytes;
        if (n > size_t(end - p)) n = size_t(end - p);
        parts.emplace_back(p, n);
        p += n;
    }
    parts.resize(kPartCount - 1);
    parts.emplace_back(p, end);
    if (parts[0].empty())
        parts[0].assign(reinterpret_cast<const char *>(kDefaultWorkbook), sizeof kDefaultWorkbook);
    return pack(parts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::vector<char> file = inputFile(data, size);
    qvsheet::OpenBook book;
    std::string message;
    if (!book.openMemory(file.data(), file.size(), kMaxPartBytes, message)) {
        if (message.empty()) qvfuzz::fail("a workbook refused without a reason");
        return 0;
    }
    qvfuzz::checkSheets(book.book, [&](const qvsheet::SheetEntry &sheet,
                                       const qvsheet::SheetReadOptions &options,
                                       qvsheet::BatchSink &sink, std::string &why) {
        return book.readSheet(sheet, options, sink, why);
    });
    return 0;
}
