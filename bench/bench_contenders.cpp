// The contenders' benchmark cases: the engine's formats under each rule set ("Rules/...") and
// the peer formatters ("Peers/..."), over the same values in the same run as every other case.
#include "contenders.h"

namespace qvbench {

namespace {

void registerContenders() {
    for (const Contender &c : contenders())
        benchmark::RegisterBenchmark(c.benchmark.c_str(), [&c](benchmark::State &state) {
            c.time(state);
        });
}

const bool kRegistered = (registerContenders(), true);

}  // namespace

}  // namespace qvbench
