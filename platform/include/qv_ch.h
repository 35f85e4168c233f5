/*
 * qv_ch.h - the in-memory chunk store of libqv_ch.so: the services the formatter calls, and a
 * builder for hosts, tools and tests.
 *
 * Items live in numbered classes.  Ids are opaque: each class of each store starts at its own
 * nonzero base, so an id is never its item's index; consecutive items of one class have
 * consecutive ids, which is what a locked range and a run of text units rely on.
 */
#ifndef QV_CH_H
#define QV_CH_H

#include <stdint.h>

#include "fmt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Services (all return 0 on success). */
int32_t CHGetItem(FMTHandle handle, int32_t itemClass, int32_t id, void *record, int32_t *nextId);
int32_t CHGetItems(FMTHandle handle, int32_t itemClass, int32_t firstId, int32_t count, void *dst);
int32_t CHGetItemId(FMTHandle handle, int32_t itemClass, int32_t index, int32_t *id);
int32_t CHNextItemId(FMTHandle handle, int32_t itemClass, int32_t id, int32_t *nextId);
int32_t CHGetItemCount(FMTHandle handle, int32_t itemClass, int32_t *count);
int32_t CHLockItemRange(FMTHandle handle, int32_t itemClass, int32_t firstId, int32_t count,
                        void **pointer);
int32_t CHUnlockItemRange(FMTHandle handle, int32_t itemClass, int32_t firstId, int32_t count);

/* Record sizes by class: class 2 one UTF-16 unit, class 16 three words, others up to 16 bytes. */
#define QVCH_MAX_RECORD 16
#define QVCH_ERROR (-1)

/* Builder. */
FMTHandle QVCHCreate(void);
void QVCHDestroy(FMTHandle store);
/* Appends one item to a class; `size` bytes of `record` (the rest of the record is zero).
 * Returns the new item's id, or QVCH_ERROR. */
int32_t QVCHAppend(FMTHandle store, int32_t itemClass, const void *record, int32_t size);
/* Appends a class-0 item of four words; returns its id. */
int32_t QVCHAppendItem(FMTHandle store, int32_t type, int32_t word1, int32_t word2, int32_t word3);
/* Appends `count` UTF-16 units to class 2 and returns the id of the first (consecutive ids). */
int32_t QVCHAppendUnits(FMTHandle store, const uint16_t *units, int32_t count);
/* Appends the units to class 2 and a type-7 text-run item to class 0; returns the item's id. */
int32_t QVCHAppendTextRun(FMTHandle store, const uint16_t *units, int32_t count);
/* Appends a tag record (class 16): first item id, tag, key; returns its id. */
int32_t QVCHAppendTag(FMTHandle store, int32_t firstItemId, uint32_t tag, int32_t key);
/* Appends a value item: the bytes go to class 17, the type-224 item to class 0; returns its id. */
int32_t QVCHAppendValue(FMTHandle store, const uint8_t *bytes, int32_t size, int32_t scaleCode,
                        int32_t kind);

/* Test controls. */
/* Every call that touches item `id` of `itemClass` fails from now on (-1 clears all). */
void QVCHFailItem(FMTHandle store, int32_t itemClass, int32_t id);
/* The n-th service call from now on (1 = the next one) fails; 0 turns it off. */
void QVCHFailCall(FMTHandle store, int32_t n);
/* CHGetItemCount reports at most n items of `itemClass` from now on (n < 0 turns it off), as a
 * store does that counts only part of a class. */
void QVCHLimitCount(FMTHandle store, int32_t itemClass, int32_t n);
/* From now on the item after `id` of `itemClass` is `nextId`, in CHGetItem and CHNextItemId, so
 * that a store's items can form a cycle or jump anywhere. */
void QVCHLinkItem(FMTHandle store, int32_t itemClass, int32_t id, int32_t nextId);
/* From now on CHLockItemRange of `itemClass` succeeds with a null pointer and holds no lock, as
 * a careless host may answer (-1 turns it off). */
void QVCHNullLocks(FMTHandle store, int32_t itemClass);
/* Locks not yet unlocked, and service calls made since the store was created. */
int32_t QVCHOpenLocks(FMTHandle store);
int32_t QVCHCallCount(FMTHandle store);

#ifdef __cplusplus
}
#endif

#endif
