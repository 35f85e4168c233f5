/*
 * qv_ut.h - the utility services of libqv_ut.so: exact digit generation, string resources with
 * their single-byte character set, UTF-16 helpers, the allocator and the compiled-format cache.
 */
#ifndef QV_UT_H
#define QV_UT_H

#include <stdint.h>

#include "fmt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The first `digits` significant decimal digits of the double's exact binary value, correctly
 * rounded (half to even on an exact tie) and padded with "0"; 1 to 255 digits.  The text lives in
 * a per-thread buffer that stays valid until the thread's next call. */
char *UTecvt(double value, int32_t digits, int32_t *decimalPosition, int32_t *negative);
int32_t UTGetString(int32_t id, char *buffer, int32_t size, int32_t reserved);
int32_t UTGetUnknownCharSet(int32_t query);
int32_t UTMultiToDoubleByte(uint16_t *destination, const char *source, int32_t charSet);
uint16_t UTwstrlen(const uint16_t *text);
void *UTGlobalAllocFunction(uint32_t size);
void *UTCacheRetrieve(int32_t key1, FMTHandle key2);
int32_t UTCacheAdd(void *block, int32_t key1, FMTHandle key2);

/* The character set of the string resources (Windows-1252). */
#define QVUT_CHARSET_1252 1252
#define QVUT_ECVT_MAX_DIGITS 255

/* Chooses the language of the string resources: "en" (the default) or "de".  Process-wide;
 * returns 0, or -1 for an unknown language. */
int32_t QVUTSetLanguage(const char *language);
/* Replaces one string resource (a byte string in Windows-1252) for this process; NULL restores
 * the built-in text.  For hosts and tests that bring their own texts. */
int32_t QVUTSetString(int32_t id, const char *text);
/* UTecvt by its general big-integer route alone (slower; the same digits).  For tests that check
 * the fast routes against it. */
char *QVUTecvtBigInt(double value, int32_t digits, int32_t *decimalPosition, int32_t *negative);
/* Empties the cache, freeing its blocks. */
void QVUTCacheClear(void);

#ifdef __cplusplus
}
#endif

#endif
