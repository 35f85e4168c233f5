/*
 * Turns the chunks of an archive part into handler calls through expat, and a stopped parse into a
 * message. parsePart has the archive push inflated bytes into a ParserSink, which feeds
 * XmlParser::parse; expat then calls the static callbacks, which reach the shared State through
 * the user data pointer. A callback that wants to end the parse records why, in the handler or in
 * State, and stops expat, so parse returns false and the refusal travels back through the sink.
 * failure() reads those records afterwards, while the parser still exists.
 */
#include "xml_reader.h"

#include <expat.h>

#include <cstring>

#include "progress.h"

namespace qvsheet {

namespace {

// Returns a pointer into the given string, not a copy, so it lives only as long as expat's own
// name does.
const char *localName(const char *name) {
    const char *colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

constexpr int kMaxLocalAttributes = 64;

}  // namespace

// What expat's callbacks reach: the handler, the depth, and the attributes with local names.
struct XmlParser::State {
    XML_Parser parser;
    XmlHandler *handler;
    int depth = 0;
    bool doctype = false;
    bool tooDeep = false;
    // Refilled by each start tag: 64 name and value pairs take slots 0 to 127, and the closing
    // null goes in slot 128. A handler must copy whatever it keeps beyond its start call.
    const char *localAttributes[2 * kMaxLocalAttributes + 2];
};

namespace {

using ParseState = XmlParser::State;

// XML_FALSE makes the stop final, not a pause that could be resumed.
void stop(ParseState *s) { XML_StopParser(s->parser, XML_FALSE); }

void XMLCALL onStart(void *data, const XML_Char *name, const XML_Char **attributes) {
    auto *s = static_cast<ParseState *>(data);
    // Counts from the depth the parser was given: from 0, the 64th nested element passes and the
    // 65th stops the parse before the handler sees it.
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
    s->handler->start(localName(name), s->localAttributes);
    if (s->handler->failed() || s->handler->finished()) stop(s);
}

void XMLCALL onEnd(void *data, const XML_Char *name) {
    auto *s = static_cast<ParseState *>(data);
    --s->depth;
    s->handler->end(localName(name));
    if (s->handler->failed() || s->handler->finished()) stop(s);
}

void XMLCALL onText(void *data, const XML_Char *text, int length) {
    auto *s = static_cast<ParseState *>(data);
    s->handler->text(text, length);
    if (s->handler->failed()) stop(s);
}

void XMLCALL onDoctype(void *data, const XML_Char *, const XML_Char *, const XML_Char *, int) {
    auto *s = static_cast<ParseState *>(data);
    s->doctype = true;
    stop(s);
}

// Feeds the inflated chunks to the parser.
class ParserSink : public ByteSink {
public:
    ParserSink(XmlParser &parser, Progress *progress) : parser_(parser), progress_(progress) {}
    bool bytes(const char *data, size_t size) override {
        if (!parser_.parse(data, size, false)) return false;
        if (progress_) progress_->advance(size);
        return true;
    }

private:
    XmlParser &parser_;
    Progress *progress_;
};

}  // namespace

const char *attribute(const char **attributes, const char *name) {
    for (; *attributes; attributes += 2)
        if (std::strcmp(attributes[0], name) == 0) return attributes[1];
    return nullptr;
}

TextPosition advance(TextPosition from, const char *data, size_t size) {
    const char *end = data + size;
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

XmlParser::XmlParser(XmlHandler &handler, int depth) : s_(new State) {
    // Naming the encoding here overrides whatever the XML declaration says.
    s_->parser = XML_ParserCreate("UTF-8");
    s_->handler = &handler;
    s_->depth = depth;
    if (!s_->parser) return;
    XML_SetUserData(s_->parser, s_);
    XML_SetElementHandler(s_->parser, onStart, onEnd);
    XML_SetCharacterDataHandler(s_->parser, onText);
    XML_SetStartDoctypeDeclHandler(s_->parser, onDoctype);
}

XmlParser::~XmlParser() {
    if (s_->parser) XML_ParserFree(s_->parser);
    delete s_;
}

bool XmlParser::parse(const char *data, size_t size, bool last) {
    return s_->parser &&
           XML_Parse(s_->parser, data, int(size), last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
}

TextPosition XmlParser::position() const {
    return TextPosition{XML_GetCurrentLineNumber(s_->parser),
                        XML_GetCurrentColumnNumber(s_->parser)};
}

XmlFailure XmlParser::failure(const std::string &readFailure) const {
    using Place = XmlFailure::Place;
    if (!s_->parser) return XmlFailure{Place::None, {}, "out of memory"};
    TextPosition at = position();
    // Recorded reasons come before expat's error code, which after a deliberate stop says only
    // that parsing was aborted.
    if (s_->handler->failed()) return XmlFailure{Place::Line, at, s_->handler->message()};
    if (s_->doctype)
        return XmlFailure{Place::None, at,
                          "a document type declaration (workbook parts have none)"};
    if (s_->tooDeep)
        return XmlFailure{Place::Line, at,
                          "elements nested more than " + std::to_string(kMaxDepth) + " deep"};
    if (!readFailure.empty()) return XmlFailure{Place::None, at, readFailure};
    std::string why = XML_ErrorString(XML_GetErrorCode(s_->parser));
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
    ParserSink sink(parser, progress);
    std::string why;
    bool read = archive.read(part, sink, why);
    bool ok = false;
    // An early finish also makes parse return false, so it is tested before the read's result and
    // counts as success.
    if (handler.finished() && !handler.failed()) {
        // The empty last chunk tells expat the input is over, which exposes a part cut off inside
        // an open element.
        ok = true;
    } else if (read && parser.parse("", 0, true)) {
        ok = !handler.failed();
    }
    if (!ok) message = parser.failure(why).message(part);
    return ok;
}

}  // namespace qvsheet
