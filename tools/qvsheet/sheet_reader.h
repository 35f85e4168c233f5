// Reads a sheet part as it inflates and hands its cells on in batches of whole rows.  Cells are
// placed by their references; what no sheet can hold is refused with the cell's reference: a
// reference beyond XFD1048576, rows or cells out of order, a shared string that does not exist,
// a value that is not what its type says.
#ifndef QV_QVSHEET_SHEET_READER_H
#define QV_QVSHEET_SHEET_READER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "archive.h"
#include "batch.h"
#include "options.h"
#include "workbook.h"

namespace qvsheet {

// Takes the batches in sheet order.
class BatchSink {
public:
    // The sink owns the batch from now on; returns a cleared batch to fill next.  False when the
    // output failed (reading stops).
    virtual bool submit(std::unique_ptr<Batch> &batch) = 0;

protected:
    ~BatchSink() = default;
};

// A sheet is cut into runs of rows of about this many bytes: enough that a run's parser costs
// little to start, few enough that the last runs (parsed after the sheet has inflated) and the
// runs in flight (a few a thread) stay small.
constexpr size_t kRunBytes = 1u << 18;

struct SheetReadOptions {
    bool haveRange = false;
    CellRange range;
    bool keepStoredText = false;  // --raw: the stored digits of numbers travel with them
    unsigned threads = 1;         // parsers: more than one reads the sheet in runs of rows
    size_t runBytes = kRunBytes;  // a run is cut at the first row start from this many bytes on
    // The whole sheet through one expat parser as it inflates, instead of in runs of rows.
    bool oneParser = false;
};

// Reads the sheet; false with a message that names the part and, for a cell, its reference, or
// with an empty message when the sink's output failed.  The sheet is read in runs of rows (see
// segmented_reader.h), on the caller's thread when there is one, or by one parser as it
// inflates (options.oneParser).
bool readSheet(const Archive &archive, const SheetEntry &sheet, const Workbook &book,
               const SheetReadOptions &options, BatchSink &sink, std::string &message);

}  // namespace qvsheet

#endif
