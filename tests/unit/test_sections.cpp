// Sections chosen by conditions, seen in the text they render: the classic positive, negative
// and zero sections of a number format.
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using qvtest::Call;
using qvtest::Formatter;
using qvtest::L;
using qvtest::Store;
using qvtest::T;

constexpr int32_t kNegativeKey = 1;
constexpr int32_t kZeroKey = 2;

void grouped(Store &st) {
    for (int32_t code : {FMT_TOKEN_DIGIT_OPTIONAL, FMT_TOKEN_THOUSANDS, FMT_TOKEN_DIGIT_OPTIONAL,
                         FMT_TOKEN_DIGIT_OPTIONAL, FMT_TOKEN_DIGIT_ZERO, FMT_TOKEN_DECIMAL_POINT,
                         FMT_TOKEN_DIGIT_ZERO, FMT_TOKEN_DIGIT_ZERO})
        st.token(code);
}

// "#,##0.00;(#,##0.00);"zero"": values below 0 go, as their absolute value, to the second
// section; 0 to the third.  Both follow inline behind their markers.
int32_t threeSections(Store &st) {
    int32_t first = st.item(FMT_ITEM_CONDITION, FMT_COND_LESS | FMT_CONDITION_INLINE_TARGET, 0,
                            kNegativeKey);
    st.doubleValue(0.0);
    st.item(FMT_ITEM_CONDITION, FMT_COND_EQUAL | FMT_CONDITION_INLINE_TARGET, 0, kZeroKey);
    st.doubleValue(0.0);
    grouped(st);
    st.end();
    st.item(FMT_ITEM_MARKER, FMT_MARKER_INLINE_TARGET, kNegativeKey);
    st.item(FMT_ITEM_COLOR, 3);
    st.text("(");
    grouped(st);
    st.text(")");
    st.end();
    st.item(FMT_ITEM_MARKER, FMT_MARKER_INLINE_TARGET, kZeroKey);
    st.text("zero");
    st.end();
    return first;
}

TEST(Sections, PositiveNegativeAndZeroRenderTheirOwnText) {
    Formatter f;
    int32_t id = threeSections(f.store);
    struct {
        double value;
        const char *text;
        int32_t color;
    } cases[] = {{1234567.891, "1,234,567.89", -1}, {-42.5, "(42.50)", 3},
                 {-0.004, "(0.00)", 3},            {0.0, "zero", -1},
                 {0.5, "0.50", -1}};
    for (FMTHandle key : {FMTHandle(0), FMTHandle(0x5EC8)}) {
        Call call;
        call.cacheKey = key;
        call.colorIn = -1;
        for (int pass = 0; pass < 2; ++pass)  // a second pass meets a warm cache
            for (const auto &c : cases) {
                qvtest::Result r = f.format(id, c.value, call);
                EXPECT_EQ(r.text, c.text) << c.value << " key " << key;
                EXPECT_EQ(r.color, c.color) << c.value;
            }
    }
    QVUTCacheClear();
}

}  // namespace
