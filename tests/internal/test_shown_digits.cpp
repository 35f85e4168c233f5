// The rounding of the spreadsheet display's digits, which finds where a carry stops from masks of
// 16 digits at once, against rounding digit by digit: for digit strings heavy in "9"s and "0"s
// (long carries, carries out of the first digit, roundings to 0) and every place of rounding,
// the same digits in the whole room, the same count and the same decimal position.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "engine/digit_steps.h"

namespace {

constexpr int32_t kDigits = 16;  // the digits a ShownDigits holds before the "0"s of its room

// Half up at digit `keep` (none kept below 0), one digit at a time from the right.
qv::ShownDigits roundedByDigit(qv::ShownDigits d, int32_t keep) {
    if (keep >= d.significant) return d;
    const bool up = keep >= 0 && d.digits[keep] >= '5';
    const int32_t kept = keep > 0 ? keep : 0;
    for (int32_t k = kept; k < qv::kShownDigitRoom; ++k) d.digits[k] = '0';
    int32_t k = kept - 1;
    if (up) {
        while (k >= 0 && d.digits[k] == '9') d.digits[k--] = '0';
        if (k >= 0) {
            ++d.digits[k];
        } else {
            d.digits[0] = '1';
            ++d.decimalPosition;
        }
    }
    d.significant = qv::kShownDigitRoom;
    while (d.significant > 0 && d.digits[d.significant - 1] == '0') --d.significant;
    if (d.significant == 0) d.decimalPosition = 0;
    return d;
}

// A digit among "0", "9", "4", "5" and any other, so that runs of each come often.
char someDigit(std::mt19937_64 &rng) {
    static const char kLikely[] = "09945";
    const uint64_t pick = rng() % 8;
    return pick < 5 ? kLikely[pick] : char('0' + rng() % 10);
}

void expectSame(const qv::ShownDigits &fast, const qv::ShownDigits &slow, const std::string &at) {
    EXPECT_EQ(std::string(fast.digits, qv::kShownDigitRoom),
              std::string(slow.digits, qv::kShownDigitRoom))
        << at;
    EXPECT_EQ(fast.significant, slow.significant) << at;
    EXPECT_EQ(fast.decimalPosition, slow.decimalPosition) << at;
}

TEST(ShownDigits, RoundingMatchesDigitByDigit) {
    std::mt19937_64 rng(2027);
    for (int i = 0; i < 20000; ++i) {
        // A run of equal digits after a random head puts the carry's stop anywhere.
        qv::ShownDigits d;
        std::memset(d.digits, '0', sizeof d.digits);
        const int32_t head = int32_t(rng() % (kDigits + 1));
        const char run = someDigit(rng);
        for (int32_t k = 0; k < kDigits; ++k) d.digits[k] = k < head ? someDigit(rng) : run;
        if (rng() % 4 == 0) d.digits[0] = '9';
        d.significant = kDigits;
        while (d.significant > 0 && d.digits[d.significant - 1] == '0') --d.significant;
        d.decimalPosition = int32_t(rng() % 41) - 20;

        const std::string at =
            std::string(d.digits, kDigits) + " at " + std::to_string(d.decimalPosition);
        for (int32_t keep = -2; keep <= kDigits; ++keep) {
            qv::ShownDigits fast = d;
            qv::roundShownDigits(fast, keep);
            expectSame(fast, roundedByDigit(d, keep), at + " keep " + std::to_string(keep));
        }
        // The first rounding, to 15 digits at the 16th of the generated ones.
        char generated[qv::kGeneratedDigits + 1];
        std::memset(generated, '0', sizeof generated);
        std::memcpy(generated, d.digits, kDigits);
        qv::ShownDigits whole = d;
        whole.significant = kDigits;  // the 16th digit decides even when it is a "0"
        expectSame(qv::shownDigits(generated, d.decimalPosition),
                   roundedByDigit(whole, qv::kShownSignificantDigits), at + " from generated");
    }
}

}  // namespace
