/*
 * Turns a sheet's XML events into batches of typed cells. A cell's attributes are taken at its
 * start tag, its text gathers in value_ or inlineText_, and its end tag picks the conversion by
 * type_, which appends to batch_. A row's end records the span of its cells and, once enough has
 * gathered, gives the batch to the sink. The row and column counters carry over between events and
 * must rise, which is how a missing reference is filled in and a repeated or unordered one
 * refused. A handler can start inside sheetData, or take over another's counters through resume.
 */
#include "sheet_handler.h"

#include <charconv>
#include <cstring>
#include <system_error>

#include "common/values.h"
#include "short_decimal.h"

namespace qvsheet {

namespace {

// The longest stored number or boolean: a double's shortest exact decimal is far shorter.
constexpr size_t kMaxValueBytes = 1024;
// The longest text a cell holds (the file format's own limit is 32,767 characters).
constexpr size_t kMaxTextBytes = 1u << 20;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Why a cell's reference is not one: what it holds that a cell's own reference never does, or
// that it lies outside the sheet.
std::string referenceFault(const char *r) {
    // Called once parseCellReference has refused the text. The first match wins, so "$A$1:$B$2" is
    // reported as a range and not for its dollar signs.
    if (std::strchr(r, ':')) return "naming a range, not a cell";
    if (std::strchr(r, '$')) return "with $ (an absolute reference, not a cell's own)";
    for (const char *p = r; *p; ++p)
        if (*p >= 'a' && *p <= 'z') return "in lower case (a cell's column is in capitals)";
    return "outside A1:XFD1048576";
}

}  // namespace

SheetHandler::SheetHandler(const Workbook &book, const SheetReadOptions &options,
                           BatchSink &sink, bool inSheetData)
    : book_(book), o_(options), sink_(sink), batch_(new Batch), inData_(inSheetData) {
    // With a range, rows count from its top and the width is fixed: B10:D20 gives lastRow_ 9 and
    // width_ 3. Both must be set before startBatch copies lastRow_ into the first batch.
    if (o_.haveRange) {
        lastRow_ = o_.range.firstRow - 1;
        width_ = o_.range.lastColumn - o_.range.firstColumn + 1;
    }
    startBatch();
}

bool SheetHandler::flush() {
    // Nothing is submitted without a finished row, so calling this again after the last batch has
    // gone adds no empty one.
    if (batch_->rows.empty()) return true;
    return submit();
}

// Lets the parser of the sheet's frame go on after the runs that others have read. The current
// batch is stamped again with the new last row, so its rows must have been flushed before.
void SheetHandler::resume(uint32_t rowSeen, uint32_t lastRow, uint32_t width) {
    row_ = rowSeen;
    lastRow_ = lastRow;
    width_ = width;
    startBatch();
}

// Branches on the first letter so that most names cost one comparison. Flags, not a stack, tell
// where the parser is: `v` counts within a cell alone, and `t` within inline text alone.
void SheetHandler::start(const char *name, const char **attributes) {
    switch (name[0]) {
        case 'c':
            if (name[1] == 0 && inData_) return startCell(attributes);
            break;
        case 'v':
            if (name[1] == 0 && inCell_) {
                // Formula text never reaches value_, as it is collected between the tags of `v`
                // alone. An empty `v` still counts as a value: it makes an empty text cell of type
                // "str", but no cell for a number.
                inValue_ = true;
                value_.clear();
                haveValue_ = true;
            }
            return;
        case 'r':
            if (name[1] == 'o' && name[2] == 'w' && name[3] == 0 && inData_)
                return startRow(attributes);
            // Phonetic runs hold a reading of the text, not the text itself, so the `t` elements
            // inside them are skipped while this count is above zero.
            if (std::strcmp(name, "rPh") == 0) ++phonetic_;
            return;
        case 'i':
            if (name[1] == 's' && name[2] == 0 && inCell_) {
                inInline_ = true;
                haveValue_ = true;
                // Cleared once per `is`, not per `t`: the pieces of a rich text are joined in
                // order.
                inlineText_.clear();
            }
            return;
        case 't':
            if (name[1] == 0 && inInline_ && !phonetic_) inText_ = true;
            return;
        case 's':
            if (std::strcmp(name, "sheetData") == 0) inData_ = true;
            return;
        case 'd':
            // A chosen range fixes the width, so the sheet's own dimension must not replace it.
            if (std::strcmp(name, "dimension") == 0 && !o_.haveRange) readDimension(attributes);
            return;
    }
}

void SheetHandler::end(const char *name) {
    switch (name[0]) {
        case 'c':
            if (name[1] == 0 && inCell_) endCell();
            return;
        case 'v':
            if (name[1] == 0) inValue_ = false;
            return;
        case 'r':
            if (name[1] == 'o' && name[2] == 'w' && name[3] == 0 && inRow_) endRow();
            else if (std::strcmp(name, "rPh") == 0) --phonetic_;
            return;
        case 'i':
            if (name[1] == 's' && name[2] == 0) inInline_ = false;
            return;
        case 't':
            if (name[1] == 0) inText_ = false;
            return;
        case 's':
            if (std::strcmp(name, "sheetData") == 0) {
                inData_ = false;
                finishEarly();  // nothing after the cells is shown
            }
            return;
    }
}

// The parser may deliver one text in several calls, so it is appended. The limit is tested before
// each append, which keeps either buffer at 1,048,576 bytes or less.
void SheetHandler::text(const char *s, int n) {
    if (inValue_) {
        if (value_.size() + size_t(n) > kMaxTextBytes)
            return fail("cell " + cellReference(row_, column_) + ": a value longer than " +
                        std::to_string(kMaxTextBytes) + " bytes");
        value_.append(s, size_t(n));
    } else if (inText_) {
        if (inlineText_.size() + size_t(n) > kMaxTextBytes)
            return fail("cell " + cellReference(row_, column_) + ": a text longer than " +
                        std::to_string(kMaxTextBytes) + " bytes");
        inlineText_.append(s, size_t(n));
    }
}

void SheetHandler::outOfMemory() {
    // Names the cell when one is open, and otherwise just the lack of memory.
    fail(inCell_ ? here() + ": out of memory" : std::string("out of memory"));
}

void SheetHandler::startBatch() {
    batch_->sequence = sequence_++;
    // The last row with cells before this batch, so that whoever takes the batch can tell how many
    // rows lie between.
    batch_->previousRow = lastRow_;
    batch_->firstColumn = o_.haveRange ? o_.range.firstColumn : 1;
    // A batch fills to kCellsPerBatch: room for them at once spares copying them as it grows.
    batch_->cells.reserve(kCellsPerBatch);
}

bool SheetHandler::submit() {
    // The sink takes the batch through the reference and has to leave a fresh one in its place,
    // since startBatch writes to it at once. After a refusal batch_ is not touched, and
    // outputFailed_ marks the fault as the output's.
    if (!sink_.submit(batch_)) {
        outputFailed_ = true;
        return false;
    }
    startBatch();
    return true;
}

void SheetHandler::readDimension(const char **attributes) {
    const char *ref = attribute(attributes, "ref");
    if (!ref) return;
    const char *colon = std::strchr(ref, ':');
    const char *last = colon ? colon + 1 : ref;
    uint32_t r, c;
    // "A1:D20" gives width 4, and a single "A1" gives 1. An unreadable reference leaves the width
    // alone; it is a starting value that endRow widens when a row reaches further.
    if (parseCellReference(last, std::strlen(last), &r, &c)) width_ = c;
}

void SheetHandler::startRow(const char **attributes) {
    const char *r = attribute(attributes, "r");
    // A row without a number follows the last one seen, also if that one was empty.
    uint32_t number = row_ + 1;
    if (r) {
        uint64_t parsed;
        if (!parseDecimal(r, kMaxRows, &parsed) || parsed == 0)
            return fail("a row numbered \"" + printable(r) + "\"");
        number = uint32_t(parsed);
    }
    // Reached by an unnumbered row that follows row 1048576.
    if (number > kMaxRows) return fail("a row after the last row (1048576)");
    // Equal numbers are refused too. At the start row_ is 0 and any first number passes; for a run
    // of rows read alone, its order against the runs before it has to be judged from firstRow_.
    if (number <= row_ && row_)
        return fail("row " + std::to_string(number) + " after row " + std::to_string(row_));
    // Kept before the range is tested, so the first row is known even when it lies past the range.
    if (!firstRow_) firstRow_ = number;
    // Rows rise, so nothing later can be in the range. Rows above the range are still parsed, and
    // keep drops their cells.
    if (o_.haveRange && number > o_.range.lastRow) return finishEarly();
    row_ = number;
    inRow_ = true;
    column_ = lastColumn_ = 0;
    // Where this row's cells will begin in the batch; endRow takes the span from here.
    rowStartCell_ = uint32_t(batch_->cells.size());
}

void SheetHandler::endRow() {
    inRow_ = false;
    // lastRow_ stays as it was, so an empty row shows up just as a gap between the numbers of its
    // neighbours.
    if (batch_->cells.size() == rowStartCell_) return;  // no value: an empty row, if any
    uint32_t fields = width_;
    // The width grows and never shrinks, and rows already stored keep theirs: with width 3, a row
    // reaching column 5 gets 5 fields, as do those after it.
    if (!o_.haveRange && lastColumn_ > fields) fields = width_ = lastColumn_;
    batch_->rows.push_back(Row{row_, rowStartCell_, uint32_t(batch_->cells.size()), fields});
    lastRow_ = row_;
    // Batches are cut between rows alone, so a row is never split and a batch may pass the limits
    // by the rest of its last row.
    if (batch_->cells.size() >= kCellsPerBatch || batch_->texts.size() >= kTextBytesPerBatch)
        if (!submit()) finishEarly();
}

void SheetHandler::startCell(const char **attributes) {
    if (!inRow_) {  // a cell outside any row: take it as the next row's
        const char *none[] = {nullptr};
        startRow(none);
        if (failed() || finished()) return;
    }
    const char *r = nullptr, *s = nullptr, *t = nullptr;
    for (const char **a = attributes; *a; a += 2) {
        // The wanted attributes have one-letter names; longer ones are skipped before their first
        // letter is compared.
        if (a[0][1] != 0) continue;
        if (a[0][0] == 'r') r = a[1];
        else if (a[0][0] == 's') s = a[1];
        else if (a[0][0] == 't') t = a[1];
    }
    // A cell without a reference takes the next column: after B7 comes C7.
    uint32_t column = column_ + 1;
    if (r) {
        uint32_t row;
        if (!parseCellReference(r, std::strlen(r), &row, &column))
            return fail("a cell reference \"" + printable(r) + "\" " + referenceFault(r));
        if (row != row_)
            return fail("cell " + std::string(r) + " in row " + std::to_string(row_));
        // Refuses a repeated column as well as one further left, which keeps the cells of a row in
        // rising order.
        if (column <= column_)
            return fail("cell " + std::string(r) + " after cell " + cellReference(row_, column_));
    }
    if (column > kMaxColumns) return fail("a cell after the last column (XFD)");
    column_ = column;
    style_ = 0;
    if (s) {
        uint64_t v = 0;
        // The loop ends once the value passes 32 bits, long before 64 bits could overflow.
        // "4294967296" is stored as 4294967295, so a huge number stays huge instead of wrapping to
        // a small style.
        for (const char *p = s; *p && v <= UINT32_MAX; ++p) {
            if (*p < '0' || *p > '9')
                return fail("cell " + cellReference(row_, column_) + ": a style numbered \"" +
                            printable(s) + "\"");
            v = v * 10 + uint64_t(*p - '0');
        }
        style_ = v > UINT32_MAX ? UINT32_MAX : uint32_t(v);
    }
    size_t tl = t ? std::strlen(t) : 0;
    // Copied because the attribute strings last just for this call and the type is needed at the
    // cell's end. A type too long for the buffer is cut, leaving room for the closing zero.
    if (tl >= sizeof type_) tl = sizeof type_ - 1;
    std::memcpy(type_, t ? t : "", tl);
    type_[tl] = 0;
    inCell_ = true;
    haveValue_ = false;
    value_.clear();
}

bool SheetHandler::keep(uint32_t column) const {
    // No test of the last row is needed, as startRow ends the reading past it.
    return !o_.haveRange || (row_ >= o_.range.firstRow && column >= o_.range.firstColumn &&
                             column <= o_.range.lastColumn);
}

uint32_t SheetHandler::addText(const char *data, size_t size) {
    uint32_t start = uint32_t(batch_->texts.size());
    batch_->texts.append(data, size);
    return start;
}

// Appends the open cell with its column and style. `text` is null for kinds without stored text,
// which leaves their start and length at 0.
void SheetHandler::pushCell(CellKind kind, double number, uint32_t index,
                            const std::string *text) {
    Cell c{column_, style_, kind, number, index, 0, 0};
    if (text) {
        c.textStart = addText(text->data(), text->size());
        c.textLength = uint32_t(text->size());
    }
    batch_->cells.push_back(c);
    // Unlike column_, which moves with every cell, this follows the stored ones, so empty cells at
    // a row's end do not widen it.
    lastColumn_ = column_;
}

std::string SheetHandler::here() const { return "cell " + cellReference(row_, column_); }

void SheetHandler::endCell() {
    inCell_ = false;
    // Cells without a value or outside the range leave before any conversion, so a malformed value
    // there does not fail the sheet. Their column has still been counted by startCell.
    if (!haveValue_ || !keep(column_)) return;
    const char *t = type_;
    if (t[0] == 0 || std::strcmp(t, "n") == 0) return numberCell();
    if (std::strcmp(t, "s") == 0) return sharedStringCell();
    if (std::strcmp(t, "str") == 0) {
        decodeTextEscapes(value_, 0);
        return pushCell(CellKind::Text, 0, 0, &value_);
    }
    if (std::strcmp(t, "inlineStr") == 0) {
        decodeTextEscapes(inlineText_, 0);
        return pushCell(CellKind::Text, 0, 0, &inlineText_);
    }
    if (std::strcmp(t, "b") == 0) {
        // Spaces around a boolean or number carry no meaning and go, while text and error values
        // are stored with theirs.
        trim();
        if (value_ == "1" || value_ == "true")
            return pushCell(CellKind::Boolean, 1, 0, nullptr);
        if (value_ == "0" || value_ == "false")
            return pushCell(CellKind::Boolean, 0, 0, nullptr);
        return fail(here() + ": a boolean \"" + printable(value_) + "\"");
    }
    if (std::strcmp(t, "e") == 0) return pushCell(CellKind::Error, 0, 0, &value_);
    if (std::strcmp(t, "d") == 0) return dateCell();
    return fail(here() + ": a cell type \"" + printable(t) + "\"");
}

void SheetHandler::trim() {
    size_t b = 0, e = value_.size();
    while (b < e && isSpace(value_[b])) ++b;
    while (e > b && isSpace(value_[e - 1])) --e;
    // Copies just when something was cut off, as most values have no space around them.
    if (b || e != value_.size()) value_ = value_.substr(b, e - b);
}

void SheetHandler::numberCell() {
    trim();
    if (value_.empty()) return;  // a formula whose value was never computed
    if (value_.size() > kMaxValueBytes)
        return fail(here() + ": a number longer than 1024 bytes");
    double v;
    const char *begin = value_.data(), *end = begin + value_.size();
    // from_chars does not accept a leading plus sign, so "+1.5" is read from the 1 on.
    if (*begin == '+') ++begin;
    if (!readShortDecimal(begin, end, &v)) {
        // The slower general reading, for what readShortDecimal declines. from_chars stops at the
        // first character it cannot use, so "12abc" is caught by r.ptr. It also accepts "inf" and
        // "nan", for which v - v is not 0.
        std::from_chars_result r = std::from_chars(begin, end, v);
        // Out-of-range values are refused with the rest: no cell can hold them.
        if (r.ec != std::errc() || r.ptr != end || !(v - v == 0))
            return fail(here() + ": a number \"" + printable(value_) + "\"");
    }
    pushCell(CellKind::Number, v, 0, o_.keepStoredText ? &value_ : nullptr);
}

void SheetHandler::sharedStringCell() {
    trim();
    uint64_t index = 0;
    // Ten digits are enough for any 32-bit index and cannot overflow the 64-bit sum. A longer
    // value may wrap in the loop, but it is refused before the sum is used.
    bool digits = !value_.empty() && value_.size() <= 10;
    for (char c : value_) {
        if (c < '0' || c > '9') digits = false;
        else index = index * 10 + uint64_t(c - '0');
    }
    if (!digits) return fail(here() + ": a shared string index \"" + printable(value_) + "\"");
    // Compared at full width, before the narrowing to 32 bits, so a large index cannot turn into a
    // valid small one.
    if (index >= book_.strings.count())
        return fail(here() + ": shared string " + std::to_string(index) + " of " +
                    std::to_string(book_.strings.count()));
    pushCell(CellKind::SharedString, 0, uint32_t(index), nullptr);
}

void SheetHandler::dateCell() {
    trim();
    double v;
    qv::tools::DateSystem system = book_.date1904 ? qv::tools::DateSystem::From1904
                                                  : qv::tools::DateSystem::From1900;
    // The ISO value of a date cell; a zone or a form parseValue does not know stays text.
    std::string iso = value_;
    // The closing Z is taken off a copy; value_ keeps it for the stored text and for the fallback
    // below.
    if (!iso.empty() && iso.back() == 'Z') iso.pop_back();
    // A null result means success, with the serial number for the workbook's date system in v.
    if (qv::tools::parseValue(iso.data(), iso.size(), system, &v) == nullptr)
        return pushCell(CellKind::Number, v, 0, o_.keepStoredText ? &value_ : nullptr);
    pushCell(CellKind::Text, 0, 0, &value_);
}

}  // namespace qvsheet
