// The services of the host's sibling libraries that the formatter calls: the chunk store
// (libqv_ch.so), the utilities (libqv_ut.so) and the options (libqv_da.so).  The formatter
// defines none of them; whichever definition the dynamic linker finds first serves the call.
#ifndef QV_FMT_HOST_SERVICES_H
#define QV_FMT_HOST_SERVICES_H

#include <stdint.h>

#include "fmt.h"

extern "C" {

// Chunk store.  Every call returns 0 on success.
int32_t CHGetItem(FMTHandle handle, int32_t itemClass, int32_t id, void *record, int32_t *nextId);
int32_t CHGetItems(FMTHandle handle, int32_t itemClass, int32_t firstId, int32_t count, void *dst);
int32_t CHGetItemId(FMTHandle handle, int32_t itemClass, int32_t index, int32_t *id);
int32_t CHNextItemId(FMTHandle handle, int32_t itemClass, int32_t id, int32_t *nextId);
int32_t CHGetItemCount(FMTHandle handle, int32_t itemClass, int32_t *count);
int32_t CHLockItemRange(FMTHandle handle, int32_t itemClass, int32_t firstId, int32_t count,
                        void **pointer);
int32_t CHUnlockItemRange(FMTHandle handle, int32_t itemClass, int32_t firstId, int32_t count);

// Utilities.
char *UTecvt(double value, int32_t digits, int32_t *decimalPosition, int32_t *negative);
int32_t UTGetString(int32_t id, char *buffer, int32_t size, int32_t reserved);
int32_t UTGetUnknownCharSet(int32_t query);
int32_t UTMultiToDoubleByte(uint16_t *destination, const char *source, int32_t charSet);
uint16_t UTwstrlen(const uint16_t *text);
void *UTGlobalAllocFunction(uint32_t size);
void *UTCacheRetrieve(int32_t key1, FMTHandle key2);
int32_t UTCacheAdd(void *block, int32_t key1, FMTHandle key2);

// Options.
int32_t DAGetOption(FMTHandle handle, int32_t optionId, void *buffer, int32_t *size);

}  // extern "C"

#endif
