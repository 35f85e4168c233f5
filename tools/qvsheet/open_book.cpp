/*
 * Tells the kinds of workbook apart by their leading bytes, then by a part in the zip archive, and
 * runs the matching reader to fill `book`. The choice is kept in `kind_`, which readSheet later
 * uses to pick the sheet reader and the source it reads from, `xls_` or `archive_`. An open must
 * therefore have succeeded before a sheet is read.
 */
#include "open_book.h"

#include <sys/stat.h>

#include <cstdio>

#include "xlsb_reader.h"

namespace qvsheet {

namespace {

constexpr const char kOldBiffMessage[] =
    "a workbook older than BIFF5 (Excel 5): not read (save it as .xls or .xlsx)";

}  // namespace

bool OpenBook::open(const std::string &path, uint64_t maxPartBytes, std::string &message) {
    // Only a plain file is looked into: opening a pipe would wait for a writer (the archive
    // says what else the path is).
    unsigned char head[kOleSignatureBytes] = {};
    size_t got = 0;
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        if (std::FILE *f = std::fopen(path.c_str(), "rb")) {
            // The count really read goes into the tests below, so the zeros that fill up `head`
            // after a very short file are not taken for its content. It stays 0 when the path is
            // no plain file or cannot be opened.
            got = std::fread(head, 1, sizeof head, f);
            std::fclose(f);
        }
    if (isOleSignature(head, got)) {
        kind_ = BookKind::Xls;
        return readOleStream(path, kXlsStreams, kXlsStreamCount, maxPartBytes, xls_.stream,
                             message) &&
               readXlsWorkbook(xls_, book, message);
    }
    if (isOldBiff(head, got)) {
        message = kOldBiffMessage;
        return false;
    }
    return archive_.open(path, maxPartBytes, message) && readZipWorkbook(message);
}

bool OpenBook::openMemory(const void *data, size_t size, uint64_t maxPartBytes,
                          std::string &message) {
    if (isOleSignature(data, size)) {
        // Set before the reading, so `kind_` can already have changed when the open fails.
        kind_ = BookKind::Xls;
        return readOleStreamMemory(data, size, kXlsStreams, kXlsStreamCount, maxPartBytes,
                                   xls_.stream, message) &&
               readXlsWorkbook(xls_, book, message);
    }
    if (isOldBiff(data, size)) {
        message = kOldBiffMessage;
        return false;
    }
    return archive_.openMemory(data, size, maxPartBytes, message) && readZipWorkbook(message);
}

bool OpenBook::readZipWorkbook(std::string &message) {
    if (archive_.has(kXlsbWorkbookPart)) {
        kind_ = BookKind::Xlsb;
        return readXlsbWorkbook(archive_, book, message);
    }
    kind_ = BookKind::Xlsx;
    return readWorkbook(archive_, book, message);
}

bool OpenBook::readSheet(const SheetEntry &sheet, const SheetReadOptions &options,
                         BatchSink &sink, std::string &message) const {
    switch (kind_) {
        case BookKind::Xls: return readXlsSheet(xls_, sheet, book, options, sink, message);
        case BookKind::Xlsb: return readXlsbSheet(archive_, sheet, book, options, sink, message);
        case BookKind::Xlsx: break;
    }
    // The qualified name is needed: inside this class a plain readSheet finds the member and hides
    // the function of the namespace.
    return qvsheet::readSheet(archive_, sheet, book, options, sink, message);
}

}  // namespace qvsheet
