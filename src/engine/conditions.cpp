// Conditional sections and the tag table (not yet built: no condition holds, no tag is found).
#include "engine_steps.h"
#include "host/host_services.h"

namespace qv {

bool conditionHolds(const FormatState &s, const int32_t condition[4], int32_t nextId,
                    int32_t *targetId, double *passedValue) {
    (void)s;
    (void)condition;
    (void)nextId;
    (void)targetId;
    (void)passedValue;
    return false;
}

}  // namespace qv

extern "C" FMT_API int32_t FindTagChangeId(FMTContext *context, FMTHandle chunkHandle,
                                           int32_t key, uint32_t tag) {
    (void)context;
    (void)chunkHandle;
    (void)key;
    (void)tag;
    return -1;
}
