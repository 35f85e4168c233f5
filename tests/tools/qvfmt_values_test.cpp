// qvfmt's reading of a line against the full parser alone: the same message, or the same double
// bit for bit, for the texts the short path takes and for those it must leave to the parser.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "value_reader.h"

namespace {

using qv::tools::DateSystem;

// The full parser's reading of the text, the way qvfmt's lines were read before the short path.
void expectAsParser(const std::string &text) {
    double fast = 0, slow = 0;
    const char *fastMessage = qvfmt::readValue(text.data(), text.size(), DateSystem::From1900,
                                               &fast);
    const char *slowMessage =
        qv::tools::parseValue(text.data(), text.size(), DateSystem::From1900, &slow);
    ASSERT_EQ(fastMessage == nullptr, slowMessage == nullptr) << '"' << text << '"';
    if (slowMessage) {
        EXPECT_STREQ(fastMessage, slowMessage) << '"' << text << '"';
        return;
    }
    EXPECT_EQ(std::memcmp(&fast, &slow, sizeof fast), 0)
        << '"' << text << "\": " << fast << " against " << slow;
}

TEST(QvfmtValues, ReadsEveryFormAsTheParser) {
    const char *texts[] = {
        // Plain decimals: signs, leading zeros, a point at either end, exponents.
        "0", "-0", "+0", "-0.000", "7", "+7", "-7", "007", "-000.50", "5.", ".5", "+.5", "-.5",
        "+5.", "1e5", "-2.5E+3", "1E-7", "+1e22", "1e-22", "1e23", "9007199254740992",
        "9007199254740993", "12345678901234567890", "0.1234567890123456789",
        "0.0000000000000000000000001", "1e400", "-1e400", "1e-400", "4.9e-324",
        "2.2250738585072014e-308",
        "1.7976931348623157e308", "999999.995", "0.995", "-329554.48857",
        // Line ends and blanks: a CRLF line, blanks around the value, inside it.
        "12\r", "-4.5\r", "12\r\r", " 12", "12 ", "\t-3.25\t\r", "1 2", "\r",
        // Not numbers, or numbers the parser refuses.
        "", " ", "+", "-", ".", "+-1", "-+1", "++1", "--1", "1..2", "1e", "1e+", "e5", "0x10",
        "inf", "nan", "1,5", "1.5.", "5-", "1_000",
        // Dates and times keep their own path.
        "2004-01-05", "2004-01-05T13:07:09", "2004-01-05 13:07", "1899-12-31", "2004-02-30",
        "13:07", "13:07:09.25", "24:00", "1234-", "12:3"};
    for (const char *t : texts) expectAsParser(t);
    expectAsParser(std::string(401, '1'));               // beyond the longest number
    expectAsParser("0." + std::string(380, '0') + "1");  // long, but a number
}

// Random plain decimals around the short path's bounds: up to 20 digits, either sign, leading
// zeros, the point anywhere, sometimes an exponent, sometimes a CR.
TEST(QvfmtValues, RandomDecimalsReadAsTheParser) {
    std::mt19937_64 random(20240611);
    const char *signs[] = {"", "-", "+"};
    for (int i = 0; i < 200000; ++i) {
        std::string digits;
        const int count = 1 + int(random() % 20);
        for (int k = 0; k < count; ++k) digits += char('0' + random() % 10);
        if (random() % 8 == 0) digits.insert(0, std::string(random() % 4, '0'));
        std::string text = signs[random() % 3];
        const size_t point = random() % (digits.size() + 2);
        if (point <= digits.size()) digits.insert(point, ".");
        text += digits;
        if (random() % 6 == 0) {
            char exponent[8];
            std::snprintf(exponent, sizeof exponent, "e%d", int(random() % 60) - 30);
            text += exponent;
        }
        if (random() % 10 == 0) text += '\r';
        expectAsParser(text);
    }
}

}  // namespace
