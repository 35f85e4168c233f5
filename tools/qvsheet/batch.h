// Cells on their way from the sheet's reader to the formatters: a batch of whole rows, in sheet
// order, and the CSV text the formatter makes of them.
#ifndef QV_QVSHEET_BATCH_H
#define QV_QVSHEET_BATCH_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qvsheet {

// A batch is handed on after this many cells (or this many bytes of text): enough work to make
// a thread's hand-over cheap, little enough to keep a few batches in flight.
constexpr size_t kCellsPerBatch = 16384;
constexpr size_t kTextBytesPerBatch = 4u << 20;

enum class CellKind : uint8_t {
    Number,        // `number`; `text` holds the stored digits for --raw
    SharedString,  // `index` into the shared strings
    Text,          // inline strings and formulas' string results: `text`
    Boolean,       // `number` is 0 or 1
    Error,         // `text`: "#N/A", "#DIV/0!" ...
};

struct Cell {
    uint32_t column;  // 1-based
    uint32_t style;   // index into the cell styles
    CellKind kind;
    double number;
    uint32_t index;
    uint32_t textStart, textLength;  // into Batch::texts
};

struct Row {
    uint32_t number;            // 1-based
    uint32_t firstCell, endCell;  // into Batch::cells
    uint32_t fields;            // the fields of its record, and of the empty rows before it
};

// A long run of separators or of empty records, kept as a count in place of its bytes (a cell
// at A1048576 after one at XFD1 spans 17 GB of CSV): the writer expands it in pieces.
struct Gap {
    size_t at;            // where in `output` it goes
    uint64_t records;     // empty records of `separators` separators and a line end; 0: none,
    uint32_t separators;  // and then the separators alone
};

struct Batch {
    uint64_t sequence = 0;
    uint32_t previousRow = 0;  // the row before this batch's first: empty rows come between
    uint32_t firstColumn = 1;  // the column of every record's first field
    std::vector<Row> rows;
    std::vector<Cell> cells;
    std::string texts;
    std::string output;  // the CSV records, or each cell's text and a 0 byte (OutputStyle::cells)
    std::vector<Gap> gaps;  // CSV: in the order of their places in `output`
    std::vector<uint32_t> textOffsets;  // cells: where each cell's text starts, and the end
    std::vector<uint8_t> shownKinds;    // cells: what each cell shows (QVSHEET_NUMBER ...)

    void clear() {
        rows.clear();
        cells.clear();
        texts.clear();
        output.clear();
        gaps.clear();
        textOffsets.clear();
        shownKinds.clear();
    }
};

}  // namespace qvsheet

#endif
