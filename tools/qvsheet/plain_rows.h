// A fast reader for a run of a sheet's rows (see row_run.h) in the plain form that nearly every
// sheet is written in: tags with ASCII names, attributes of printable ASCII without references,
// and text of printable ASCII without references or a CDATA end.  Within that form every
// well-formed run gives the handler exactly the calls expat gives it (names and attribute names
// local, at most kMaxLocalAttributes attributes, character data in pieces the handler joins),
// and it checks what expat checks there: names, attribute syntax, duplicate attributes, the
// nesting of tags, the depth.  Anything else — another byte, a reference, a comment, a tag it
// cannot read, a fault, or a handler that fails or stops — makes it decline, and the run is read
// again by expat from its start, so messages and outcomes are expat's own.  It saves most of
// the parse cost of a sheet; what it declines costs one extra pass over the bytes before it.
#ifndef QV_QVSHEET_PLAIN_ROWS_H
#define QV_QVSHEET_PLAIN_ROWS_H

#include <cstddef>

#include "xml_reader.h"

namespace qvsheet {

// Reads the run's bytes, which start inside `depth` open elements and the run's own element
// (kRunOpen), through the handler.  True when every byte was read, every element it opened is
// closed and the handler neither failed nor stopped; false (having called the handler for some
// of the bytes) when the run must be read by expat instead.
bool readPlainRows(const char *data, size_t size, int depth, XmlHandler &handler);

}  // namespace qvsheet

#endif
