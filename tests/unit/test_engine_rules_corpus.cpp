// The engine's own rules stay as they were while the spreadsheet display is a choice of the
// call: random token programs and values, with the spreadsheet bit clear, must give exactly the
// texts recorded before that rule set existed (tests/data/engine_rules_corpus.txt).  With
// QV_RECORD_CORPUS set to a path the test writes the corpus there instead.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using qvtest::Call;
using qvtest::Formatter;
using qvtest::L;
using qvtest::Piece;
using qvtest::T;

// splitmix64: the same sequence on every target and standard library.
struct Random {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % uint64_t(n)); }
};

// A program as codes write them: text, integer placeholders (grouped or not), a point and
// fraction placeholders, an exponent, a percent sign, text; or General with text.
std::vector<Piece> codeLikeProgram(Random &r) {
    std::vector<Piece> pieces;
    if (r.below(4) == 0) pieces.push_back(L(r.below(2) ? "$" : "("));
    if (r.below(5) == 0) {
        pieces.push_back(T(FMT_TOKEN_GENERAL));
        if (r.below(2)) pieces.push_back(L(" kg"));
        return pieces;
    }
    const int integer = 1 + r.below(5);
    const bool grouped = r.below(3) == 0;
    for (int i = 0; i < integer; ++i) {
        pieces.push_back(T(FMT_TOKEN_DIGIT_ZERO + r.below(3)));
        if (grouped && i == 0) pieces.push_back(T(FMT_TOKEN_THOUSANDS));
    }
    if (r.below(3) != 0) {
        pieces.push_back(T(FMT_TOKEN_DECIMAL_POINT));
        for (int i = r.below(5); i > 0; --i) pieces.push_back(T(FMT_TOKEN_DIGIT_ZERO + r.below(3)));
    }
    if (!grouped && r.below(4) == 0) {
        pieces.push_back(T(FMT_TOKEN_EXPONENT));
        for (int i = 1 + r.below(3); i > 0; --i) pieces.push_back(T(FMT_TOKEN_DIGIT_ZERO));
    } else if (r.below(5) == 0) {
        pieces.push_back(T(FMT_TOKEN_PERCENT));
    }
    if (r.below(4) == 0) pieces.push_back(L(r.below(2) ? " kg" : ")"));
    return pieces;
}

// A program of number tokens and literals in any order.
std::vector<Piece> randomProgram(Random &r) {
    if (r.below(2)) return codeLikeProgram(r);
    static const int32_t kTokens[] = {
        FMT_TOKEN_DIGIT_ZERO, FMT_TOKEN_DIGIT_OPTIONAL, FMT_TOKEN_DIGIT_SPACE,
        FMT_TOKEN_DECIMAL_POINT, FMT_TOKEN_THOUSANDS, FMT_TOKEN_PERCENT,
        FMT_TOKEN_EXPONENT, FMT_TOKEN_GENERAL, FMT_TOKEN_NUMBER_TEXT};
    static const char *const kLiterals[] = {"$", " kg", "(", ")", "-", "x", "7"};
    std::vector<Piece> pieces;
    const int length = 1 + r.below(9);
    for (int i = 0; i < length; ++i) {
        const int pick = r.below(16);
        if (pick < 9) {
            pieces.push_back(T(FMT_TOKEN_DIGIT_ZERO + pick % 3));
        } else if (pick < 14) {
            pieces.push_back(T(kTokens[3 + r.below(6)]));
        } else {
            pieces.push_back(L(kLiterals[r.below(7)]));
        }
    }
    return pieces;
}

double randomValue(Random &r) {
    const int kind = r.below(6);
    const double sign = r.below(2) ? -1.0 : 1.0;
    if (kind == 0) return sign * double(r.below(1000));
    if (kind == 1) return sign * double(r.below(100000000)) / 1e4;
    if (kind == 2) return sign * double(r.next() % 1000000000000000ull) *
                          std::pow(10.0, r.below(40) - 25);
    if (kind == 3) return sign * (double(r.below(1000)) + 0.5) / 100.0;  // ties
    if (kind == 4) return sign * (1.0 - std::pow(10.0, -r.below(17)));  // runs of nines
    return sign * double(r.next() >> 11) * std::pow(2.0, r.below(200) - 120);
}

std::string escaped(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == 0) out += "\\0";
        else out += c;
    }
    return out;
}

constexpr int kPrograms = 400;
constexpr int kValuesPerProgram = 8;

std::vector<std::string> formatCorpus() {
    Formatter f;
    Random r{22};
    std::vector<std::string> lines;
    for (int p = 0; p < kPrograms; ++p) {
        // Every tenth program is the built-in General record.
        const int32_t id = p % 10 == 0 ? -1 : f.store.format(randomProgram(r));
        Call call;
        call.numberOptions = r.below(2) ? FMT_NUMBER_ONE_EXPONENT_DIGIT : 0;
        call.cacheKey = FMTHandle(1 + p % 3);
        for (int v = 0; v < kValuesPerProgram; ++v) {
            const double value = randomValue(r);
            const qvtest::Result res = f.format(id, value, call);
            lines.push_back(std::to_string(res.count) + " " + escaped(res.text));
        }
    }
    return lines;
}

TEST(EngineRules, RandomProgramsKeepTheirRecordedTexts) {
    const std::vector<std::string> lines = formatCorpus();
    if (const char *path = std::getenv("QV_RECORD_CORPUS")) {
        std::ofstream out(path);
        for (const std::string &line : lines) out << line << "\n";
        GTEST_SKIP() << "recorded " << lines.size() << " texts in " << path;
    }
    std::ifstream in(QV_ENGINE_RULES_CORPUS);
    ASSERT_TRUE(in) << QV_ENGINE_RULES_CORPUS;
    std::string line;
    size_t i = 0;
    for (; std::getline(in, line) && i < lines.size(); ++i)
        ASSERT_EQ(lines[i], line) << "case " << i << " (program " << i / kValuesPerProgram << ")";
    EXPECT_EQ(i, lines.size());
}

}  // namespace
