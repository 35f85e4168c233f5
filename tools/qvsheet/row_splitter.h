// Finds where a sheet's XML can be cut into runs of rows that parsers of their own can read in
// parallel: right before a start tag `row` (any prefix) that is a child of sheetData and has an
// `r` attribute, so that every run starts with an explicitly numbered row and at the depth of
// sheetData's children.  It tracks the depth with a minimal tokenizer: start, end and empty
// tags, quoted attribute values (which may hold '>' and "/>"), and the prolog's processing
// instructions.  What it does not model (a comment, CDATA, a document type, a processing
// instruction after the prolog, an element name it cannot read) and what the runs could not
// read alone (a dimension or a second sheetData inside sheetData) stop the cutting there: the
// rest is read as one, so correctness never depends on the tokenizer's reach.  It judges nothing:
// malformed XML is left to the parsers.
#ifndef QV_QVSHEET_ROW_SPLITTER_H
#define QV_QVSHEET_ROW_SPLITTER_H

#include <cstddef>

namespace qvsheet {

class RowSplitter {
public:
    enum class Event {
        NeedMore,  // every byte given is scanned (a tag cut short waits for the rest)
        Cut,       // a cut before position()
        Tail,      // sheetData ends with the end tag at position()
        Stop,      // no cut from position() on
    };

    // Scans the bytes from where it stopped; a cut is only reported from `minCut` on.  The
    // bytes are the same buffer each time, grown at its end or shifted (see shift).
    Event scan(const char *data, size_t size, size_t minCut);
    size_t position() const { return pos_; }
    // The first `n` bytes of the buffer were handed on: positions move back by n.
    void shift(size_t n) { pos_ -= n; }
    // The elements open inside sheetData (sheetData and those around it); 0 before it.
    int dataDepth() const { return dataDepth_; }

private:
    size_t pos_ = 0;
    int depth_ = 0;      // open elements before pos_
    int dataDepth_ = 0;  // depth_ inside sheetData (0: not in it)
    bool seenRoot_ = false;

    bool startTag(const char *data, size_t size, size_t minCut, Event &event);
};

}  // namespace qvsheet

#endif
