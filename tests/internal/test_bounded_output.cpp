// The shared output writer and the AM/PM text written through it: nothing lands at or past the
// limit, byte fields end at their first 0 or their size, and a name leaves room for its
// terminator.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/bounded_output.h"
#include "core/clock_text.h"

namespace {

constexpr uint16_t kGuard = 0xAAAA;
constexpr uint32_t kUnits = 40;

struct Buffer {
    uint16_t units[kUnits];
    Buffer() {
        for (uint16_t &u : units) u = kGuard;
    }
    std::u16string text(uint32_t n) const { return std::u16string(units, units + n); }
};

TEST(BoundedOutput, UnitsAndBytesStopAtTheLimit) {
    Buffer b;
    qv::BoundedOutput o = {b.units, 0, 3};
    o.put(u'a');
    EXPECT_TRUE(o.fits(2));
    EXPECT_FALSE(o.fits(3));
    // A field without a 0 ends at its size; a byte above 0x7F is widened, not sign-extended.
    const char field[5] = {'b', char(0xE9), 'c', 'd', 'e'};
    o.putBytes(field, 4);
    EXPECT_EQ(o.count, 3u);
    EXPECT_EQ(b.text(3), u"ab\u00E9");
    EXPECT_EQ(b.units[3], kGuard);

    qv::BoundedOutput p = {b.units, 0, kUnits};
    p.putBytes("xy\0z", 4);
    EXPECT_EQ(p.count, 2u);
}

// "Invalid date" with a name limit of 30: whole with room to spare, cut so that its terminator
// is the last unit inside the limit, and nothing at all at the limit.
TEST(BoundedOutput, NamesKeepTheirTerminatorInside) {
    const struct {
        uint32_t start, limit;
        std::u16string want;
    } cases[] = {
        {0, kUnits, u"Invalid date"},
        {30, 35, u"Inv"},  // room 5: cut to 4, which keeps 3 units and the terminator
        {34, 35, u""},     // room 1: only the terminator
        {35, 35, u""},
    };
    for (const auto &c : cases) {
        Buffer b;
        qv::BoundedOutput o = {b.units, c.start, c.limit};
        const uint32_t n = o.putName(FMT_STRING_BAD_DATE, 30);
        EXPECT_EQ(n, c.want.size()) << c.start;
        EXPECT_EQ(o.count, c.start + n);
        EXPECT_EQ(b.text(c.start + n).substr(c.start), c.want);
        if (c.start < c.limit) {
            EXPECT_EQ(b.units[c.start + n], 0) << c.start;
        }
        for (uint32_t i = c.limit; i < kUnits; ++i) ASSERT_EQ(b.units[i], kGuard) << c.start;
    }
}

// A UTF-16 AM/PM text of odd length: the time token reads its last byte as the high byte of one
// more unit, the fixed date formatter reads whole units only.  Both end at a 0 unit.
TEST(AmPmText, OddLengthsAreReadAsEachCallerReadsThem) {
    const struct {
        char pm[8];
        uint32_t length;
        std::u16string paired, dropped;
    } cases[] = {
        {{0, 'P', 0, 'M', 0x53, 0x48}, 6, u"PM\u5348", u"PM\u5348"},
        {{0, 'P', 0, 'M', 0x53, 0x48}, 5, u"PM\u5348", u"PM"},
        {{0, 'P', 0, 0, 0x53, 0x48}, 7, u"P", u"P"},
        {{'p', 'm', 'x'}, 2, u"pmx", u"pmx"},  // a byte string ends at its 0 byte
    };
    for (const auto &c : cases) {
        FMTIntlSettings s;
        std::memset(&s, 0, sizeof s);
        std::memcpy(s.pmText, c.pm, sizeof c.pm);
        s.pmLength = c.length;
        for (auto odd : {qv::OddAmPmByte::kPaired, qv::OddAmPmByte::kDropped}) {
            Buffer b;
            qv::BoundedOutput o = {b.units, 0, kUnits};
            qv::putAmPmText(o, s, 13, odd);
            EXPECT_EQ(b.text(o.count), odd == qv::OddAmPmByte::kPaired ? c.paired : c.dropped)
                << c.length;
        }
    }
}

}  // namespace
