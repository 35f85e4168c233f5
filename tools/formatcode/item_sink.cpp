#include "item_sink.h"

#include "core/token_table.h"
#include "format_code.h"

namespace qv::formatcode {

namespace {

// The engine reads a text run of the single unit "/" before any date or time token as the
// marker of the General format.  A "/" that stands alone is therefore written as a quoted
// character whose character word is a coded token with "/" in its low 8 bits (the quoted-character
// token shows only those bits).  The code has no meaning of its own, so compiling it changes no
// flag and it is never interpreted by itself.
constexpr int32_t kSlashCharacterCode = 0x200 | '/';
static_assert(tokens::tokenTraits(kSlashCharacterCode).kind == tokens::TokenKind::kNone &&
                  kSlashCharacterCode > int32_t(tokens::kLastTokenCode),
              "the character word of a quoted \"/\" is no token's code");

}  // namespace

void ItemSink::countTokens(int32_t n, int32_t column) {
    tokens_ += n;
    if (tokens_ > FMT_MAX_TOKENS)
        throw CodeError(column, "more than 256 tokens in one section (each literal character "
                                "is a token)");
}

void ItemSink::item(int32_t type, int32_t w1, int32_t w2, int32_t column) {
    QVFCItem it{};
    it.type = type;
    it.words[0] = w1;
    it.words[1] = w2;
    it.column = column;
    it.section = section_;
    items_.push_back(it);
}

void ItemSink::run(const std::u16string &text, int32_t column) {
    item(FMT_ITEM_TEXT_RUN, int32_t(units_.size()), int32_t(text.size()), column);
    units_.insert(units_.end(), text.begin(), text.end());
}

void ItemSink::flush() {
    if (pending_.empty()) return;
    if (pending_ == u"/" && !textSection_) {
        item(FMT_ITEM_TOKEN, FMT_TOKEN_QUOTED_CHAR, 0, pendingColumn_);
        item(FMT_ITEM_TOKEN, kSlashCharacterCode, 0, pendingColumn_);
        countTokens(1, pendingColumn_);  // the literal was counted as one token already
    } else {
        run(pending_, pendingColumn_);
    }
    pending_.clear();
}

void ItemSink::text(const std::u16string &units, int32_t column) {
    if (units.empty()) return;
    if (pending_.empty()) pendingColumn_ = column;
    // Count unit by unit, so that the refusal names the column where the limit is passed.
    for (char16_t u : units) {
        pending_.push_back(u);
        countTokens(1, column);
    }
    literalUnits_ += int32_t(units.size());
}

void ItemSink::token(int32_t code, int32_t column) {
    flush();
    countTokens(1, column);
    item(FMT_ITEM_TOKEN, code, 0, column);
}

void ItemSink::colour(int32_t index, int32_t column) {
    flush();
    item(FMT_ITEM_COLOR, index, 0, column);
}

std::vector<QVFCItem> ItemSink::finish() {
    flush();
    return std::move(items_);
}

}  // namespace qv::formatcode
