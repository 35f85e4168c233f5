// The binary workbook of the older file format (.xls): a stream of BIFF records ("Workbook"
// for BIFF8, "Book" for BIFF5) in an OLE2 compound file.  A record is a 2-byte type, a 2-byte
// size and its data; data longer than a record holds goes on in CONTINUE records.  The stream
// starts with the workbook's globals (sheets, date system, code page, formats, cell styles,
// shared strings), each sheet's records follow at the offset its BOUNDSHEET record gives.  The
// readers fill the same workbook model and the same batches as the XML readers.
#ifndef QV_QVSHEET_XLS_READER_H
#define QV_QVSHEET_XLS_READER_H

#include <cstdint>
#include <string>
#include <vector>

#include "ole_stream.h"
#include "sheet_reader.h"
#include "workbook.h"

namespace qvsheet {

// The streams a workbook may be in, BIFF8's first.
constexpr const char *kXlsStreams[] = {"Workbook", "Book"};
constexpr size_t kXlsStreamCount = sizeof kXlsStreams / sizeof kXlsStreams[0];

struct XlsBook {
    OleStream stream;
    bool biff5 = false;       // 8-bit strings in the code page; otherwise BIFF8
    uint16_t codePage = 1252;  // of BIFF5's strings
    std::vector<uint32_t> sheetOffsets;  // where each of Workbook::sheets starts
};

// A file whose first bytes are a BIFF2, BIFF3 or BIFF4 BOF record (such files are no compound
// files): refused with a message saying so.
bool isOldBiff(const void *head, size_t size);

// Reads the globals of xls.stream into the book; false with a message that names the stream
// and the record's offset (encrypted workbooks and those older than BIFF5 are refused).
bool readXlsWorkbook(XlsBook &xls, Workbook &book, std::string &message);

// Reads a sheet (one of book.sheets) into batches; false with a message that names the stream,
// the record's offset and the cell, or with an empty message when the sink's output failed.
bool readXlsSheet(const XlsBook &xls, const SheetEntry &sheet, const Workbook &book,
                  const SheetReadOptions &options, BatchSink &sink, std::string &message);

}  // namespace qvsheet

#endif
