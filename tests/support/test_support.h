// Test helpers: a chunk store that formats are written into piece by piece, and a formatter
// that calls the library through a real context and option handle.
#ifndef QV_TEST_SUPPORT_H
#define QV_TEST_SUPPORT_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "fmt.h"
#include "qv_ch.h"
#include "qv_context.h"
#include "qv_da.h"
#include "qv_ut.h"

namespace qvtest {

// Whether long double arithmetic has its 64-bit mantissa here.  Emulators that keep long
// doubles in 64 bits (valgrind does) cannot check results that rely on it.
inline bool extendedPrecisionIsReal() {
    volatile long double one = 1.0L;
    volatile long double tiny = 0x1p-60L;
    return one + tiny != one;
}

// UTF-8 of UTF-16 units (for readable expectations and messages).
std::string utf8(const uint16_t *units, size_t count);
// UTF-16 units of a UTF-8 text.
std::vector<uint16_t> utf16(const std::string &text);

// A piece of a stored format: a token code, a literal text run, or any other item.
struct Piece {
    int32_t type;
    int32_t words[3];
    std::string text;
};
Piece T(int32_t code);                        // format token (type 24)
Piece L(const std::string &text);             // text run (type 7)
Piece I(int32_t type, int32_t w1 = 0, int32_t w2 = 0, int32_t w3 = 0);  // any item

class Store {
public:
    Store();
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;
    FMTHandle handle() const { return handle_; }

    int32_t item(int32_t type, int32_t w1 = 0, int32_t w2 = 0, int32_t w3 = 0);
    int32_t text(const std::string &utf8Text);  // a type-7 run; returns the item id
    int32_t token(int32_t code);
    int32_t end();
    int32_t tag(int32_t firstItemId, uint32_t tag, int32_t key);
    int32_t doubleValue(double value);  // a value item of kind 4 (little-endian double)
    // Appends the pieces, then an end item unless `withEnd` is false; returns the first id.
    int32_t format(std::initializer_list<Piece> pieces, bool withEnd = true);
    int32_t format(const std::vector<Piece> &pieces, bool withEnd = true);
    int32_t add(const Piece &piece);

private:
    FMTHandle handle_;
};

struct Call {
    uint32_t capacity = 256;
    uint32_t dayOffset = 0;
    int32_t dateOptions = 0;
    int32_t numberOptions = 0;
    FMTHandle cacheKey = 0;
    int32_t attributeIn = 0;
    int32_t colorIn = -12345;
};

struct Result {
    std::string text;
    int32_t count;
    int32_t attribute;
    int32_t color;
    std::vector<uint16_t> units;
};

// A store, an option handle with the en-US settings, and a context over both.
class Formatter {
public:
    Formatter();
    ~Formatter();
    Formatter(const Formatter &) = delete;
    Formatter &operator=(const Formatter &) = delete;

    Store store;
    FMTHandle options() const { return options_; }
    FMTContext *context() const { return context_; }
    void setSettings(const FMTIntlSettings &settings);
    FMTIntlSettings settings() const;

    Result format(int32_t formatId, double value, const Call &call = Call());
    // Formats with a fresh format of the given pieces.
    Result format(std::initializer_list<Piece> pieces, double value, const Call &call = Call());

private:
    FMTHandle options_;
    FMTContext *context_;
};

}  // namespace qvtest

#endif
