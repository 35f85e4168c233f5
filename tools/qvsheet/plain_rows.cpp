#include "plain_rows.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace qvsheet {

namespace {

// What each byte may be, in bits: the classes below are tested with one load.
enum : uint8_t {
    kSpace = 1,      // white space between a tag's parts
    kNameStart = 2,  // a name's first byte: ASCII letters and '_' (a name that starts with a
                     // colon is declined: expat's rules for it are not worth copying)
    kName = 4,       // a name's other bytes
    kValue = 8,      // an attribute value's: printable ASCII without references or '<'; tabs
                     // and line breaks are declined because expat hands them on as spaces
    kText = 16,      // character data's: printable ASCII without references or '<', tabs and
                     // line feeds; ']' is declined so that no "]]>" (a fault outside CDATA)
                     // needs looking for, and a carriage return because expat hands it on as
                     // a line feed
};

struct ByteClasses {
    uint8_t of[256] = {};
    constexpr ByteClasses() {
        of[int(' ')] = of[int('\t')] = of[int('\r')] = of[int('\n')] = kSpace;
        for (int c = 0x20; c < 0x7F; ++c)
            if (c != '<' && c != '&') of[c] |= kValue | (c != ']' ? kText : 0);
        of[int('\t')] |= kText;
        of[int('\n')] |= kText;
        for (int c = 0; c < 26; ++c) {
            of['a' + c] |= kNameStart | kName;
            of['A' + c] |= kNameStart | kName;
        }
        for (int c = '0'; c <= '9'; ++c) of[c] |= kName;
        of[int('_')] |= kNameStart | kName;
        of[int('-')] |= kName;
        of[int('.')] |= kName;
        of[int(':')] |= kName;
    }
};
constexpr ByteClasses kClasses;

inline bool is(char c, uint8_t classes) { return kClasses.of[uint8_t(c)] & classes; }

struct Span {
    char *data;
    size_t size;
    // Names are short: compared in place, without a call.
    bool operator==(const Span &o) const {
        if (size != o.size) return false;
        for (size_t i = 0; i < size; ++i)
            if (data[i] != o.data[i]) return false;
        return true;
    }
};

// The end of the name at p (nullptr when none starts there), and in `local` where its local
// part starts (after the last colon).
char *scanName(char *p, const char *end, char *&local) {
    if (p >= end || !is(*p, kNameStart)) return nullptr;
    local = p;
    for (++p; p < end && is(*p, kName); ++p)
        if (*p == ':') local = p + 1;
    return p;
}

char *skipSpace(char *p, const char *end) {
    while (p < end && is(*p, kSpace)) ++p;
    return p;
}

}  // namespace

bool readPlainRows(const char *data, size_t size, int depth, XmlHandler &handler) {
    // A copy in which each name and value gets its 0 byte in place, after it is read: the byte
    // there (a space, '=', '>', '/' or the closing quote) is not needed again.  The bytes
    // themselves stay as they are, for expat when this declines.
    std::string copy(data, size);
    char *p = &copy[0], *end = p + size;
    // The elements open inside the run, innermost last; the run's own element is one more.
    Span open[kMaxDepth];
    int opened = 0;
    const int room = kMaxDepth - depth - 1;
    Span names[kMaxLocalAttributes];
    const char *attributes[2 * kMaxLocalAttributes + 2];
    auto stopped = [&handler] { return handler.failed() || handler.finished(); };
    while (p < end) {
        if (*p != '<') {
            const char *text = p;
            while (p < end && is(*p, kText)) ++p;
            if (p < end && *p != '<') return false;
            handler.text(text, int(p - text));
            if (handler.failed()) return false;
            continue;
        }
        char *local;
        if (++p < end && *p == '/') {
            char *name = p + 1, *nameEnd = scanName(name, end, local);
            if (!nameEnd) return false;
            p = skipSpace(nameEnd, end);
            if (p >= end || *p != '>') return false;
            ++p;
            Span s{name, size_t(nameEnd - name)};
            if (opened == 0 || !(open[opened - 1] == s)) return false;
            --opened;
            *nameEnd = 0;
            handler.end(local);
            if (stopped()) return false;
            continue;
        }
        char *name = p, *nameEnd = scanName(name, end, local);
        if (!nameEnd) return false;
        Span s{name, size_t(nameEnd - name)};
        p = nameEnd;
        int count = 0;
        bool empty = false;
        for (;;) {
            const char *before = p;
            p = skipSpace(p, end);
            if (p >= end) return false;
            if (*p == '>') {
                ++p;
                break;
            }
            if (*p == '/') {
                if (p + 1 >= end || p[1] != '>') return false;
                p += 2;
                empty = true;
                break;
            }
            // An attribute is preceded by white space, after the name and after a value.
            char *attributeLocal, *attribute = p, *attributeEnd = scanName(p, end, attributeLocal);
            if (p == before || !attributeEnd || count == kMaxLocalAttributes) return false;
            p = skipSpace(attributeEnd, end);
            if (p >= end || *p != '=') return false;
            p = skipSpace(p + 1, end);
            if (p >= end || (*p != '"' && *p != '\'')) return false;
            const char quote = *p++;
            char *value = p;
            while (p < end && *p != quote && is(*p, kValue)) ++p;
            if (p >= end || *p != quote) return false;
            Span a{attribute, size_t(attributeEnd - attribute)};
            for (int i = 0; i < count; ++i)
                if (names[i] == a) return false;  // expat's fault: a duplicate
            names[count] = a;
            attributes[2 * count] = attributeLocal;
            attributes[2 * count + 1] = value;
            *p++ = 0;  // the closing quote
            ++count;
        }
        if (opened >= room) return false;  // expat's fault: too deep
        // Every name was compared while its bytes were whole; now they end in place.
        for (int i = 0; i < count; ++i) names[i].data[names[i].size] = 0;
        attributes[2 * count] = nullptr;
        *nameEnd = 0;  // end tags compare the name's bytes alone
        handler.start(local, attributes);
        if (stopped()) return false;
        if (empty) {
            handler.end(local);
            if (stopped()) return false;
        } else {
            open[opened++] = s;
        }
    }
    return opened == 0;
}

}  // namespace qvsheet
