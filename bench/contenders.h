// The formatters the engine is measured against, and the engine's own cases beside them, in one
// table: each contender is made once and then formats one value a call.  qv_bench times them
// (bench_contenders.cpp); qv_contenders prints their texts, compares them with the engine's
// over the whole value set and runs them under callgrind for instruction counts.
#ifndef QV_BENCH_CONTENDERS_H
#define QV_BENCH_CONTENDERS_H

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"

namespace qvbench {

enum class ValueSet { Amounts, SerialDates };

const std::vector<double> &valueSet(ValueSet set);

// One formatter, made once (formats compiled, locales and formatter objects built), called a
// value at a time.  The timed loop calls the concrete class, whose format() is final, so the
// virtual call is resolved at compile time there; the checks go through this interface.
class Formatter {
public:
    virtual ~Formatter() = default;
    // Formats the value into the formatter's own buffer, in its native encoding; returns the
    // length of the text.
    virtual size_t format(double value) = 0;
    // The text of the last call, as UTF-8.
    virtual std::string text() const = 0;
};

struct Contender {
    std::string benchmark;  // the name of its benchmark case, "Peers/..." or "Rules/..."
    std::string label;      // how the tables show it
    ValueSet values;
    std::function<std::unique_ptr<Formatter>()> make;
    std::function<void(benchmark::State &)> time;  // the benchmark case itself
};

// The engine's rule sets, by the numberOptions bit that selects them.
struct RuleSet {
    const char *name;   // "engine" or "spreadsheet", in the benchmark names
    const char *label;  // "engine rules" or "spreadsheet display"
    int32_t numberOptions;
};
extern const RuleSet kRuleSets[2];

// A case of the comparison: one of the engine's formats, its benchmarks under each rule set,
// and the peers that do the same job or nearly.
struct ComparedCase {
    std::string code;
    std::vector<std::string> ours;   // benchmark names, engine rules first
    std::vector<std::string> peers;  // benchmark names
};

// Every contender; the ones whose library is missing on this target are left out.
const std::vector<Contender> &contenders();
const Contender *findContender(const std::string &benchmark);
const std::vector<ComparedCase> &comparedCases();
// Libraries not available on this target, for the report: "{fmt}", "ICU", "en_US locale".
std::vector<std::string> missingPeers();

// The peer formatters, defined in peers.cpp; each adds its contenders to `out`.
void addPeers(std::vector<Contender> &out);

// Makes a contender of formatter class F, built from `args` both for timing and for the checks.
template <typename F, typename... Args>
Contender makeContender(std::string benchmark, std::string label, ValueSet values, Args... args) {
    Contender c;
    c.benchmark = std::move(benchmark);
    c.label = std::move(label);
    c.values = values;
    c.make = [=]() -> std::unique_ptr<Formatter> { return std::make_unique<F>(args...); };
    c.time = [=](benchmark::State &state) {
        F formatter(args...);
        const std::vector<double> &v = valueSet(values);
        runOverValues(state, [&](size_t i) { return formatter.format(v[i]); });
    };
    return c;
}

}  // namespace qvbench

#endif
