#include "row_splitter.h"

#include <cstdint>
#include <cstring>

namespace qvsheet {

namespace {

constexpr size_t kNotFound = size_t(-1);

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The bytes that end a name, and those that matter while looking for a tag's end (its '>' and
// the quotes around values), each tested with one load: the splitter looks at every byte of
// the sheet on the reader's thread.
struct StopBytes {
    bool endsName[256] = {}, inTag[256] = {};
    constexpr StopBytes() {
        endsName[int(' ')] = endsName[int('\t')] = endsName[int('\r')] = endsName[int('\n')] =
            endsName[int('/')] = endsName[int('>')] = true;
        inTag[int('>')] = inTag[int('"')] = inTag[int('\'')] = true;
    }
};
constexpr StopBytes kStops;

bool endsName(char c) { return kStops.endsName[uint8_t(c)]; }

template <size_t N>
bool isName(const char *text, size_t length, const char (&name)[N]) {
    return length == N - 1 && std::memcmp(text, name, N - 1) == 0;
}

// Whether the name in [begin, end) has the one-letter local name (after any prefix).
bool hasLocalName(const char *begin, const char *end, char name) {
    for (const char *p = begin; p < end; ++p)
        if (*p == ':') begin = p + 1;
    return end - begin == 1 && *begin == name;
}

// The '>' that ends a tag whose attributes start at `i`, outside quoted values.
size_t tagEnd(const char *data, size_t i, size_t size) {
    for (;;) {
        while (i < size && !kStops.inTag[uint8_t(data[i])]) ++i;
        if (i >= size) return kNotFound;
        char c = data[i];
        if (c == '>') return i;
        for (++i; i < size && data[i] != c;) ++i;  // the value, to its closing quote
        if (i >= size) return kNotFound;
        ++i;
    }
}

// Whether the attributes in [i, end) (a whole tag's, before its '>' or "/>") name an `r`.  An
// attribute it cannot read answers no: no cut there.
bool hasRowNumber(const char *data, size_t i, size_t end) {
    for (;;) {
        while (i < end && isSpace(data[i])) ++i;
        if (i >= end || data[i] == '/') return false;
        size_t name = i;
        while (i < end && !isSpace(data[i]) && data[i] != '=') ++i;
        size_t nameEnd = i;
        while (i < end && isSpace(data[i])) ++i;
        if (i >= end || data[i] != '=') return false;
        for (++i; i < end && isSpace(data[i]);) ++i;
        if (i >= end || (data[i] != '"' && data[i] != '\'')) return false;
        const void *close = std::memchr(data + i + 1, data[i], end - i - 1);
        if (!close) return false;
        if (hasLocalName(data + name, data + nameEnd, 'r')) return true;
        i = size_t(static_cast<const char *>(close) - data) + 1;
    }
}

}  // namespace

RowSplitter::Event RowSplitter::scan(const char *data, size_t size, size_t minCut) {
    for (;;) {
        // Tags mostly follow one another: a call only for the text between them.
        const void *lt = pos_ >= size         ? nullptr
                         : data[pos_] == '<' ? data + pos_
                                             : std::memchr(data + pos_, '<', size - pos_);
        if (!lt) {
            pos_ = size;
            return Event::NeedMore;
        }
        pos_ = size_t(static_cast<const char *>(lt) - data);
        if (pos_ + 1 >= size) return Event::NeedMore;
        char kind = data[pos_ + 1];
        if (kind == '/') {
            size_t gt = pos_ + 2;  // end tags are short: no call for their '>'
            while (gt < size && data[gt] != '>') ++gt;
            if (gt >= size) return Event::NeedMore;
            if (dataDepth_ && depth_ == dataDepth_) return Event::Tail;
            if (depth_ == 0) return Event::Stop;  // an end tag too many: the parser's to judge
            --depth_;
            pos_ = gt + 1;
        } else if (kind == '?' && !seenRoot_) {
            size_t i = pos_ + 2;
            for (;;) {
                const void *gt = std::memchr(data + i, '>', size - i);
                if (!gt) return Event::NeedMore;
                i = size_t(static_cast<const char *>(gt) - data);
                if (data[i - 1] == '?' && i - 1 > pos_ + 1) break;
                ++i;
            }
            pos_ = i + 1;
        } else if (kind == '?' || kind == '!') {
            return Event::Stop;
        } else {
            Event e;
            if (startTag(data, size, minCut, e)) return e;
        }
    }
}

// The start tag at pos_: past it (false), or an event before it (true, with pos_ left on its
// '<'; NeedMore when the tag is cut short).
bool RowSplitter::startTag(const char *data, size_t size, size_t minCut, Event &event) {
    size_t name = pos_ + 1, nameEnd = name, local = name;
    for (; nameEnd < size && !endsName(data[nameEnd]); ++nameEnd)
        if (data[nameEnd] == ':') local = nameEnd + 1;
    event = Event::NeedMore;
    if (nameEnd >= size) return true;
    event = Event::Stop;
    if (nameEnd == name) return true;
    size_t gt = tagEnd(data, nameEnd, size);
    event = Event::NeedMore;
    if (gt == kNotFound) return true;
    bool empty = data[gt - 1] == '/';
    const char *n = data + local;
    size_t length = nameEnd - local;
    if (dataDepth_) {
        event = Event::Cut;
        if (depth_ == dataDepth_ && pos_ >= minCut && isName(n, length, "row") &&
            hasRowNumber(data, nameEnd, empty ? gt - 1 : gt))
            return true;
        event = Event::Stop;
        if (isName(n, length, "dimension") || isName(n, length, "sheetData")) return true;
    } else if (!empty && isName(n, length, "sheetData")) {
        dataDepth_ = depth_ + 1;
    }
    seenRoot_ = true;
    if (!empty) ++depth_;
    pos_ = gt + 1;
    return false;
}

}  // namespace qvsheet
