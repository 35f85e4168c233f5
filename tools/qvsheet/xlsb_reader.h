// The binary workbook in a zip (.xlsb): the same archive as .xlsx, its parts streams of records
// instead of XML.  A record is a type and a size, each a little-endian number of 7-bit groups
// (the high bit says another byte follows: at most 2 bytes of type, 4 of size), then its data.
// The readers fill the same workbook model and the same batches as the XML readers.
#ifndef QV_QVSHEET_XLSB_READER_H
#define QV_QVSHEET_XLSB_READER_H

#include <string>

#include "archive.h"
#include "sheet_reader.h"
#include "workbook.h"

namespace qvsheet {

// The workbook part of a .xlsb archive.
constexpr const char kXlsbWorkbookPart[] = "xl/workbook.bin";

// Reads xl/workbook.bin (the sheets, the date system), its relationships, the styles and the
// shared strings; false with a message that names the part and the record's offset.
bool readXlsbWorkbook(const Archive &archive, Workbook &book, std::string &message);

// Reads a sheet part's cells into batches; false with a message that names the part, the
// record's offset and the cell, or with an empty message when the sink's output failed.
bool readXlsbSheet(const Archive &archive, const SheetEntry &sheet, const Workbook &book,
                   const SheetReadOptions &options, BatchSink &sink, std::string &message);

}  // namespace qvsheet

#endif
