// A workbook file of any kind qvsheet reads, chosen by its content and not its name: a compound
// file (its OLE2 signature) is an .xls workbook; a zip archive with xl/workbook.bin is an .xlsb
// workbook, any other zip an .xlsx workbook.  Each kind's reader fills the same workbook model
// and hands the same batches on, so everything after the reading treats them alike.
#ifndef QV_QVSHEET_OPEN_BOOK_H
#define QV_QVSHEET_OPEN_BOOK_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "archive.h"
#include "sheet_reader.h"
#include "workbook.h"
#include "xls_reader.h"

namespace qvsheet {

enum class BookKind { Xlsx, Xlsb, Xls };

class OpenBook {
public:
    Workbook book;

    // Opens the file and reads its workbook; false with a message that says why.
    bool open(const std::string &path, uint64_t maxPartBytes, std::string &message);
    // The same over a file's bytes in memory, which must outlive this (the fuzz targets').
    bool openMemory(const void *data, size_t size, uint64_t maxPartBytes, std::string &message);

    BookKind kind() const { return kind_; }
    // Reads one of book.sheets as readSheet does (sheet_reader.h), whatever the file's kind.
    bool readSheet(const SheetEntry &sheet, const SheetReadOptions &options, BatchSink &sink,
                   std::string &message) const;

private:
    BookKind kind_ = BookKind::Xlsx;
    Archive archive_;
    XlsBook xls_;

    bool readZipWorkbook(std::string &message);
};

}  // namespace qvsheet

#endif
