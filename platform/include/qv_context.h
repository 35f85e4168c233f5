/*
 * qv_context.h - builds an FMTContext for a host: the chunk-store handle, a scratch area large
 * enough for every export, and an option callback that answers from an option handle.
 */
#ifndef QV_CONTEXT_H
#define QV_CONTEXT_H

#include "fmt.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The context word (host-owned) where the callback finds its option handle. */
#define QV_CONTEXT_OPTION_HANDLE 10
#define QV_CONTEXT_SCRATCH_SIZE 4096

/* A new context for `chunkStore`, whose option callback serves the options of `optionHandle`
 * through DAGetOption.  NULL when memory runs out. */
FMTContext *QVContextCreate(FMTHandle chunkStore, FMTHandle optionHandle);
void QVContextDestroy(FMTContext *context);
/* The scratch area of a context made here (QV_CONTEXT_SCRATCH_SIZE bytes). */
unsigned char *QVContextScratch(FMTContext *context);

#ifdef __cplusplus
}
#endif

#endif
