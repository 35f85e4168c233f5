// The colours of format codes: palette indices 1 to 56, eight of which have names ("[Red]"),
// the rest spelled "[Color12]".  The compiler reads these spellings and the tools write them.
#ifndef QV_TOOLS_COMMON_COLOURS_H
#define QV_TOOLS_COMMON_COLOURS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "common/ascii.h"

namespace qv::tools {

constexpr int32_t kPaletteSize = 56;

// The named colours in palette order: "Black" is index 1.
constexpr const char *kColourNames[] = {"Black", "White",  "Red",     "Green",
                                        "Blue",  "Yellow", "Magenta", "Cyan"};
constexpr int32_t kNamedColours = int32_t(sizeof kColourNames / sizeof kColourNames[0]);

// What stands before the index of a colour without a name.
constexpr std::string_view kColourNumberPrefix = "Color";
// The most digits of that index.
constexpr size_t kColourNumberDigits = 2;
// Room for any spelling spellColour writes: the prefix, any 32-bit index and the terminator.
constexpr size_t kColourSpellingSize = kColourNumberPrefix.size() + sizeof "-2147483648";

// The name of palette index `index` ("Red"), or nullptr outside the named colours.
constexpr const char *colourName(int32_t index) {
    return index >= 1 && index <= kNamedColours ? kColourNames[index - 1] : nullptr;
}

// The palette index of a colour name in any case ("red", "RED"), or 0 for none.
constexpr int32_t colourOfName(std::string_view name) {
    for (int32_t k = 0; k < kNamedColours; ++k)
        if (sameIgnoringAsciiCase(name, kColourNames[k])) return k + 1;
    return 0;
}

// Is `name` the prefix and one or two digits ("color7", "Color33"), in any case?  The digits
// follow at kColourNumberPrefix.size(); the index they make may lie outside the palette.
constexpr bool isColourNumber(std::string_view name) {
    size_t prefix = kColourNumberPrefix.size();
    if (name.size() <= prefix || name.size() > prefix + kColourNumberDigits) return false;
    if (!sameIgnoringAsciiCase(name.substr(0, prefix), kColourNumberPrefix)) return false;
    for (size_t i = prefix; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

// Writes how a format code spells palette index `index`: its name, or the prefix and the
// index ("Color12").
inline void spellColour(int32_t index, char *out, size_t size) {
    if (const char *name = colourName(index)) std::snprintf(out, size, "%s", name);
    else std::snprintf(out, size, "%.*s%d", int(kColourNumberPrefix.size()),
                       kColourNumberPrefix.data(), index);
}

}  // namespace qv::tools

#endif
