// The scale selector of the display flags: a factor applied to the value before it is shown,
// and handed to the date/time formatter as its scale.
#ifndef QV_FMT_DISPLAY_SCALE_H
#define QV_FMT_DISPLAY_SCALE_H

#include <stdint.h>

#include "fmt.h"

namespace qv {

constexpr int kScaleShift = 4;  // the selector is bits 4 to 7 of the display flags
constexpr int kScaleCount = (FMT_DISPLAY_SCALE_MASK >> kScaleShift) + 1;

// Indexed by (flags & FMT_DISPLAY_SCALE_MASK) >> kScaleShift.  The decimal factors are the
// doubles nearest to those decimals; the quotients are correctly rounded divisions, so they too
// are the nearest doubles (1/864000000000 is 0x3D745C7FE3BC40B0, a hundred-thousandth of a
// second as a fraction of a day).  The last two selectors are unused and scale by one.
constexpr double kDisplayScale[kScaleCount] = {
    1.0,     0.01,    5000.0, 500.0,  0.05,          0.005,       0.0005,  0.00005,
    0.0625,  0.015625, 0.0001, 1.0 / 60000.0, 1.0 / 600.0, 1.0 / 864000000000.0, 1.0, 1.0,
};

inline double displayScale(uint32_t flags) {
    return kDisplayScale[(flags & FMT_DISPLAY_SCALE_MASK) >> kScaleShift];
}

}  // namespace qv

#endif
