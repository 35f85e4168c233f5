#include "cell_formatter.h"

#include <atomic>
#include <cstring>

#include "common/library_text.h"
#include "csv_gaps.h"
#include "common/locale_settings.h"
#include "common/scaled_number.h"
#include "common/text_section.h"
#include "qv_ch.h"
#include "qv_context.h"
#include "qv_da.h"
#include "qv_sheet.h"
#include "qv_ut.h"

namespace qvsheet {

namespace {

constexpr uint32_t kBooleanTextUnits = 80;
// Blank fields and records up to this many bytes go into a batch's output as they are; more
// become a gap (every row after a row at XFD would otherwise hold 16 KB of separators).
constexpr uint64_t kInlineBlankBytes = 1024;

// The compiled-format cache keeps its entries for the whole process, keyed by item id and a
// key.  A store's address may come back for a later formatter's store (another sheet, or
// another workbook of the library's caller) holding other formats at the same ids, so each
// formatter keys its entries by a token of its own that is never freed (no later allocation can
// have its address); the tokens stay reachable through this list.
struct CacheToken {
    CacheToken *next;
};
std::atomic<CacheToken *> gCacheTokens{nullptr};

FMTHandle newCacheKey() {
    CacheToken *token = new CacheToken{gCacheTokens.load()};
    while (!gCacheTokens.compare_exchange_weak(token->next, token)) {
    }
    return reinterpret_cast<FMTHandle>(token);
}

// The tag keys of a slot's number format and text section in the stores.
int32_t numberKey(uint32_t slot) { return int32_t(2 * slot + 1); }
// Slot 0 has keys 1 and 2, slot 1 has 3 and 4, so no two entries share a key.
int32_t textKey(uint32_t slot) { return int32_t(2 * slot + 2); }

std::string localizedString(int32_t id) {
    uint16_t units[kBooleanTextUnits + 1];
    int n = FMTGetLOString(id, units, kBooleanTextUnits);
    // A count outside the buffer is taken as an empty text, which keeps the encoding within both
    // arrays.
    if (n < 0 || uint32_t(n) > kBooleanTextUnits) n = 0;
    char bytes[kBooleanTextUnits * qv::tools::kUtf8BytesPerUnit];
    return std::string(bytes, qv::tools::encodeUtf8(units, size_t(n), bytes));
}

}  // namespace

CellFormatter::CellFormatter(const FormatTable &table, const Workbook &book,
                             const std::string &locale, const OutputStyle &style)
    : table_(table), book_(book), locale_(locale), style_(style),
      dates_(qv::tools::parametersOf(book.date1904 ? qv::tools::DateSystem::From1904
                                                   : qv::tools::DateSystem::From1900)),
      formatIds_(table.size(), -1), textGeneration_(table.size(), 0),
      refused_(table.size(), 0), cut_(table.size(), 0), showsDates_(table.size(), -1) {
    for (char c : {style_.separator, '"', '\n', '\r'}) quotes_[uint8_t(c)] = true;
}

// start() may have stopped partway, so each handle is tested. The context was made from the number
// store and the options and goes before them.
CellFormatter::~CellFormatter() {
    if (context_) QVContextDestroy(context_);
    if (numberStore_) QVCHDestroy(numberStore_);
    if (textStore_) QVCHDestroy(textStore_);
    if (optionHandle_) QVDADestroy(optionHandle_);
}

// A new text store: the formats' text sections are written into it again as cells use them.
bool CellFormatter::renewTextStore() {
    if (textStore_) QVCHDestroy(textStore_);
    textStore_ = QVCHCreate();
    ++generation_;
    textsInStore_ = 0;
    return textStore_ != 0;
}

bool CellFormatter::start(std::string &message) {
    cacheKey_ = newCacheKey();
    optionHandle_ = qv::tools::localeOptions(locale_, message);
    if (!optionHandle_) return false;
    numberStore_ = QVCHCreate();
    context_ = numberStore_ ? QVContextCreate(numberStore_, optionHandle_) : nullptr;
    if (!context_ || !renewTextStore()) {
        message = "out of memory";
        return false;
    }
    usableSlot(FormatTable::kGeneral);
    if (formatIds_[FormatTable::kGeneral] < 0) {
        message = "the chunk store refused a format";
        return false;
    }
    trueText_ = localizedString(FMT_STRING_TRUE);
    falseText_ = localizedString(FMT_STRING_FALSE);
    return true;
}

// The slot a cell of `slot` is shown with: its own, compiled and written into the number store
// the first time, or General when its code was refused (counted) or the store refused it.
uint32_t CellFormatter::usableSlot(uint32_t slot) {
    if (formatIds_[slot] >= 0) return slot;
    const FormatSlot &s = table_.slot(slot);
    if (!s.program) {
        ++refused_[slot];
        return FormatTable::kGeneral;
    }
    QVFCPlacement placement{-1, -1};
    if (QVFCWrite(s.program, numberStore_, numberKey(slot), textKey(slot), &placement) != 0)
        return slot == FormatTable::kGeneral ? slot : usableSlot(FormatTable::kGeneral);
    formatIds_[slot] = placement.formatId;
    return slot;
}

// Whether a slot's code shows dates or times: any of its tokens is a date or time field.
bool CellFormatter::showsDates(uint32_t slot) {
    int8_t &known = showsDates_[slot];
    if (known >= 0) return known;
    known = 0;
    const QVFormatCode *program = table_.slot(slot).program;
    const QVFCItem *items = QVFCItems(program);
    for (size_t i = 0, n = QVFCItemCount(program); i < n; ++i)
        if (items[i].type == FMT_ITEM_TOKEN && items[i].words[0] >= FMT_TOKEN_WEEKDAY_NAME2 &&
            items[i].words[0] <= FMT_TOKEN_ELAPSED)
            known = 1;
    return known;
}

// Appends one field, quoted when it holds the separator, a quote or a line break (RFC 4180; the
// same rule for tabs), with its quotes doubled.
void CellFormatter::field(std::string &out, const char *text, size_t size) const {
    if (style_.cells) return void(out.append(text, size));
    size_t i = 0;
    while (i < size && !quotes_[uint8_t(text[i])]) ++i;
    if (i == size) {
        out.append(text, size);
        return;
    }
    out += '"';
    for (size_t i = 0; i < size; ++i) {
        if (text[i] == '"') out += '"';
        out += text[i];
    }
    out += '"';
}

void CellFormatter::number(std::string &out, uint32_t slot, double value) {
    uint16_t units[qv::tools::kNumberOutputUnits];
    int32_t colour = 0;
    qv::tools::NumberTarget target{context_, numberStore_, optionHandle_, dates_.dayOffset,
                                   dates_.dateOptions, style_.numberOptions, cacheKey_};
    int32_t n = qv::tools::formatScaledNumber(target, table_.slot(slot).program,
                                              formatIds_[slot], value, units, &colour);
    if (n < 0 || uint32_t(n) > qv::tools::kNumberCapacity) n = 0;
    if (qv::tools::isCut(n)) ++cut_[slot];
    char bytes[qv::tools::kNumberOutputUnits * qv::tools::kUtf8BytesPerUnit];
    field(out, bytes, qv::tools::encodeUtf8(units, size_t(n), bytes));
}

void CellFormatter::text(std::string &out, uint32_t slot, const char *text, size_t size) {
    const FormatSlot &s = table_.slot(slot);
    // The parser's text is well-formed UTF-8; a text too long for the format's output is shown
    // as it is stored.
    if (!s.textSection || !qv::tools::decodeUtf8(text, size, textUnits_))
        return field(out, text, size);
    size_t room = QVFCTextOutputUnits(s.program, textUnits_.size());
    if (room > qv::tools::kMaxTextOutput) return field(out, text, size);
    if (textsInStore_ == qv::tools::kTextsPerStore && !renewTextStore())
        return field(out, text, size);
    if (textGeneration_[slot] != generation_) {
        QVFCPlacement placement;
        if (QVFCWrite(s.program, textStore_, numberKey(slot), textKey(slot), &placement) != 0)
            return field(out, text, size);
        textGeneration_[slot] = generation_;
    }
    int32_t cell = QVCHAppendTextRun(textStore_, textUnits_.data(), int32_t(textUnits_.size()));
    ++textsInStore_;
    if (cell == QVCH_ERROR) return field(out, text, size);
    if (textOutput_.size() < room + 1) textOutput_.resize(room + 1);
    int n = FMTFormatText(nullptr, textStore_, textOutput_.data(), 0, textKey(slot), cell,
                          FMT_TEXT_APPLY_FORMAT);
    if (n < 0 || size_t(n) > room) n = 0;
    utf8_.resize(size_t(n) * qv::tools::kUtf8BytesPerUnit);
    field(out, utf8_.data(), qv::tools::encodeUtf8(textOutput_.data(), size_t(n), &utf8_[0]));
}

// Appends `records` empty records of `separators` separators each (no records: the separators
// alone), as bytes when they are few, as a gap when they are many.
void CellFormatter::blank(Batch &batch, uint64_t records, uint32_t separators) const {
    uint64_t bytes = records ? records * (separators + std::strlen(style_.lineEnd)) : separators;
    if (bytes > kInlineBlankBytes) {
        batch.gaps.push_back(Gap{batch.output.size(), records, separators});
        return;
    }
    if (!records) {
        batch.output.append(separators, style_.separator);
        return;
    }
    for (uint64_t r = 0; r < records; ++r) {
        batch.output.append(separators, style_.separator);
        batch.output += style_.lineEnd;
    }
}

// One cell's text: numbers through their style's format, texts through its text section.
// Returns the slot it was shown with.
uint32_t CellFormatter::cell(std::string &out, const Batch &batch, const Cell &c) {
    const uint32_t slot = usableSlot(table_.slotOfStyle(c.style));
    const char *stored = batch.texts.data() + c.textStart;
    switch (c.kind) {
        case CellKind::Number:
            if (style_.raw) field(out, stored, c.textLength);
            else number(out, slot, c.number);
            break;
        case CellKind::SharedString: {
            const char *s = book_.strings.data(c.index);
            size_t n = book_.strings.length(c.index);
            if (style_.raw) field(out, s, n);
            else text(out, slot, s, n);
            break;
        }
        case CellKind::Text:
            if (style_.raw) field(out, stored, c.textLength);
            else text(out, slot, stored, c.textLength);
            break;
        case CellKind::Boolean: {
            const std::string &t = c.number != 0 ? trueText_ : falseText_;
            field(out, t.data(), t.size());
            break;
        }
        case CellKind::Error: field(out, stored, c.textLength); break;
    }
    return slot;
}

// The cells one after another, each text followed by a 0 byte, with where each starts and what
// it shows.
void CellFormatter::formatCells(Batch &batch) {
    std::string &out = batch.output;
    out.clear();
    batch.textOffsets.assign(1, 0);
    batch.shownKinds.clear();
    for (const Cell &c : batch.cells) {
        const uint32_t slot = cell(out, batch, c);
        out += '\0';
        batch.textOffsets.push_back(uint32_t(out.size()));
        uint8_t kind = QVSHEET_TEXT;
        switch (c.kind) {
            case CellKind::Number: kind = showsDates(slot) ? QVSHEET_DATE : QVSHEET_NUMBER; break;
            case CellKind::SharedString:
            case CellKind::Text: kind = QVSHEET_TEXT; break;
            case CellKind::Boolean: kind = QVSHEET_BOOLEAN; break;
            case CellKind::Error: kind = QVSHEET_ERROR; break;
        }
        batch.shownKinds.push_back(kind);
    }
}

void CellFormatter::format(Batch &batch) {
    if (style_.cells) return formatCells(batch);
    std::string &out = batch.output;
    out.clear();
    batch.gaps.clear();
    uint32_t previous = batch.previousRow;
    for (const Row &row : batch.rows) {
        // The empty rows before this one, each with its separators.
        if (row.number > previous + 1)
            blank(batch, row.number - previous - 1, row.fields ? row.fields - 1 : 0);
        previous = row.number;
        uint32_t written = 0;  // fields of the record so far
        for (uint32_t i = row.firstCell; i < row.endCell; ++i) {
            const Cell &c = batch.cells[i];
            // Field k is preceded by k separators in all: the empty fields before it and its own.
            uint32_t k = c.column - batch.firstColumn;
            blank(batch, 0, k - written + (written > 0));
            written = k + 1;
            cell(out, batch, c);
        }
        // The empty fields after the last cell.
        if (row.fields > written) blank(batch, 0, row.fields - written);
        out += style_.lineEnd;
    }
}

}  // namespace qvsheet
