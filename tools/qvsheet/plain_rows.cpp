#include "plain_rows.h"

#include <cstring>
#include <string>

namespace qvsheet {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A name's first byte (a name that starts with a colon is declined: expat's rules for it are
// not worth copying) and its other bytes, within ASCII.
bool startsName(char c) { return isLetter(c) || c == '_'; }
bool inName(char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ':';
}

// An attribute value's bytes: printable ASCII without references or '<'.  Tabs and line breaks
// are declined because expat hands them on as spaces.
bool inValue(char c) { return c >= 0x20 && c < 0x7F && c != '<' && c != '&'; }

// Character data: printable ASCII, tabs and line feeds, without references or '<'; ']' is
// declined so that no "]]>" (a fault outside CDATA) needs looking for, and a carriage return
// because expat hands it on as a line feed.
bool inText(char c) {
    return (c >= 0x20 && c < 0x7F && c != '<' && c != '&' && c != ']') || c == '\t' || c == '\n';
}

const char *localName(const char *name) {
    const char *colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

struct Span {
    const char *data;
    size_t size;
    bool operator==(const Span &o) const {
        return size == o.size && std::memcmp(data, o.data, size) == 0;
    }
};

const char *scanName(const char *p, const char *end) {
    if (p >= end || !startsName(*p)) return nullptr;
    for (++p; p < end && inName(*p);) ++p;
    return p;
}

const char *skipSpace(const char *p, const char *end) {
    while (p < end && isSpace(*p)) ++p;
    return p;
}

// A tag's names and values, each with a 0 byte, and the attribute list the handler takes.
class TagText {
public:
    void set(Span name, const Span *attributes, int count) {
        size_t bytes = name.size + 1;
        for (int i = 0; i < 2 * count; ++i) bytes += attributes[i].size + 1;
        text_.resize(bytes);
        char *out = &text_[0];
        auto put = [&out](Span s) {
            const char *at = out;
            std::memcpy(out, s.data, s.size);
            out[s.size] = 0;
            out += s.size + 1;
            return at;
        };
        name_ = localName(put(name));
        for (int i = 0; i < count; ++i) {
            list_[2 * i] = localName(put(attributes[2 * i]));
            list_[2 * i + 1] = put(attributes[2 * i + 1]);
        }
        list_[2 * count] = nullptr;
    }
    const char *name() const { return name_; }
    const char **attributes() { return list_; }

private:
    std::string text_;
    const char *name_ = nullptr;
    const char *list_[2 * kMaxLocalAttributes + 2];
};

}  // namespace

bool readPlainRows(const char *data, size_t size, int depth, XmlHandler &handler) {
    const char *p = data, *end = data + size;
    // The elements open inside the run, innermost last; the run's own element is one more.
    Span open[kMaxDepth];
    int opened = 0;
    const int room = kMaxDepth - depth - 1;
    TagText tag;
    Span attributes[2 * kMaxLocalAttributes];
    auto stopped = [&handler] { return handler.failed() || handler.finished(); };
    while (p < end) {
        if (*p != '<') {
            const char *text = p;
            while (p < end && inText(*p)) ++p;
            if (p < end && *p != '<') return false;
            handler.text(text, int(p - text));
            if (handler.failed()) return false;
            continue;
        }
        if (++p < end && *p == '/') {
            const char *name = p + 1, *nameEnd = scanName(name, end);
            if (!nameEnd) return false;
            p = skipSpace(nameEnd, end);
            if (p >= end || *p != '>') return false;
            ++p;
            Span s{name, size_t(nameEnd - name)};
            if (opened == 0 || !(open[opened - 1] == s)) return false;
            --opened;
            tag.set(s, nullptr, 0);
            handler.end(tag.name());
            if (stopped()) return false;
            continue;
        }
        const char *name = p, *nameEnd = scanName(name, end);
        if (!nameEnd) return false;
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
            const char *attribute = p, *attributeEnd = scanName(p, end);
            if (p == before || !attributeEnd || count == kMaxLocalAttributes) return false;
            p = skipSpace(attributeEnd, end);
            if (p >= end || *p != '=') return false;
            p = skipSpace(p + 1, end);
            if (p >= end || (*p != '"' && *p != '\'')) return false;
            const char quote = *p++, *value = p;
            while (p < end && *p != quote && inValue(*p)) ++p;
            if (p >= end || *p != quote) return false;
            Span a{attribute, size_t(attributeEnd - attribute)};
            for (int i = 0; i < count; ++i)
                if (attributes[2 * i] == a) return false;  // expat's fault: a duplicate
            attributes[2 * count] = a;
            attributes[2 * count + 1] = Span{value, size_t(p - value)};
            ++count;
            ++p;
        }
        if (opened >= room) return false;  // expat's fault: too deep
        Span s{name, size_t(nameEnd - name)};
        tag.set(s, attributes, count);
        handler.start(tag.name(), tag.attributes());
        if (stopped()) return false;
        if (empty) {
            handler.end(tag.name());
            if (stopped()) return false;
        } else {
            open[opened++] = s;
        }
    }
    return opened == 0;
}

}  // namespace qvsheet
