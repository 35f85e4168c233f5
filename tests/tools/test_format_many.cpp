// Many values in one call: the same texts as FMTFormatNumber one value at a time, the buffer's
// bound kept, and a stop before a value that is not finite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "formatcode_support.h"

namespace {

using qvtest::qvfmtCall;
using qvtest::render;

// What one batch call left behind. The texts lie end to end in `text`, each closed by a zero byte,
// and `offsets` has one entry more than there are values, for the end of the last text.
struct Batch {
    std::vector<char> text;
    std::vector<size_t> offsets;
    std::vector<int32_t> colours;
    size_t done = 0;

    // Reads up to the terminator, so `i` must be below `done`; later entries point at no finished
    // text.
    std::string at(size_t i) const { return std::string(&text[offsets[i]]); }
};

// Compiles and writes the code, then formats all values in one call into a buffer of `capacity`
// bytes. The expectations here don't end the function, so the compiled code is still freed when
// one of them fails.
Batch formatMany(qvtest::Formatter &f, const std::string &code, const std::vector<double> &values,
                 size_t capacity) {
    Batch b;
    QVFCError error;
    QVFormatCode *p = QVFCCompile(code.data(), code.size(), &error);
    EXPECT_NE(p, nullptr) << code;
    // The batch returned here has empty vectors and a `done` of 0, so a caller must check `done`
    // before calling at().
    if (!p) return b;
    static int32_t key = 2000000;
    // Starts apart from the counter in render, because the first test writes through both into the
    // same store.
    key += 2;
    QVFCPlacement placement;
    EXPECT_EQ(QVFCWrite(p, f.store.handle(), key, key + 1, &placement), 0);
    QVFCBatchTarget target{nullptr, f.store.handle(), placement.formatId, f.options(),
                           f.store.handle(),
                           qvtest::kDayOffset1900, FMT_DATE_1900_LEAP_DAY,
                           FMT_NUMBER_ONE_EXPONENT_DIGIT};
    b.text.assign(capacity + 1, '\x7f');  // one byte past the capacity, never written
    b.offsets.assign(values.size() + 1, 0);
    b.colours.assign(values.size(), 99);
    b.done = QVFCFormatMany(p, &target, values.data(), values.size(), b.text.data(), capacity,
                            b.offsets.data(), b.colours.data());
    // The guard byte just past the capacity must still hold its fill value, which catches a write
    // that overruns by one.
    EXPECT_EQ(b.text[capacity], '\x7f');
    QVFCFree(p);
    return b;
}

TEST(FormatMany, GivesTheTextsOfOneCallEach) {
    const char *codes[] = {"General", "#,##0.00;[Red](#,##0.00)", "0.00E+00", "# ?/?",
                           "[<=-10]\"low\" 0;[>100][Blue]#,##0,\"k\";0.0", "0%;-0%;\"zero\";@",
                           "yyyy-mm-dd hh:mm:ss", "[h]:mm", "#,##0,,\"M\""};
    const std::vector<double> values = {0.0,     -0.0,   1.5,     -1234.5678, 1e300, -1e-300,
                                        123456.789, 38000.75, 0.5,  -42,      1e15,  99999.995};
    qvtest::Formatter f;
    for (const char *code : codes) {
        Batch b = formatMany(f, code, values, values.size() * QVFC_MAX_NUMBER_BYTES);
        ASSERT_EQ(b.done, values.size()) << code;
        qvtest::Call call = qvfmtCall();
        call.colorIn = -1;  // what a section without a colour leaves
        for (size_t i = 0; i < values.size(); ++i) {
            // Adding 0.0 turns -0.0 into 0.0 and leaves the other values as they are, so the batch
            // is expected to show negative zero just as a lone call shows plain zero.
            qvtest::Result one = render(f, code, values[i] + 0.0, call);
            EXPECT_EQ(b.at(i), one.text) << code << " " << values[i];
            EXPECT_EQ(b.colours[i], one.color) << code << " " << values[i];
        }
        size_t last = values.size() - 1;
        // The closing offset counts the last text's terminator too.
        EXPECT_EQ(b.offsets[last + 1], b.offsets[last] + b.at(last).size() + 1);
    }
}

TEST(FormatMany, StopsWhereTheNextTextWouldNotFit) {
    qvtest::Formatter f;
    // "1.00", "22.00", "333.00": 5, 6 and 7 bytes with their terminators.
    std::vector<double> values = {1, 22, 333};
    // The first two texts take 5 + 6 = 11 bytes. One byte of the 12 is left, too few for the 7 of
    // the third, so the batch ends at two.
    Batch b = formatMany(f, "0.00", values, 12);
    ASSERT_EQ(b.done, 2u);
    EXPECT_EQ(b.at(0), "1.00");
    EXPECT_EQ(b.at(1), "22.00");
    EXPECT_EQ(b.offsets[2], 11u);
    // With no room at all, not even one text is counted, and the guard byte is the whole buffer.
    EXPECT_EQ(formatMany(f, "0.00", values, 0).done, 0u);
}

TEST(FormatMany, StopsBeforeAValueThatIsNotFinite) {
    qvtest::Formatter f;
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL}) {
        // The finite 4 after the bad value shows that the batch stops there and does not skip
        // ahead: `done` stays at 2, and the texts before it remain readable.
        Batch b = formatMany(f, "0.0", {1, 2, bad, 4}, 4 * QVFC_MAX_NUMBER_BYTES);
        EXPECT_EQ(b.done, 2u);
        EXPECT_EQ(b.at(1), "2.0");
    }
}

}  // namespace
