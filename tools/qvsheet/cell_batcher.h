// Cells of the binary sheet readers (.xls and .xlsb records) into batches of whole rows, as the
// XML sheet handler makes them: cells placed by their row and column, rows and cells in order,
// --range applied, each record as wide as the widest so far.  The readers decode their records
// and hand each cell with a value here; cells without one (blanks) are never handed.
#ifndef QV_QVSHEET_CELL_BATCHER_H
#define QV_QVSHEET_CELL_BATCHER_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "batch.h"
#include "sheet_reader.h"

namespace qvsheet {

// A number's shortest decimal that reads back as the same double ("0.1", "10000000", "1E+21"):
// what --raw shows of a number a binary file stores as a double.
std::string storedDigits(double value);

class CellBatcher {
public:
    enum class Step {
        Go,      // kept (or outside the range): go on
        Done,    // past the range's last row: nothing more is wanted
        Failed,  // refused: `why` says what is wrong (without the cell's place)
        OutputFailed,
    };

    CellBatcher(const SheetReadOptions &options, BatchSink &sink);

    // The sheet's last column (1-based) as its dimension record says; ignored under --range.
    void setLastColumn(uint32_t column);

    Step cell(uint32_t row, uint32_t column, uint32_t style, CellKind kind, double number,
              uint32_t index, const char *text, size_t size, std::string &why);
    // A number: with --raw its shortest digits travel with it.
    Step number(uint32_t row, uint32_t column, uint32_t style, double value, std::string &why);

    // Hands on the last rows; false when the output failed.
    bool finish();

private:
    const SheetReadOptions &o_;
    BatchSink &sink_;
    std::unique_ptr<Batch> batch_;
    uint64_t sequence_ = 0;
    uint32_t row_ = 0, lastRow_ = 0, column_ = 0, lastColumn_ = 0, width_ = 0;
    uint32_t rowStartCell_ = 0;
    std::string digits_;

    void startBatch();
    // Closes the current row; false when handing on a full batch failed.
    bool endRow();
};

}  // namespace qvsheet

#endif
