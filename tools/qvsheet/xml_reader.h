// Streaming XML of one part, through expat: expat is the SAX parser Debian ships for both
// targets, parses from chunks as they inflate and keeps no tree, so a sheet of any size takes
// the memory of one chunk.  The reader refuses what no workbook part has and what would make a
// small file expensive: a document type declaration (no entity can be declared, so none can
// expand) and elements nested deeper than kMaxDepth.
#ifndef QV_QVSHEET_XML_READER_H
#define QV_QVSHEET_XML_READER_H

#include <cstddef>
#include <string>

#include "archive.h"

namespace qvsheet {

// Workbook parts nest a handful of levels (a rich text run in a cell is six deep).
constexpr int kMaxDepth = 64;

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

// Parses the part of the archive through the handler.  False with a message that names the part
// (and the line, for malformed XML or a handler's failure).  `progress`, when not null, is told
// the bytes inflated so far.
class Progress;
bool parsePart(const Archive &archive, const std::string &part, XmlHandler &handler,
               std::string &message, Progress *progress = nullptr);

}  // namespace qvsheet

#endif
