#include "test_support.h"

#include <cstring>

namespace qvtest {

std::string utf8(const uint16_t *units, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = units[i];
        // A high surrogate is joined only with a low one right after it; an unpaired surrogate
        // takes the three-byte branch below.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written below as F0 9F 98
            // 80.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::vector<uint16_t> utf16(const std::string &text) {
    std::vector<uint16_t> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        uint32_t c;
        int extra;
        // The lead byte sets how many continuation bytes follow: E2 82 AC starts with c = 2 and
        // extra = 2 and ends as 0x20AC. The text must be well-formed UTF-8.
        if (b < 0x80) { c = b; extra = 0; }
        else if (b < 0xE0) { c = b & 0x1F; extra = 1; }
        else if (b < 0xF0) { c = b & 0x0F; extra = 2; }
        else { c = b & 0x07; extra = 3; }
        ++i;
        for (int k = 0; k < extra && i < text.size(); ++k, ++i)
            c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(uint16_t(0xD800 + (c >> 10)));
            out.push_back(uint16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(uint16_t(c));
        }
    }
    return out;
}

Piece T(int32_t code) { return Piece{FMT_ITEM_TOKEN, {code, 0, 0}, ""}; }
Piece L(const std::string &text) { return Piece{FMT_ITEM_TEXT_RUN, {0, 0, 0}, text}; }
Piece I(int32_t type, int32_t w1, int32_t w2, int32_t w3) { return Piece{type, {w1, w2, w3}, ""}; }

Store::Store() : handle_(QVCHCreate()) {}
Store::~Store() { QVCHDestroy(handle_); }

int32_t Store::item(int32_t type, int32_t w1, int32_t w2, int32_t w3) {
    return QVCHAppendItem(handle_, type, w1, w2, w3);
}
int32_t Store::text(const std::string &utf8Text) {
    std::vector<uint16_t> u = utf16(utf8Text);
    return QVCHAppendTextRun(handle_, u.data(), int32_t(u.size()));
}
int32_t Store::token(int32_t code) { return item(FMT_ITEM_TOKEN, code); }
int32_t Store::end() { return item(FMT_ITEM_END); }
int32_t Store::tag(int32_t firstItemId, uint32_t tagValue, int32_t key) {
    return QVCHAppendTag(handle_, firstItemId, tagValue, key);
}
int32_t Store::doubleValue(double value) {
    uint8_t bytes[8];
    std::memcpy(bytes, &value, 8);
    return QVCHAppendValue(handle_, bytes, 8, 0, FMT_KIND_DOUBLE_LE);
}
int32_t Store::add(const Piece &p) {
    // Pieces from L have zero words and go through text(), which stores their characters; a
    // text-run piece with either of its first two words set is appended raw, with the words the
    // test chose.
    if (p.type == FMT_ITEM_TEXT_RUN && p.words[0] == 0 && p.words[1] == 0) return text(p.text);
    return item(p.type, p.words[0], p.words[1], p.words[2]);
}
int32_t Store::format(std::initializer_list<Piece> pieces, bool withEnd) {
    return format(std::vector<Piece>(pieces), withEnd);
}
int32_t Store::format(const std::vector<Piece> &pieces, bool withEnd) {
    // -1 means no id taken yet. With no pieces the end item's id is returned, or -1 when there is
    // no end item either.
    int32_t first = -1;
    for (const Piece &p : pieces) {
        int32_t id = add(p);
        if (first == -1) first = id;
    }
    if (withEnd) {
        int32_t id = end();
        if (first == -1) first = id;
    }
    return first;
}

// The context is created from store and options_, so the class must declare both before context_.
Formatter::Formatter() : options_(QVDACreate()), context_(QVContextCreate(store.handle(), options_)) {}
Formatter::~Formatter() {
    // The context goes before the options it was created over; the store member is destroyed only
    // after this body.
    QVContextDestroy(context_);
    QVDADestroy(options_);
}

void Formatter::setSettings(const FMTIntlSettings &settings) {
    QVDASetOption(options_, FMT_OPTION_INTL, &settings, sizeof settings);
}
FMTIntlSettings Formatter::settings() const {
    FMTIntlSettings s;
    std::memset(&s, 0, sizeof s);
    int32_t size = sizeof s;
    DAGetOption(options_, FMT_OPTION_INTL, &s, &size);
    return s;
}

Result Formatter::format(int32_t formatId, double value, const Call &call) {
    // Room for max(capacity, 256) + 31 units and a guard beyond.
    std::vector<uint16_t> out((call.capacity > 256 ? call.capacity : 256) + 64, 0xAAAA);
    Result r;
    r.attribute = call.attributeIn;
    r.color = call.colorIn;
    r.count = FMTFormatNumber(context_, 0, out.data(), call.capacity, formatId, value,
                              call.dayOffset, call.dateOptions, call.numberOptions, &r.attribute,
                              &r.color, call.cacheKey, nullptr, 0, 0);
    // A negative count gives empty text but stays in r.count for the test to check.
    size_t n = r.count >= 0 ? size_t(r.count) : 0;
    if (n > out.size()) n = out.size();
    r.units.assign(out.begin(), out.begin() + long(n));
    r.text = utf8(out.data(), n);
    return r;
}

Result Formatter::format(std::initializer_list<Piece> pieces, double value, const Call &call) {
    return format(store.format(pieces), value, call);
}

}  // namespace qvtest
