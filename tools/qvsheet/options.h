// The command line of qvsheet.
#ifndef QV_QVSHEET_OPTIONS_H
#define QV_QVSHEET_OPTIONS_H

#include <cstdint>
#include <string>

namespace qvsheet {

// A block of cells by 1-based row and column numbers, both ends included.
struct CellRange {
    uint32_t firstRow = 1, firstColumn = 1;
    uint32_t lastRow = 0, lastColumn = 0;  // 0: no bound
};

struct Options {
    std::string book;        // the .xlsx file
    std::string sheet;       // a sheet's name or 1-based number; empty: the first sheet
    std::string allSheets;   // a folder for one file per sheet; empty: one sheet to stdout
    std::string locale = "en-US";
    bool tsv = false;
    bool crlf = true;        // RFC 4180 records end in CRLF; --lf for LF
    bool raw = false;        // the stored values instead of the displayed texts
    bool engineRules = false;  // the engine's rules instead of the spreadsheet's display
    bool haveRange = false;
    CellRange range;
    unsigned threads = 0;    // parsing and formatting threads each; 0 picks by the machine
    uint64_t maxPartBytes = uint64_t(1) << 30;  // the most any part of the file may inflate to
};

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitOutputFailed = 1;
constexpr int kExitBadInput = 2;  // also a wrong command line

// Parses argv into `options`.  Returns -1 to go on, or an exit status when the command line was
// wrong (a message is on standard error) or --help was answered.
int parseOptions(int argc, char **argv, Options &options);

// Parses a whole decimal number of digits alone, at most `max`; false otherwise (and for
// a null or empty text).
bool parseDecimal(const char *text, uint64_t max, uint64_t *value);

// Parses a cell reference ("B7") or a block ("A1:F100"); false when malformed or outside the
// sheet's largest extent.
bool parseCellReference(const char *text, size_t length, uint32_t *row, uint32_t *column);
bool parseRange(const std::string &text, CellRange *range);
// "B7" of row 7, column 2 (both 1-based): the reference messages name a cell by.
std::string cellReference(uint32_t row, uint32_t column);

// The largest sheet: 1,048,576 rows of 16,384 columns (A to XFD).
constexpr uint32_t kMaxRows = 1048576;
constexpr uint32_t kMaxColumns = 16384;

}  // namespace qvsheet

#endif
