// A ready FMTContext: the chunk-store handle in word 1, an option callback in word 9 that reads
// the option handle kept in a host word, and a zeroed scratch area in word 21.
#include <cstdlib>
#include <cstring>

#include "qv_context.h"
#include "qv_da.h"

namespace {

struct ContextBlock {
    FMTContext context;
    alignas(16) unsigned char scratch[QV_CONTEXT_SCRATCH_SIZE];
};

int32_t answerOption(FMTContext *context, int32_t optionId, int32_t size, void *buffer) {
    if (!context) return -1;
    int32_t n = size;
    return DAGetOption(context->words[QV_CONTEXT_OPTION_HANDLE], optionId, buffer, &n);
}

}  // namespace

extern "C" {

FMTContext *QVContextCreate(FMTHandle chunkStore, FMTHandle optionHandle) {
    ContextBlock *block = static_cast<ContextBlock *>(std::calloc(1, sizeof(ContextBlock)));
    if (!block) return nullptr;
    FMTContext *c = &block->context;
    c->words[FMT_CONTEXT_CHUNK_HANDLE] = chunkStore;
    FMTOptionCallback callback = answerOption;
    c->words[FMT_CONTEXT_OPTION_CALLBACK] = reinterpret_cast<uintptr_t>(callback);
    c->words[FMT_CONTEXT_SCRATCH_BASE] = reinterpret_cast<uintptr_t>(block->scratch);
    c->words[QV_CONTEXT_OPTION_HANDLE] = optionHandle;
    return c;
}

void QVContextDestroy(FMTContext *context) { std::free(context); }

unsigned char *QVContextScratch(FMTContext *context) {
    return context ? reinterpret_cast<unsigned char *>(context->words[FMT_CONTEXT_SCRATCH_BASE])
                   : nullptr;
}

}  // extern "C"
