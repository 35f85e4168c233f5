#include "xml_reader.h"

#include <expat.h>

#include <cstring>

#include "progress.h"

namespace qvsheet {

namespace {

const char *localName(const char *name) {
    const char *colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

constexpr int kMaxLocalAttributes = 64;

// What expat's callbacks reach: the handler, the depth, and the attributes with local names.
struct ParseState {
    XML_Parser parser;
    XmlHandler *handler;
    int depth = 0;
    bool doctype = false;
    bool tooDeep = false;
    const char *localAttributes[2 * kMaxLocalAttributes + 2];
};

void stop(ParseState *s) { XML_StopParser(s->parser, XML_FALSE); }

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

// Feeds the inflated chunks to expat.
class ParserSink : public ByteSink {
public:
    ParserSink(ParseState &state, Progress *progress) : s_(state), progress_(progress) {}
    bool bytes(const char *data, size_t size) override {
        if (XML_Parse(s_.parser, data, int(size), XML_FALSE) != XML_STATUS_OK) return false;
        if (progress_) progress_->advance(size);
        return true;
    }

private:
    ParseState &s_;
    Progress *progress_;
};

}  // namespace

const char *attribute(const char **attributes, const char *name) {
    for (; *attributes; attributes += 2)
        if (std::strcmp(attributes[0], name) == 0) return attributes[1];
    return nullptr;
}

bool parsePart(const Archive &archive, const std::string &part, XmlHandler &handler,
               std::string &message, Progress *progress) {
    ParseState state;
    state.parser = XML_ParserCreate("UTF-8");
    if (!state.parser) {
        message = part + ": out of memory";
        return false;
    }
    state.handler = &handler;
    XML_SetUserData(state.parser, &state);
    XML_SetElementHandler(state.parser, onStart, onEnd);
    XML_SetCharacterDataHandler(state.parser, onText);
    XML_SetStartDoctypeDeclHandler(state.parser, onDoctype);

    ParserSink sink(state, progress);
    std::string why;
    bool read = archive.read(part, sink, why);
    bool ok = false;
    if (handler.finished() && !handler.failed()) {
        ok = true;
    } else if (read && XML_Parse(state.parser, "", 0, XML_TRUE) == XML_STATUS_OK) {
        ok = !handler.failed();
    }
    if (!ok) {
        if (handler.failed()) {
            message = part + ", line " + std::to_string(XML_GetCurrentLineNumber(state.parser)) +
                      ": " + handler.message();
        } else if (state.doctype) {
            message = part + ": a document type declaration (workbook parts have none)";
        } else if (state.tooDeep) {
            message = part + ", line " + std::to_string(XML_GetCurrentLineNumber(state.parser)) +
                      ": elements nested more than " + std::to_string(kMaxDepth) + " deep";
        } else if (!why.empty()) {
            message = part + ": " + why;
        } else {
            message = part + ", line " + std::to_string(XML_GetCurrentLineNumber(state.parser)) +
                      ", column " + std::to_string(XML_GetCurrentColumnNumber(state.parser)) +
                      ": malformed XML: " + XML_ErrorString(XML_GetErrorCode(state.parser));
        }
    }
    XML_ParserFree(state.parser);
    return ok;
}

}  // namespace qvsheet
