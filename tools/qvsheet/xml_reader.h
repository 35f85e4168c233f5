// Streaming XML of one part, through expat: expat is the SAX parser Debian ships for both
// targets, parses from chunks as they inflate and keeps no tree, so a sheet of any size takes
// the memory of one chunk.  The reader refuses what no workbook part has and what would make a
// small file expensive: a document type declaration (no entity can be declared, so none can
// expand) and elements nested deeper than kMaxDepth.  Parts are UTF-8, or declare ISO-8859-1 or
// US-ASCII (which expat reads); any other encoding is refused by its name.
//
// A part may also be parsed in pieces by parsers of their own (a sheet's rows, see
// segmented_reader.h): each parser is told the depth its bytes start at, and its positions are
// moved to the piece's place in the part, so its messages read as the whole part's parser's.
#ifndef QV_QVSHEET_XML_READER_H
#define QV_QVSHEET_XML_READER_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "archive.h"

namespace qvsheet {

// Workbook parts nest a handful of levels (a rich text run in a cell is six deep).
constexpr int kMaxDepth = 64;
// An element's attributes the handler is given; past these the rest are dropped (no element of
// a workbook part has that many).
constexpr int kMaxLocalAttributes = 64;

// What a part's elements mean to the reader.  Names are local names: any namespace prefix is
// dropped ("x:c" is "c"), and so are the prefixes of attributes ("r:id" is "id").
class XmlHandler {
public:
    virtual void start(const char *name, const char **attributes) = 0;
    virtual void end(const char *name) = 0;
    virtual void text(const char *, int) {}

    // Stops the parse with a message (a fault of the part's content).
    void fail(std::string message) {
        if (!failed_) message_ = std::move(message);
        failed_ = true;
    }
    // Stops the parse without a fault: the handler has what it wanted.
    void finishEarly() { finished_ = true; }
    // Stops the parse when the handler ran out of memory; a handler may say where it was.
    virtual void outOfMemory() { fail("out of memory"); }
    bool failed() const { return failed_; }
    bool finished() const { return finished_; }
    const std::string &message() const { return message_; }

protected:
    ~XmlHandler() = default;

private:
    bool failed_ = false, finished_ = false;
    std::string message_;
};

// Looks up an attribute by local name; nullptr when absent.
const char *attribute(const char **attributes, const char *name);

// A place in a part as expat counts it: lines from 1, columns (bytes) from 0.
struct TextPosition {
    uint64_t line = 1, column = 0;
};

// The place the bytes end at when they start at `from`; a CR LF pair is one line end (as expat
// counts them), and a CR at the end of the bytes is taken as a whole line end.
TextPosition advance(TextPosition from, const char *data, size_t size);

// Moves positions of a parser's own stream to the part's: `from` in the stream is `to` in the
// part, and so is everything after it (identity when both are the start).
struct PositionMap {
    TextPosition from, to;
    TextPosition operator()(TextPosition p) const;
};

// Why a parse stopped: the text after the place, if it has one (a place in the parser's own
// stream, moved to the part's by the map when the message is made).
struct XmlFailure {
    enum class Place { None, Line, LineAndColumn };
    Place place = Place::None;
    TextPosition at;
    std::string text;

    std::string message(const std::string &part, const PositionMap &map = PositionMap()) const;
};

// One expat parser over bytes fed to it in order, calling the handler.
class XmlParser {
public:
    // `depth`: the elements already open where its bytes start; `encoding`: the encoding of
    // bytes that have no declaration of their own (a run of a sheet's rows), null for UTF-8.
    explicit XmlParser(XmlHandler &handler, int depth = 0, const char *encoding = nullptr);
    ~XmlParser();
    XmlParser(const XmlParser &) = delete;
    XmlParser &operator=(const XmlParser &) = delete;

    // Parses the bytes (`last`: the end of its stream); false once stopped: a handler's failure
    // or finish, malformed XML, a document type, too deep.  False at once when expat had no
    // memory for a parser.
    bool parse(const char *data, size_t size, bool last);
    // Where the parse is, in the parser's own stream.
    TextPosition position() const;
    // The encoding its XML declaration named, when it is not UTF-8: ISO-8859-1 or US-ASCII,
    // which expat reads itself (null for UTF-8).
    const char *encoding() const;
    // Why the parse stopped; `readFailure` is the archive's reason when the bytes stopped
    // coming (empty when they all came).
    XmlFailure failure(const std::string &readFailure) const;

    struct State;  // what expat's callbacks reach

private:
    State *s_;
};

// Parses the part of the archive through the handler.  False with a message that names the part
// (and the line, for malformed XML or a handler's failure).  `progress`, when not null, is told
// the bytes inflated so far.  A part whose handler has what it wanted is still read to its end,
// unparsed, so that damage after that place (a wrong checksum) is an error as well.
class Progress;
bool parsePart(const Archive &archive, const std::string &part, XmlHandler &handler,
               std::string &message, Progress *progress = nullptr);

}  // namespace qvsheet

#endif
