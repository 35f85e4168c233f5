// qv_contenders: what the contenders of the benchmarks write, before they are timed.
//
//   qv_contenders outputs RESULT.json  prints each contender's text of a few values, compares
//                                      the texts of every value of the set with the engine's
//                                      and writes both to RESULT.json for the report
//   qv_contenders passes               formats the whole value set once per contender, counted
//                                      by callgrind when run under it: one dump per contender,
//                                      named by its benchmark (valgrind --tool=callgrind
//                                      --collect-atstart=no)
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "contenders.h"

namespace qvbench {

namespace {

// The few values whose texts are printed: ties and near-ties of rounding, grouping, small and
// large magnitudes.  The day numbers: noon of day 1, either side of the leap day that 1900
// did not have, the epoch of time_t, a day of 2025 and the last minute of 2099.
const std::vector<double> kSampleAmounts = {0.125,     1.005,       -0.004,     1234.5,
                                            -98765.4321, 1234567.891, 1.0 / 3.0, 123456789012.0};
const std::vector<double> kSampleDays = {1.5, 59.75, 61.0, 25569.0, 45658.604166666664,
                                         73050.9995};

// Contenders that wrote nothing for some value: a set-up that failed (ICU without its data, a
// locale that did not load) would otherwise show as a peer that differs everywhere.
std::vector<std::string> gSilent;

std::vector<std::string> textsOf(const Contender &c, const std::vector<double> &values) {
    std::unique_ptr<Formatter> f = c.make();
    std::vector<std::string> texts;
    texts.reserve(values.size());
    bool silent = false;
    for (double v : values) {
        f->format(v);
        texts.push_back(f->text());
        silent = silent || texts.back().empty();
    }
    if (silent && std::find(gSilent.begin(), gSilent.end(), c.benchmark) == gSilent.end())
        gSilent.push_back(c.benchmark);
    return texts;
}

std::string without(std::string s, char drop) {
    std::string kept;
    for (char ch : s)
        if (ch != drop) kept += ch;
    return kept;
}

std::string upperE(std::string s) {
    for (char &ch : s)
        if (ch == 'e') ch = 'E';
    return s;
}

// How a peer's text of a value differs from the engine's.
enum class Difference { Same, Form, LastDigit, Other };
const char *const kDifferenceNames[] = {"same", "grouping or case of e only",
                                        "last digit (rounding)", "other"};

// Mantissa and exponent parts of a text with its grouping removed: "1.23E+05" -> 1.23, "+05".
struct Parts {
    double mantissa;
    int decimals;
    std::string exponent;
    bool ok;
};

Parts parse(const std::string &text) {
    Parts p{0, 0, "", false};
    const size_t e = text.find('E');
    const std::string mantissa = text.substr(0, e);
    if (e != std::string::npos) p.exponent = text.substr(e);
    if (mantissa.empty()) return p;
    char *end = nullptr;
    p.mantissa = std::strtod(mantissa.c_str(), &end);
    const size_t point = mantissa.find('.');
    p.decimals = point == std::string::npos ? 0 : int(mantissa.size() - point - 1);
    p.ok = end == mantissa.c_str() + mantissa.size();
    return p;
}

Difference classify(const std::string &ours, const std::string &peer) {
    if (ours == peer) return Difference::Same;
    const std::string a = upperE(without(ours, ',')), b = upperE(without(peer, ','));
    if (a == b) return Difference::Form;
    const Parts x = parse(a), y = parse(b);
    if (x.ok && y.ok && x.decimals == y.decimals && x.exponent == y.exponent) {
        const double units = std::fabs(x.mantissa - y.mantissa) * std::pow(10.0, x.decimals);
        if (std::fabs(units - 1.0) < 1e-6) return Difference::LastDigit;
    }
    return Difference::Other;
}

std::string quoted(const std::string &s) {
    std::string q = "\"";
    for (unsigned char ch : s) {
        if (ch == '"' || ch == '\\') {
            q += '\\';
            q += char(ch);
        } else if (ch < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", ch);
            q += escape;
        } else {
            q += char(ch);
        }
    }
    return q + "\"";
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

struct Comparison {
    std::string benchmark;
    size_t counts[4] = {0, 0, 0, 0};
    size_t sameAs[2] = {0, 0};  // same text as ours under each rule set
    size_t grouping = 0;  // values where one text has grouping separators and the other none
    size_t caseOfE = 0;   // values where the engine writes E and the peer e
    std::map<Difference, size_t> firstExample;  // value index of the first of each kind
};

Comparison compare(const std::string &benchmark, const std::vector<std::string> &texts,
                   const std::vector<std::vector<std::string>> &ours) {
    Comparison c;
    c.benchmark = benchmark;
    for (size_t i = 0; i < texts.size(); ++i) {
        Difference d = classify(ours[0][i], texts[i]);
        ++c.counts[int(d)];
        if (!c.firstExample.count(d)) c.firstExample[d] = i;
        for (size_t r = 0; r < ours.size(); ++r)
            if (ours[r][i] == texts[i]) ++c.sameAs[r];
        const std::string &a = ours[0][i], &b = texts[i];
        if ((a.find(',') == std::string::npos) != (b.find(',') == std::string::npos))
            ++c.grouping;
        if (a.find('E') != std::string::npos && b.find('e') != std::string::npos) ++c.caseOfE;
    }
    return c;
}

int outputs(const char *path) {
    std::ofstream json(path);
    if (!json) {
        std::cerr << "qv_contenders: cannot write " << path << "\n";
        return 1;
    }
    json << "{\n\"missing\": [";
    const std::vector<std::string> missing = missingPeers();
    for (size_t i = 0; i < missing.size(); ++i) json << (i ? ", " : "") << quoted(missing[i]);
    json << "],\n\"labels\": {";
    bool firstLabel = true;
    for (const Contender &c : contenders()) {
        json << (firstLabel ? "" : ",\n  ") << quoted(c.benchmark) << ": " << quoted(c.label);
        firstLabel = false;
    }
    json << "},\n\"cases\": [\n";
    bool firstCase = true;
    for (const ComparedCase &cc : comparedCases()) {
        if (cc.ours.empty()) continue;
        const Contender &engine = *findContender(cc.ours[0]);
        const std::vector<double> &samples =
            engine.values == ValueSet::Amounts ? kSampleAmounts : kSampleDays;
        const std::vector<double> &values = valueSet(engine.values);

        std::vector<std::string> everyone = cc.ours;
        everyone.insert(everyone.end(), cc.peers.begin(), cc.peers.end());

        std::cout << "== " << cc.code << "\n";
        json << (firstCase ? "" : ",\n") << "{\"code\": " << quoted(cc.code) << ", \"ours\": [";
        firstCase = false;
        for (size_t i = 0; i < cc.ours.size(); ++i) json << (i ? ", " : "") << quoted(cc.ours[i]);
        json << "],\n \"samples\": [";
        for (size_t i = 0; i < samples.size(); ++i) json << (i ? ", " : "") << number(samples[i]);
        json << "],\n \"sample_texts\": {";
        for (size_t k = 0; k < everyone.size(); ++k) {
            const Contender &c = *findContender(everyone[k]);
            const std::vector<std::string> texts = textsOf(c, samples);
            std::printf("  %-50s", c.label.c_str());
            json << (k ? ",\n   " : "") << quoted(c.benchmark) << ": [";
            for (size_t i = 0; i < texts.size(); ++i) {
                std::printf(" | %s", texts[i].c_str());
                json << (i ? ", " : "") << quoted(texts[i]);
            }
            std::printf("\n");
            json << "]";
        }
        json << "},\n \"comparisons\": [";

        std::vector<std::vector<std::string>> ours;
        for (const std::string &b : cc.ours) ours.push_back(textsOf(*findContender(b), values));
        for (size_t k = 1; k < everyone.size(); ++k) {
            const std::vector<std::string> texts =
                k < ours.size() ? ours[k] : textsOf(*findContender(everyone[k]), values);
            const Comparison c = compare(everyone[k], texts, ours);
            std::printf("  %-50s same %zu/%zu", findContender(everyone[k])->label.c_str(),
                        c.counts[0], values.size());
            json << (k > 1 ? ",\n   " : "\n   ") << "{\"benchmark\": " << quoted(c.benchmark)
                 << ", \"total\": " << values.size() << ", \"same_as\": [" << c.sameAs[0];
            for (size_t r = 1; r < ours.size(); ++r) json << ", " << c.sameAs[r];
            json << "], \"grouping\": " << c.grouping << ", \"case_of_e\": " << c.caseOfE
                 << ", \"kinds\": {";
            bool firstKind = true;
            for (int d = 1; d < 4; ++d) {
                if (c.counts[d]) std::printf("; %s %zu", kDifferenceNames[d], c.counts[d]);
                json << (firstKind ? "" : ", ") << quoted(kDifferenceNames[d]) << ": "
                     << c.counts[d];
                firstKind = false;
            }
            json << "}, \"examples\": {";
            bool firstExample = true;
            for (const auto &[kind, index] : c.firstExample) {
                if (kind == Difference::Same) continue;
                std::printf("\n      %s: %s -> ours %s, it %s", kDifferenceNames[int(kind)],
                            number(values[index]).c_str(), ours[0][index].c_str(),
                            texts[index].c_str());
                json << (firstExample ? "" : ", ") << quoted(kDifferenceNames[int(kind)])
                     << ": [" << number(values[index]) << ", " << quoted(ours[0][index])
                     << ", " << quoted(texts[index]) << "]";
                firstExample = false;
            }
            json << "}}";
            std::printf("\n");
        }
        json << "]}";
    }
    json << "\n]}\n";
    for (const std::string &name : gSilent)
        std::cerr << "qv_contenders: " << name << " wrote no text for some values\n";
    return json && gSilent.empty() ? 0 : 1;
}

// One pass over the value set per contender, after one pass that warms it up; under callgrind
// only the second pass is counted, and dumped under the contender's benchmark name.
int passes() {
    for (const Contender &c : contenders()) {
        std::unique_ptr<Formatter> f = c.make();
        const std::vector<double> &values = valueSet(c.values);
        size_t sum = 0;
        for (double v : values) sum += f->format(v);
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
        for (double v : values) sum += f->format(v);
        CALLGRIND_TOGGLE_COLLECT;
        CALLGRIND_DUMP_STATS_AT(c.benchmark.c_str());
        std::printf("%s\t%zu\t%zu\n", c.benchmark.c_str(), values.size(), sum);
    }
    return 0;
}

}  // namespace

}  // namespace qvbench

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "outputs") == 0) return qvbench::outputs(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "passes") == 0) return qvbench::passes();
    std::fprintf(stderr, "usage: qv_contenders outputs RESULT.json | qv_contenders passes\n");
    return 2;
}
