// The tag table of a chunk store: which item a tag and key name.  Number formats and text
// formats are both found through it, so both find the same format in any store.
#ifndef QV_FMT_CORE_TAG_LOOKUP_H
#define QV_FMT_CORE_TAG_LOOKUP_H

#include <stdint.h>

#include "fmt.h"

namespace qv {

// FindTagChangeId over a chunk handle: the first item of the record with `key` and `tag`, or -1.
// The locked records are scanned first; records the count leaves out are read one by one, each
// taking from `itemsLeft`.
int32_t findTagChangeId(FMTHandle handle, int32_t key, uint32_t tag, int32_t &itemsLeft);

}  // namespace qv

#endif
