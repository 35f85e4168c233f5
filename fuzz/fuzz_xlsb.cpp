// qvsheet's .xlsb reader over any bytes, and its formatter over whatever the reader accepts.
//
// An input that starts like a zip file ("PK") is read as one.  Any other holds the parts:
// the workbook, the styles and the shared strings each after a 2-byte little-endian length,
// and the sheet in the rest; they are packed into a zip of stored (uncompressed) parts here, so
// that mutations reach the records instead of stopping at the archive's checksums.  An empty
// workbook part gets one that names the sheet.  Checked: no crash, leak or undefined
// behaviour; a refusal says why; and what binary_book_checks.h checks of every sheet.
#include <cstdint>
#include <string>
#include <vector>

#include "binary_book_checks.h"
#include "zip_parts.h"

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

// The parts, and the workbook's relationships, as a zip file of stored parts.
std::vector<char> pack(const std::vector<std::string> &parts) {
    std::vector<qvfuzz::ZipPart> entries;
    for (size_t i = 0; i < parts.size(); ++i)
        entries.push_back({kPartNames[i], parts[i].data(), parts[i].size()});
    entries.push_back({"xl/_rels/workbook.bin.rels", kRelationships, sizeof kRelationships - 1});
    return qvfuzz::packZip(entries);
}

std::vector<char> inputFile(const uint8_t *data, size_t size) {
    if (qvfuzz::isZipFile(data, size)) return std::vector<char>(data, data + size);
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
    qvfuzz::checkOpenedBook(file.data(), file.size(), kMaxPartBytes,
                            "a workbook refused without a reason");
    return 0;
}
