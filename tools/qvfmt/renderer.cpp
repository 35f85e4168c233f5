#include "renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/colours.h"
#include "common/library_text.h"
#include "common/locale_settings.h"
#include "common/scaled_number.h"
#include "common/text_section.h"
#include "column_fill.h"
#include "echo.h"
#include "qv_ch.h"
#include "qv_context.h"
#include "qv_da.h"
#include "qv_ut.h"
#include "value_reader.h"

namespace qvfmt {

namespace {

// Tag keys of the compiled code in our store: the number format and its text section.
constexpr int32_t kFormatKey = 1;
constexpr int32_t kTextKey = 2;
constexpr int32_t kNoColour = -1;
constexpr uint32_t kDisplayTypeShift = 16;
constexpr int32_t kFirstPosition = 1;
constexpr int32_t kPositionBits = 3;
// Whether a code's or a text's units hold the fill marker, which --width would take for a fill.
bool holdsFillMarker(const std::vector<uint16_t> &units) {
    return std::find(units.begin(), units.end(), kFillMarker) != units.end();
}

// Field positions and flags of the fixed date and time types: numeric dates in the order and
// with the separator of the settings, four-digit years, hours-minutes-seconds.
void dateTimeItem(const Options &o, uint32_t *order, uint32_t *flags) {
    int32_t next = kFirstPosition;
    *order = 0;
    *flags = 0;
    bool date = o.displayType == FMT_DISPLAY_DATE || o.displayType == FMT_DISPLAY_DATE_TIME;
    bool time = o.displayType == FMT_DISPLAY_TIME || o.displayType == FMT_DISPLAY_DATE_TIME;
    if (date) {
        if (o.weekday) {
            *order |= uint32_t(next++) << FMT_ORDER_WEEKDAY_SHIFT;
            *flags |= FMT_DT_WEEKDAY_NAME;
        }
        // With FMT_DT_MONTH_NUMBER the settings renumber these three; they need only be there.
        *order |= uint32_t(next++) << FMT_ORDER_MONTH_SHIFT;
        *order |= uint32_t(next++) << FMT_ORDER_DAY_SHIFT;
        *order |= uint32_t(next++) << FMT_ORDER_YEAR_SHIFT;
        *flags |= FMT_DT_MONTH_NUMBER | FMT_DT_DAY | FMT_DT_YEAR_4;
    }
    if (time) {
        *order |= uint32_t(next++) << FMT_ORDER_TIME_SHIFT;
        *flags |= o.twelveHour ? FMT_DT_TIME_HMS_12 : FMT_DT_TIME_HMS;
    }
    static_assert(kPositionBits == 3, "field positions are 3 bits");
}

// Whether some number section of the code divides by a trailing-comma scale.  When none does,
// the value goes to the code's first item as it is, whichever section it chooses.
bool scalesSomeSection(const QVFormatCode *program) {
    const QVFCItem *items = QVFCItems(program);
    for (size_t i = 0; i < QVFCItemCount(program); ++i)
        if (items[i].section >= 0 && QVFCSectionScale(program, items[i].section) != 1) return true;
    return false;
}

}  // namespace

Renderer::Renderer(const Options &options)
    : o_(options), dates_(qv::tools::parametersOf(options.dateSystem)) {}

Renderer::~Renderer() {
    if (context_) QVContextDestroy(context_);
    if (store_) QVCHDestroy(store_);
    if (optionHandle_) QVDADestroy(optionHandle_);
    QVFCFree(program_);
}

bool Renderer::writeFormat() {
    if (program_) return QVFCWrite(program_, store_, kFormatKey, kTextKey, &placement_) == 0;
    uint32_t low = uint32_t(o_.decimals), flags = o_.displayFlags;
    if (o_.displayType >= FMT_DISPLAY_DATE_TIME && o_.displayType <= FMT_DISPLAY_TIME)
        dateTimeItem(o_, &low, &flags);
    // The display item's type word is not read.
    displayItem_ = QVCHAppendItem(
        store_, 0, int32_t((uint32_t(o_.displayType) << kDisplayTypeShift) | low),
        int32_t(flags), 0);
    return displayItem_ != QVCH_ERROR;
}

bool Renderer::start(std::string &message) {
    bool german = o_.locale == "de-DE";
    QVUTSetLanguage(german ? "de" : "en");
    optionHandle_ = qv::tools::localeOptions(o_.locale, message);
    if (!optionHandle_) return false;
    store_ = QVCHCreate();
    context_ = store_ ? QVContextCreate(store_, optionHandle_) : nullptr;
    if (!context_) {
        message = "out of memory";
        return false;
    }
    if (o_.mode == Mode::Format || o_.mode == Mode::Text) {
        QVFCError error;
        // With a width the fills are marked in the text, to be padded after each call; the
        // listing of --explain shows the code as it is without one.
        const bool marked = o_.width != 0 && !o_.explain;
        std::vector<uint16_t> codeUnits;  // a code that is not UTF-8 is the compiler's to refuse
        if (marked && qv::tools::decodeUtf8(o_.format.data(), o_.format.size(), codeUnits) &&
            holdsFillMarker(codeUnits)) {
            message = "format code: U+FFFF, which --width marks fills with";
            return false;
        }
        program_ = marked ? QVFCCompileMarkingFills(o_.format.data(), o_.format.size(),
                                                    kFillMarker, &error)
                          : QVFCCompile(o_.format.data(), o_.format.size(), &error);
        if (!program_) {
            message = "format code";
            if (error.column > 0) message += ", column " + std::to_string(error.column);
            message += ": " + std::string(error.message) + "\n" +
                       echoWithCaret(o_.format, error.column, "  ");
            return false;
        }
    }
    if (!writeFormat()) {
        message = "the chunk store refused the format";
        return false;
    }
    scaled_ = program_ && scalesSomeSection(program_);
    return true;
}

std::string Renderer::explain() const {
    if (!program_) return "";
    std::string listing(QVFCExplain(program_, o_.format.data(), o_.format.size(), nullptr, 0) + 1,
                        '\0');
    QVFCExplain(program_, o_.format.data(), o_.format.size(), &listing[0], listing.size());
    listing.pop_back();
    listing += "numbers shown by: ";
    listing += qv::tools::ruleSetName(qv::tools::toolNumberOptions(o_.engineRules));
    listing += o_.engineRules ? " (--engine-rules)\n" : " (--engine-rules for the engine's own)\n";
    return listing;
}

void Renderer::writeColour(int32_t colour, Utf8Output &out) const {
    if (!o_.color) return;
    char name[qv::tools::kColourSpellingSize];
    if (colour == kNoColour) std::snprintf(name, sizeof name, "-");
    else if (o_.mode == Mode::Display && colour == FMT_NEGATIVE_MARK)
        std::snprintf(name, sizeof name, "mark");
    else qv::tools::spellColour(colour, name, sizeof name);
    out.text(name);
    out.bytes("\t", 1);
}

int32_t Renderer::formatNumber(double value, uint16_t *units, int32_t *colour) {
    const int32_t numberOptions = qv::tools::toolNumberOptions(o_.engineRules);
    if (scaled_) {
        qv::tools::NumberTarget target{context_, store_, optionHandle_, dates_.dayOffset,
                                       dates_.dateOptions, numberOptions};
        return qv::tools::formatScaledNumber(target, program_, placement_.formatId, value, units,
                                             colour);
    }
    // The call formatScaledNumber makes, without asking for the section's scale first.
    int32_t attribute = 0;
    return FMTFormatNumber(context_, 0, units, qv::tools::kNumberCapacity, placement_.formatId,
                           value, dates_.dayOffset, dates_.dateOptions, numberOptions, &attribute,
                           colour, store_, nullptr, 0, optionHandle_);
}

const char *Renderer::renderNumber(const char *text, size_t length, Utf8Output &out) {
    double value;
    if (const char *message = readValue(text, length, o_.dateSystem, &value))
        return message;
    uint16_t units[qv::tools::kNumberOutputUnits];
    int32_t colour = kNoColour;
    int32_t n = formatNumber(value, units, &colour);
    cut_ = qv::tools::isCut(n);
    writeColour(colour, out);
    writeUnits(units, n > 0 ? size_t(n) : 0, out);
    out.endLine();
    return nullptr;
}

const char *Renderer::renderText(const char *text, size_t length, Utf8Output &out) {
    while (length && text[length - 1] == '\r') --length;
    if (!qv::tools::decodeUtf8(text, length, textUnits_)) return "not valid UTF-8";
    if (o_.width && holdsFillMarker(textUnits_)) return "U+FFFF, which --width marks fills with";
    size_t room = QVFCTextOutputUnits(program_, textUnits_.size());
    if (room > qv::tools::kMaxTextOutput) return "a text too long for this format";
    if (textOutput_.size() < room + 1) textOutput_.resize(room + 1);
    if (textsInStore_ == qv::tools::kTextsPerStore) {
        QVCHDestroy(store_);
        store_ = QVCHCreate();
        context_->words[FMT_CONTEXT_CHUNK_HANDLE] = store_;
        textsInStore_ = 0;
        if (!store_ || !writeFormat()) return "the chunk store failed";
    }
    int32_t cell = QVCHAppendTextRun(store_, textUnits_.data(), int32_t(textUnits_.size()));
    ++textsInStore_;
    if (cell == QVCH_ERROR) return "the chunk store refused the text";
    uint32_t flags = placement_.textKey >= 0 ? FMT_TEXT_APPLY_FORMAT : 0;
    int n = FMTFormatText(nullptr, store_, textOutput_.data(), 0, kTextKey, cell, flags);
    // The text path gives no colour back: the compiler knows the text section's.
    const int32_t colour = QVFCTextSectionColor(program_);
    writeColour(colour != 0 ? colour : kNoColour, out);
    writeUnits(textOutput_.data(), n > 0 ? size_t(n) : 0, out);
    out.endLine();
    return nullptr;
}

void Renderer::writeUnits(const uint16_t *units, size_t count, Utf8Output &out) {
    if (!o_.width) return out.units(units, count);
    fillToWidth(units, count, o_.width, filled_);
    out.units(filled_.data(), filled_.size());
}

const char *Renderer::renderDisplay(const char *text, size_t length, Utf8Output &out) {
    double value;
    if (const char *message = readValue(text, length, o_.dateSystem, &value))
        return message;
    // The time type reads a whole number as a count of seconds and a fraction as a day number.
    // Values here are day numbers throughout, so the time type gets the time of day alone (a
    // whole serial is midnight, which reads the same either way).
    if (o_.displayType == FMT_DISPLAY_TIME) {
        value -= std::floor(value);
        if (value >= 1) value = 0;  // a tiny negative value rounds up to the next midnight
    }
    uint16_t units[qv::tools::kNumberOutputUnits];
    std::memset(units, 0, sizeof units);
    int32_t colour = kNoColour;
    int32_t n = FMTFormatNumber35(nullptr, store_, units, 0, displayItem_, value, 0,
                                  dates_.dayOffset, dates_.dateOptions, 0, &colour, scratch_,
                                  optionHandle_);
    if (n < 0 || size_t(n) >= qv::tools::kNumberOutputUnits) n = 0;
    // The numeric types write at least one digit; nothing means a decimal exponent beyond what
    // their layout takes.
    if (n == 0 && o_.displayType <= FMT_DISPLAY_FIXED)
        return "a number too large or too small for the fixed display types";
    writeColour(colour, out);
    out.units(units, size_t(n));
    out.endLine();
    return nullptr;
}

const char *Renderer::renderCounter(const char *text, size_t length, Utf8Output &out) {
    int32_t number;
    if (const char *message = qv::tools::parseInteger(text, length, &number)) return message;
    FMTCounterFormat format;
    std::memset(&format, 0, sizeof format);
    format.styleFlags = o_.counterStyle | o_.counterFlags;
    uint16_t units[FMT_COUNTER_OUTPUT_UNITS + 4];
    int n = FMTGenerateCounterNumber(&format, units, number);
    if (n < 0 || n > FMT_COUNTER_OUTPUT_UNITS) n = 0;
    writeColour(kNoColour, out);
    out.units(units, size_t(n));
    out.endLine();
    return nullptr;
}

const char *Renderer::render(const char *text, size_t length, Utf8Output &out) {
    cut_ = false;
    switch (o_.mode) {
        case Mode::Format: return renderNumber(text, length, out);
        case Mode::Text: return renderText(text, length, out);
        case Mode::Display: return renderDisplay(text, length, out);
        case Mode::Counter: return renderCounter(text, length, out);
    }
    return "unknown mode";
}

}  // namespace qvfmt
