#include "xml_reader.h"

#include <expat.h>
#include <strings.h>

#include <cstring>
#include <new>

#include "progress.h"

namespace qvsheet {

namespace {

// Returns a pointer into the given string, not a copy, so it lives only as long as expat's own
// name does.
const char *localName(const char *name) {
    const char *colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

}  // namespace

// What expat's callbacks reach: the handler, the depth, and the attributes with local names.
struct XmlParser::State {
    XML_Parser parser;
    XmlHandler *handler;
    int depth = 0;
    bool doctype = false;
    bool tooDeep = false;
    bool started = false;          // bytes were given
    const char *encoding = nullptr;  // the declared encoding, when not UTF-8
    // Refilled by each start tag: 64 name and value pairs take slots 0 to 127, and the closing
    // null goes in slot 128. A handler must copy whatever it keeps beyond its start call.
    const char *localAttributes[2 * kMaxLocalAttributes + 2];
};

namespace {

using ParseState = XmlParser::State;

// XML_FALSE makes the stop final, not a pause that could be resumed.
void stop(ParseState *s) { XML_StopParser(s->parser, XML_FALSE); }

// No exception may cross expat's C frames: a handler that runs out of memory stops the parse
// with that message, at the line it was reading.
template <typename Call>
void guarded(ParseState *s, Call call) {
    try {
        call();
    } catch (const std::bad_alloc &) {
        try {
            s->handler->outOfMemory();
        } catch (const std::bad_alloc &) {  // no room for saying where: a text of no allocation
            s->handler->fail("out of memory");
        }
        stop(s);
    }
}

void XMLCALL onStart(void *data, const XML_Char *name, const XML_Char **attributes) {
    auto *s = static_cast<ParseState *>(data);
    if (++s->depth > kMaxDepth) {
        s->tooDeep = true;
        stop(s);
        return;
    }
    // Attributes keep their values; their names lose any prefix.  Past 64 attributes the rest
    // are dropped: no element of a workbook part has that many.
    int n = 0;
    for (; attributes[2 * n] && n < kMaxLocalAttributes; ++n) {
        s->localAttributes[2 * n] = localName(attributes[2 * n]);
        s->localAttributes[2 * n + 1] = attributes[2 * n + 1];
    }
    s->localAttributes[2 * n] = nullptr;
    guarded(s, [s, name] { s->handler->start(localName(name), s->localAttributes); });
    if (s->handler->failed() || s->handler->finished()) stop(s);
}

void XMLCALL onEnd(void *data, const XML_Char *name) {
    auto *s = static_cast<ParseState *>(data);
    --s->depth;
    guarded(s, [s, name] { s->handler->end(localName(name)); });
    if (s->handler->failed() || s->handler->finished()) stop(s);
}

void XMLCALL onText(void *data, const XML_Char *text, int length) {
    auto *s = static_cast<ParseState *>(data);
    guarded(s, [s, text, length] { s->handler->text(text, length); });
    if (s->handler->failed()) stop(s);
}

void XMLCALL onDoctype(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int) {
    auto *s = static_cast<ParseState *>(data);
    s->doctype = true;
    stop(s);
}

// The encodings expat reads itself besides UTF-8, by their canonical names, and what a refusal
// of any other says.
constexpr const char *kOtherEncodings[] = {"ISO-8859-1", "US-ASCII"};
constexpr char kEncodingsRead[] = "(a part is UTF-8, ISO-8859-1 or US-ASCII)";
constexpr size_t kMaxEncodingName = 40;  // what a message shows of one

bool isUtf8Name(const char *name) { return strcasecmp(name, "UTF-8") == 0; }

void XMLCALL onXmlDeclaration(void *data, const XML_Char *, const XML_Char *encoding, int) {
    auto *s = static_cast<ParseState *>(data);
    if (!encoding || isUtf8Name(encoding)) return;
    for (const char *known : kOtherEncodings)
        if (strcasecmp(encoding, known) == 0) {
            s->encoding = known;
            return;
        }
    guarded(s, [s, encoding] {
        std::string name;
        for (const char *p = encoding; *p && name.size() < kMaxEncodingName; ++p)
            name += (*p >= 0x20 && *p < 0x7F) ? *p : '?';
        s->handler->fail("an encoding \"" + name + "\" " + kEncodingsRead);
    });
    stop(s);
}

// Feeds the inflated chunks to the parser.  Once the handler has what it wanted, the rest of
// the part still comes through (so the archive checks it to its end) but is not parsed.
class ParserSink : public ByteSink {
public:
    ParserSink(XmlParser &parser, XmlHandler &handler, Progress *progress)
        : parser_(parser), handler_(handler), progress_(progress) {}
    bool bytes(const char *data, size_t size) override {
        if (progress_) progress_->advance(size);
        if (done_) return true;
        if (parser_.parse(data, size, false)) return true;
        done_ = handler_.finished() && !handler_.failed();
        return done_;
    }
    bool done() const { return done_; }

private:
    XmlParser &parser_;
    XmlHandler &handler_;
    Progress *progress_;
    bool done_ = false;
};

}  // namespace

const char *attribute(const char **attributes, const char *name) {
    for (; *attributes; attributes += 2)
        if (std::strcmp(attributes[0], name) == 0) return attributes[1];
    return nullptr;
}

TextPosition advance(TextPosition from, const char *data, size_t size) {
    if (size == 0) return from;
    const char *end = data + size;
    // Without a carriage return every line ends at a line feed, which memchr finds fast.
    if (!std::memchr(data, '\r', size)) {
        for (const void *lf; (lf = std::memchr(data, '\n', size_t(end - data)));) {
            ++from.line;
            from.column = 0;
            data = static_cast<const char *>(lf) + 1;
        }
        from.column += uint64_t(end - data);
        return from;
    }
    for (const char *p = data; p < end; ++p) {
        if (*p != '\n' && *p != '\r') continue;
        if (*p == '\r' && p + 1 < end && p[1] == '\n') ++p;
        ++from.line;
        from.column = 0;
        data = p + 1;
    }
    from.column += uint64_t(end - data);
    return from;
}

TextPosition PositionMap::operator()(TextPosition p) const {
    // Only the first line shares its columns with the part. With `from` 1:0 and `to` 10:7,
    // position 1:5 becomes 10:12, while 3:4 becomes 12:4.
    if (p.line == from.line) return TextPosition{to.line, to.column + (p.column - from.column)};
    return TextPosition{to.line + (p.line - from.line), p.column};
}

XmlParser::XmlParser(XmlHandler &handler, int depth, const char *encoding) : s_(new State) {
    // Without an encoding expat follows the part's declaration (UTF-8 when it has none).
    s_->parser = XML_ParserCreate(encoding);
    s_->handler = &handler;
    s_->depth = depth;
    s_->encoding = encoding;
    if (!s_->parser) return;
    XML_SetUserData(s_->parser, s_);
    XML_SetXmlDeclHandler(s_->parser, onXmlDeclaration);
    XML_SetElementHandler(s_->parser, onStart, onEnd);
    XML_SetCharacterDataHandler(s_->parser, onText);
    XML_SetStartDoctypeDeclHandler(s_->parser, onDoctype);
}

XmlParser::~XmlParser() {
    if (s_->parser) XML_ParserFree(s_->parser);
    delete s_;
}

bool XmlParser::parse(const char *data, size_t size, bool last) {
    if (!s_->parser) return false;
    if (!s_->started && size >= 2) {
        // A byte order mark of UTF-16, which expat would follow: no workbook part is UTF-16.
        unsigned char a = static_cast<unsigned char>(data[0]);
        unsigned char b = static_cast<unsigned char>(data[1]);
        if ((a == 0xFE && b == 0xFF) || (a == 0xFF && b == 0xFE)) {
            s_->handler->fail(std::string("UTF-16 ") + kEncodingsRead);
            return false;
        }
    }
    s_->started = s_->started || size > 0;
    return XML_Parse(s_->parser, data, int(size), last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
}

const char *XmlParser::encoding() const { return s_->encoding; }

TextPosition XmlParser::position() const {
    return TextPosition{XML_GetCurrentLineNumber(s_->parser),
                        XML_GetCurrentColumnNumber(s_->parser)};
}

XmlFailure XmlParser::failure(const std::string &readFailure) const {
    using Place = XmlFailure::Place;
    if (!s_->parser) return XmlFailure{Place::None, {}, "out of memory"};
    TextPosition at = position();
    if (s_->handler->failed()) return XmlFailure{Place::Line, at, s_->handler->message()};
    if (s_->doctype)
        return XmlFailure{Place::None, at,
                          "a document type declaration (workbook parts have none)"};
    if (s_->tooDeep)
        return XmlFailure{Place::Line, at,
                          "elements nested more than " + std::to_string(kMaxDepth) + " deep"};
    if (!readFailure.empty()) return XmlFailure{Place::None, at, readFailure};
    XML_Error code = XML_GetErrorCode(s_->parser);
    if (code == XML_ERROR_NO_MEMORY) return XmlFailure{Place::Line, at, "out of memory"};
    std::string why = XML_ErrorString(code);
    return XmlFailure{Place::LineAndColumn, at, "malformed XML: " + why};
}

std::string XmlFailure::message(const std::string &part, const PositionMap &map) const {
    if (place == Place::None) return part + ": " + text;
    TextPosition p = map(at);
    std::string where = part + ", line " + std::to_string(p.line);
    if (place == Place::LineAndColumn) where += ", column " + std::to_string(p.column);
    return where + ": " + text;
}

bool parsePart(const Archive &archive, const std::string &part, XmlHandler &handler,
               std::string &message, Progress *progress) {
    XmlParser parser(handler);
    ParserSink sink(parser, handler, progress);
    std::string why;
    bool read = archive.read(part, sink, why);
    if (!read && !why.empty()) {  // damaged or too large, wherever the handler stopped
        message = part + ": " + why;
        return false;
    }
    // The end of the bytes may complete the tag after which the handler has what it wanted.
    bool ok = read && (sink.done() || parser.parse("", 0, true) ||
                       (handler.finished() && !handler.failed()));
    ok = ok && !handler.failed();
    if (!ok) message = parser.failure(why).message(part);
    return ok;
}

}  // namespace qvsheet
