// A run of a sheet's rows between two cuts (see row_splitter.h), and what its own parser made
// of it: batches whose rows are numbered and whose fields are the run's own, to be settled in
// sheet order (sheet_order.h).
#ifndef QV_QVSHEET_ROW_RUN_H
#define QV_QVSHEET_ROW_RUN_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "batch.h"
#include "xml_reader.h"

namespace qvsheet {

struct RowRun {
    std::string bytes;  // freed once parsed

    std::vector<std::unique_ptr<Batch>> batches;
    uint32_t firstRow = 0;  // the number of its first row; 0 when that row was refused
    uint32_t rowSeen = 0;   // the last row it met
    bool finished = false;  // sheetData or the asked range ends in it: nothing after is read
    bool failed = false;
    XmlFailure failure;     // in the run's parser's own stream
    TextPosition extent;    // where its bytes end, from line 1, column 0
};

// The element a run is parsed in (its parser sees no other): a name no handler knows.  Its start
// tag's columns are taken off the run's positions.
constexpr char kRunOpen[] = "<qvsheet.rows>";
constexpr char kRunClose[] = "</qvsheet.rows>";
constexpr size_t kRunOpenBytes = sizeof kRunOpen - 1;
constexpr size_t kRunCloseBytes = sizeof kRunClose - 1;

}  // namespace qvsheet

#endif
