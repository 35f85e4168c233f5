// Reads a sheet part on several threads: the inflated bytes are cut into runs of rows (see
// row_splitter.h), each run is parsed on a thread of its own (run_parsers.h), and the runs are
// settled in sheet order (sheet_order.h) before their batches go on.  The sheet's frame — what
// comes before the first cut (the prolog, the worksheet's start, the dimension, sheetData's
// start) and from the end of sheetData on — is read by one parser, on the reader's thread, so
// expat still checks the whole frame; when the cutting stops (see row_splitter.h) the rest of
// the sheet goes to that parser too, as one reader reads it.  Memory stays that of a few runs
// per thread: bytes that offer no cut for long go to the frame's parser as they come.
#ifndef QV_QVSHEET_SEGMENTED_READER_H
#define QV_QVSHEET_SEGMENTED_READER_H

#include <string>

#include "archive.h"
#include "sheet_reader.h"
#include "workbook.h"

namespace qvsheet {

// As readSheet, with options.threads parsers and runs of options.runBytes or more.
bool readSheetSegmented(const Archive &archive, const SheetEntry &sheet, const Workbook &book,
                        const SheetReadOptions &options, BatchSink &sink, std::string &message);

}  // namespace qvsheet

#endif
