/*
 * qv_da.h - the option service of libqv_da.so: option records per handle.
 *
 * A new handle holds the en-US settings ("." decimal, "," thousands, "/" date and ":" time
 * separators, "$" before the number without a blank, "AM" and "PM", month-day-year),
 * FMT_OPTION_TIMEFORMAT 0 and the en-US long date and time patterns.
 */
#ifndef QV_DA_H
#define QV_DA_H

#include <stdint.h>

#include "fmt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Copies option `optionId` into buffer; *size holds the buffer's size in, the bytes copied out.
 * Returns 0, or nonzero for an unknown handle or option. */
int32_t DAGetOption(FMTHandle handle, int32_t optionId, void *buffer, int32_t *size);

#define QVDA_MAX_OPTION 64

FMTHandle QVDACreate(void);
void QVDADestroy(FMTHandle handle);
/* Stores an option value (at most QVDA_MAX_OPTION bytes); returns 0 or -1. */
int32_t QVDASetOption(FMTHandle handle, int32_t optionId, const void *data, int32_t size);
/* Removes an option, so that DAGetOption fails for it. */
int32_t QVDARemoveOption(FMTHandle handle, int32_t optionId);
/* Fills a settings record for a named locale: "en-US" or "de-DE"; returns 0, or -1 when the
 * name is unknown (the record is left as it was). */
int32_t QVDALocaleSettings(const char *locale, FMTIntlSettings *settings);
/* Stores the long date and long time patterns of a named locale (FMT_OPTION_LONG_DATE and
 * FMT_OPTION_LONG_TIME): en-US "dddd, mmmm d, yyyy" and "h:mm:ss AM/PM", de-DE
 * "dddd, d. mmmm yyyy" and "hh:mm:ss".  Returns 0, or -1 for an unknown name or handle. */
int32_t QVDASetLocalePatterns(FMTHandle handle, const char *locale);

#ifdef __cplusplus
}
#endif

#endif
