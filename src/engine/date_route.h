// The plain date and time program ("yyyy-mm-dd hh:mm", "d mmm yyyy h:mm AM/PM", "hh:mm:ss.00"):
// literal units and date and time codes whose text has a known largest width, written in one pass
// over the decomposed fields instead of token by token.
#ifndef QV_FMT_ENGINE_DATE_ROUTE_H
#define QV_FMT_ENGINE_DATE_ROUTE_H

#include <stdint.h>

#include "format_state.h"

namespace qv {

// Whether the compiled record's program is a plain date and time program; then *units is the most
// units it can write.  Elapsed time, digit placeholders and the codes of unbounded or settings-made
// text (eras, the settings' long date) leave it to the walk.
bool measureDateProgram(const FMTCompiledFormat &f, uint32_t *units);

// The plain date and time program in one pass, from s.out on, over the decomposed fields.  Returns
// false, having written nothing, when the capacity could end the text before its last token: the
// walk then writes it, with its cut.
bool writeDateProgram(FormatState &s);

}  // namespace qv

#endif
