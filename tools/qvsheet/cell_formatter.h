// Turns a batch of cells into CSV records: numbers through FMTFormatNumber by their style's
// compiled format, texts through FMTFormatText when the format has a text section, fields
// quoted where RFC 4180 needs it.  One formatter per thread: it has its own chunk stores and
// context (the library's scratch area is the context's), and reads the shared format table.
#ifndef QV_QVSHEET_CELL_FORMATTER_H
#define QV_QVSHEET_CELL_FORMATTER_H

#include <cstdint>
#include <string>
#include <vector>

#include "batch.h"
#include "common/values.h"
#include "fmt.h"
#include "format_table.h"
#include "workbook.h"

namespace qvsheet {

struct OutputStyle {
    char separator = ',';
    const char *lineEnd = "\r\n";
    bool raw = false;
    // Each cell's text with its kind instead of CSV records (the library's row batches).
    bool cells = false;
    // The rule set: the spreadsheet's display rules unless the engine's own are asked for.
    int32_t numberOptions = FMT_NUMBER_ONE_EXPONENT_DIGIT | FMT_NUMBER_SPREADSHEET_DISPLAY;
};

class CellFormatter {
public:
    CellFormatter(const FormatTable &table, const Workbook &book, const std::string &locale,
                  const OutputStyle &style);
    ~CellFormatter();
    CellFormatter(const CellFormatter &) = delete;
    CellFormatter &operator=(const CellFormatter &) = delete;

    // Sets up the stores, settings and context; false with a message.
    bool start(std::string &message);
    // Writes the batch's records into batch.output.
    void format(Batch &batch);
    // Cells of each format slot that showed in General because the slot's code was refused.
    const std::vector<uint64_t> &refusedCells() const { return refused_; }
    // Cells of each slot whose text the engine cut at its limit.
    const std::vector<uint64_t> &cutCells() const { return cut_; }

private:
    const FormatTable &table_;
    const Workbook &book_;
    std::string locale_;
    OutputStyle style_;
    qv::tools::DateSystemParameters dates_;
    FMTHandle optionHandle_ = 0;
    FMTHandle numberStore_ = 0, textStore_ = 0;
    FMTHandle cacheKey_ = 0;
    FMTContext *context_ = nullptr;
    // By slot, each written into the stores when a cell first uses it: the first item in the
    // number store (-1: not yet), and the text store's generation it is in (0: none yet).
    std::vector<int32_t> formatIds_;
    std::vector<uint32_t> textGeneration_;
    uint32_t generation_ = 0;
    size_t textsInStore_ = 0;
    std::vector<uint64_t> refused_, cut_;
    std::string trueText_, falseText_;
    std::vector<uint16_t> textUnits_, textOutput_;
    std::string utf8_;

    std::vector<int8_t> showsDates_;  // by slot: 1 for date or time fields, 0 none, -1 unknown
    bool quotes_[256] = {};           // the bytes that make a field quoted

    bool renewTextStore();
    uint32_t usableSlot(uint32_t slot);
    bool showsDates(uint32_t slot);
    uint32_t cell(std::string &out, const Batch &batch, const Cell &c);
    void formatCells(Batch &batch);
    void field(std::string &out, const char *text, size_t size) const;
    void blank(Batch &batch, uint64_t records, uint32_t separators) const;
    void number(std::string &out, uint32_t slot, double value);
    void text(std::string &out, uint32_t slot, const char *text, size_t size);
};

}  // namespace qvsheet

#endif
