// The two routes to the exact decimal digits of a finite, nonzero double m * 2^e (m odd, below
// 2^53), shared by UTecvt.  Both write the leading significant digits of the exact value and say
// whether any nonzero digit lies beyond the ones written, which is all that rounding needs.
#ifndef QV_UT_ECVT_DIGITS_H
#define QV_UT_ECVT_DIGITS_H

#include <cstdint>

// Inside the library only: hidden, the routes can be joined with their caller at link time.
namespace qvut __attribute__((visibility("hidden"))) {

// Room a route may use beyond `limit`: it writes whole chunks of up to 20 digits.
constexpr int kDigitHeadroom = 40;

struct DigitRun {
    int count;    // significant digits written (at most limit), the first one nonzero
    int point;    // value = 0.d1 d2 d3 ... * 10^point
    bool sticky;  // a nonzero digit follows the `count` digits written
    int end;      // bytes of `out` written, the cut-off ones included (at most limit + headroom)
};

// The fast route: 64-bit integer parts and fractions kept as fixed-point 64-bit limbs, printed
// nineteen digits per multiplication.  Serves every value whose integer part fits 64 bits, that
// is all but m * 2^e >= 2^64; returns false (nothing written) for those.
bool fixedPointDigits(uint64_t m, int e, int limit, char *out, DigitRun *run);

// The general route: the exact value as one big integer in 32-bit limbs, divided down nine
// digits at a time.  Serves every finite value; slower, and the reference for the fast route.
void bigIntDigits(uint64_t m, int e, int limit, char *out, DigitRun *run);

}  // namespace qvut

#endif
