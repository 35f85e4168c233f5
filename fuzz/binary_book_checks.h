// What the fuzz targets of the binary workbook readers (.xls and .xlsb) check of a workbook
// their reader accepted: every sheet read whole and under a range, through the formatter; and
// the same of a file opened as hosts open it.
//
// Checked: a sheet refused has a message that starts with its part or stream; every batch the
// reader hands on becomes one record per row it spans (line ends outside quoted fields, and the
// empty records of its gaps); a sheet read whole without fault reads without fault under a
// range too.
#ifndef QV_FUZZ_BINARY_BOOK_CHECKS_H
#define QV_FUZZ_BINARY_BOOK_CHECKS_H

#include <memory>
#include <string>

#include "cell_formatter.h"
#include "format_table.h"
#include "fuzz_support.h"
#include "open_book.h"
#include "sheet_reader.h"
#include "workbook.h"

namespace qvfuzz {

// Records outside quoted fields.
inline size_t csvRecords(const std::string &csv) {
    size_t n = 0;
    bool quoted = false;
    for (char c : csv) {
        if (c == '"') quoted = !quoted;
        else if (c == '\n' && !quoted) ++n;
    }
    return n;
}

class CheckedSink : public qvsheet::BatchSink {
public:
    explicit CheckedSink(qvsheet::CellFormatter &formatter) : formatter_(formatter) {}
    bool submit(std::unique_ptr<qvsheet::Batch> &batch) override {
        formatter_.format(*batch);
        uint32_t spanned =
            batch->rows.empty() ? 0 : batch->rows.back().number - batch->previousRow;
        // Long runs of empty records stand in the batch as gaps, written out in pieces later.
        uint64_t records = csvRecords(batch->output);
        for (const qvsheet::Gap &gap : batch->gaps) records += gap.records;
        if (records != spanned) fail("records of a batch", long(spanned));
        batch->clear();
        return true;
    }

private:
    qvsheet::CellFormatter &formatter_;
};

// `read(sheet, options, sink, message)` reads one of book.sheets.
template <typename Read>
void checkSheets(const qvsheet::Workbook &book, Read read) {
    qvsheet::FormatTable formats(book);
    if (!formats.ok()) fail("General does not compile");
    qvsheet::OutputStyle style;
    style.lineEnd = "\n";
    qvsheet::CellFormatter formatter(formats, book, "en-US", style);
    std::string message;
    if (!formatter.start(message)) fail("the formatter does not start");
    qvsheet::SheetReadOptions ranged;
    ranged.haveRange = true;
    ranged.range = qvsheet::CellRange{2, 2, 5, 4};
    ranged.keepStoredText = true;
    for (const qvsheet::SheetEntry &sheet : book.sheets) {
        CheckedSink whole(formatter), part(formatter);
        message.clear();
        bool ok = read(sheet, qvsheet::SheetReadOptions(), whole, message);
        if (!ok && message.compare(0, sheet.part.size(), sheet.part) != 0)
            fail("a sheet refused without naming its part");
        message.clear();
        bool inRange = read(sheet, ranged, part, message);
        if (ok && !inRange) fail("a sheet read whole is refused under a range");
        if (!inRange && message.compare(0, sheet.part.size(), sheet.part) != 0)
            fail("a sheet refused under a range without naming its part");
    }
}

// Opens the file as hosts do (its format by its content) and checks its sheets; `unexplained`
// is the fault of a refusal without a message.
inline void checkOpenedBook(const void *data, size_t size, uint64_t maxPartBytes,
                            const char *unexplained) {
    qvsheet::OpenBook book;
    std::string message;
    if (!book.openMemory(data, size, maxPartBytes, message)) {
        if (message.empty()) fail(unexplained);
        return;
    }
    checkSheets(book.book, [&](const qvsheet::SheetEntry &sheet,
                               const qvsheet::SheetReadOptions &options, qvsheet::BatchSink &sink,
                               std::string &why) {
        return book.readSheet(sheet, options, sink, why);
    });
}

}  // namespace qvfuzz

#endif
