// qvsheet's .xls reader over any bytes, and its formatter over whatever the reader accepts.
//
// An input that starts with the compound-file signature is opened as a file (libgsf's container,
// then the records); any other is the Workbook stream itself, so that mutations reach the BIFF
// records instead of stopping at the container.  Checked: no crash, leak or undefined
// behaviour; a refusal says why; and what binary_book_checks.h checks of every sheet.
#include <cstdint>
#include <string>

#include "binary_book_checks.h"
#include "ole_stream.h"
#include "xls_reader.h"

namespace {

// Small enough that a fuzzer's run never waits on a large stream.
constexpr uint64_t kMaxStreamBytes = 1u << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (qvsheet::isOleSignature(data, size)) {
        qvfuzz::checkOpenedBook(data, size, kMaxStreamBytes,
                                "a compound file refused without a reason");
        return 0;
    }
    std::string message;
    qvsheet::XlsBook xls;
    xls.stream.name = qvsheet::kXlsStreams[0];
    xls.stream.bytes.assign(reinterpret_cast<const char *>(data), size);
    qvsheet::Workbook book;
    if (!qvsheet::readXlsWorkbook(xls, book, message)) {
        if (message.compare(0, xls.stream.name.size(), xls.stream.name) != 0)
            qvfuzz::fail("a workbook refused without naming its stream");
        return 0;
    }
    qvfuzz::checkSheets(book, [&](const qvsheet::SheetEntry &sheet,
                                  const qvsheet::SheetReadOptions &options,
                                  qvsheet::BatchSink &sink, std::string &why) {
        return qvsheet::readXlsSheet(xls, sheet, book, options, sink, why);
    });
    return 0;
}
