// The display text of a text cell, as the library calls it itself (FMTFormatText forwards here).
#ifndef QV_FMT_TEXT_FORMAT_TEXT_H
#define QV_FMT_TEXT_FORMAT_TEXT_H

#include <stdint.h>

#include "fmt.h"

namespace qv {

// The cell's text, or with FMT_TEXT_APPLY_FORMAT its text format applied to it; returns the
// units written, 0 when nothing could be shown.
int formatText(FMTContext *context, FMTHandle chunkHandle, uint16_t *output, int32_t formatId,
               int32_t itemId, uint32_t flags);

}  // namespace qv

#endif
