// The request entry of FMTFormatNumber: defaults, context words, invalid values, results
// handed back through the request's pointers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "test_support.h"

namespace {

using qvtest::Call;
using qvtest::Formatter;
using qvtest::I;
using qvtest::L;
using qvtest::T;

// Copies the bits unchanged, so a test can choose the exact sign and payload of a NaN.
double fromBits(uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Format id -1 means no stored format, so no item can set either value and the caller's inputs
// must come back.
TEST(Entry, NoStoredFormatLeavesAttributeAndColourAlone) {
    Formatter f;
    Call call;
    call.attributeIn = 77;
    qvtest::Result r = f.format(-1, 1.0, call);
    EXPECT_EQ(r.attribute, 77);
    EXPECT_EQ(r.color, call.colorIn);
}

TEST(Entry, AttributeAndColourItemsGoBack) {
    Formatter f;
    // For the attribute item, word 1 holds flags and word 2 the value: 0, 42 gives 42, while 1, 42
    // gives 0 below.
    qvtest::Result r = f.format({I(FMT_ITEM_ATTRIBUTE, 0, 42), I(FMT_ITEM_COLOR, 3),
                                 T(FMT_TOKEN_DIGIT_ZERO)}, 1.0);
    EXPECT_EQ(r.attribute, 42);
    EXPECT_EQ(r.color, 3);
    // Bit 0 of word 1 set: the attribute is 0.
    r = f.format({I(FMT_ITEM_ATTRIBUTE, 1, 42), T(FMT_TOKEN_DIGIT_ZERO)}, 1.0);
    EXPECT_EQ(r.attribute, 0);
}

TEST(Entry, InvalidAndNonFiniteValuesShowTheInvalidText) {
    Formatter f;
    int32_t general = f.store.format({T(FMT_TOKEN_GENERAL)});
    int32_t fraction = f.store.format({T(FMT_TOKEN_FRACTION_HALVES)});
    // The two bit patterns are NaNs with the sign bit set and different payloads; neither sign nor
    // payload may change the text.
    const double values[] = {fromBits(~uint64_t(0)), fromBits(0xFFFF000000000000ull),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    // The ids cover three ways in: no stored format, a General token and a fraction token, which
    // has a route of its own.
    for (int32_t id : {-1, general, fraction})
        for (double v : values) {
            qvtest::Result r = f.format(id, v);
            EXPECT_EQ(r.text, "Invalid value") << "format " << id;
            EXPECT_EQ(r.count, 13);
        }
}

TEST(Entry, ContextReplacesHandleAndDigitBuffer) {
    Formatter f;
    int32_t id = f.store.format({I(FMT_ITEM_ATTRIBUTE, 0, 9), T(FMT_TOKEN_DIGIT_ZERO)});
    uint16_t out[300];
    int32_t attribute = 0, color = 0;
    // A chunk handle and digit buffer that would fault if used.
    FMTFormatNumber(f.context(), FMTHandle(0x10), out, 256, id, 5.0, 0, 0, 0, &attribute, &color,
                    0, reinterpret_cast<uint16_t *>(0x10), 0, 0);
    // The 9 can only have come from the store behind the context, since the handle passed in names
    // no store.
    EXPECT_EQ(attribute, 9);
}

TEST(Entry, WithoutContextTheCallersHandleServes) {
    Formatter f;
    int32_t id = f.store.format({I(FMT_ITEM_ATTRIBUTE, 0, 11), T(FMT_TOKEN_DIGIT_ZERO)});
    uint16_t out[300], digits[300];
    int32_t attribute = 0, color = 0;
    // With a null context, the store handle, digit buffer and option handle are all taken from the
    // arguments.
    FMTFormatNumber(nullptr, f.store.handle(), out, 256, id, 5.0, 0, 0, 0, &attribute, &color, 0,
                    digits, 0, f.options());
    EXPECT_EQ(attribute, 11);
}

// The two calls differ only in the argument after the digit buffer, 0 and then 7.
TEST(Entry, ReservedHasNoEffect) {
    Formatter f;
    int32_t id = f.store.format({T(FMT_TOKEN_DIGIT_ZERO), T(FMT_TOKEN_DECIMAL_POINT),
                                 T(FMT_TOKEN_DIGIT_ZERO)});
    uint16_t a[300], b[300];
    int32_t attribute = 0, color = 0;
    int32_t na = FMTFormatNumber(f.context(), 0, a, 256, id, -12.5, 0, 0, 0, &attribute, &color, 0,
                                 nullptr, 0, 0);
    int32_t nb = FMTFormatNumber(f.context(), 0, b, 256, id, -12.5, 0, 0, 0, &attribute, &color, 0,
                                 nullptr, 7, 0);
    // This must hold before the comparison below, because na sets its length. The extra unit there
    // takes in the one after the text; neither array is initialised, so both calls have to write
    // it.
    ASSERT_EQ(na, nb);
    EXPECT_EQ(std::memcmp(a, b, sizeof(uint16_t) * size_t(na + 1)), 0);
}

}  // namespace
