// One FMTFormatNumber call's state up to the token interpreter, as the call leaves it there,
// with buffers of its own: the internal tests run an interpreter route and the token walk from
// the same state and compare what they write.
#ifndef QV_TESTS_INTERNAL_PREPARED_CALL_H
#define QV_TESTS_INTERNAL_PREPARED_CALL_H

#include <cstring>
#include <vector>

#include "engine/engine_steps.h"
#include "test_support.h"

namespace qvtest {

constexpr uint32_t kPreparedUnits = 512;

struct Prepared {
    qv::FormatState state;
    std::vector<uint16_t> output = std::vector<uint16_t>(kPreparedUnits, 0xAAAA);
    std::vector<uint16_t> digits = std::vector<uint16_t>(kPreparedUnits, 0);
    int32_t itemsLeft = qv::kMaxItemWalk;  // the call's item budget, which the state points to
};

// The request fields that the tests vary.
struct PreparedRequest {
    double value;
    uint32_t dayOffset = 0;
    int32_t dateOptions = 0;
    int32_t numberOptions = 0;
    uint32_t capacity = 256;
};

// Runs the steps before the token interpreter: the compiled format, its entry defaults and the
// digits.  False when one of them ended the call (its result is then the whole text).
inline bool prepareCall(Prepared &p, Formatter &f, int32_t formatId, const PreparedRequest &r,
                        int32_t *attribute) {
    qv::FormatState &s = p.state;
    std::memset(&s, 0, sizeof s);
    s.req = {nullptr,         f.store.handle(), p.output.data(), r.capacity,
             formatId,        r.value,          r.dayOffset,     r.dateOptions,
             r.numberOptions, attribute,        nullptr,         0,
             p.digits.data(), 256,              f.options()};
    s.digits.text = p.digits.data();
    p.itemsLeft = qv::kMaxItemWalk;
    s.itemsLeft = &p.itemsLeft;
    int32_t result = 0;
    if (qv::obtainCompiledFormat(s, &result)) return false;
    if (s.format.pointIndex == FMT_NO_POINT) s.format.pointIndex = s.format.tokenCount;
    s.format.flags |= FMT_FLAG_RUNNING;
    return !qv::generateDigits(s, &result);
}

// A copy that owns its buffers and its budget.
inline void copyPrepared(Prepared &to, const Prepared &from) {
    to.state = from.state;
    to.output = from.output;
    to.digits = from.digits;
    to.itemsLeft = from.itemsLeft;
    to.state.req.output = to.output.data();
    to.state.req.digitBuffer = to.state.digits.text = to.digits.data();
    to.state.itemsLeft = &to.itemsLeft;
}

}  // namespace qvtest

#endif
