// A host that defines its own string service: the library's calls must reach it, not the
// platform library's definition that is loaded beside it.
#include <cstdio>
#include <cstring>

#include "fmt.h"

extern "C" int32_t UTGetString(int32_t id, char *buffer, int32_t size, int32_t) {
    const char *text = id == FMT_STRING_TRUE ? "HOST-YES" : "HOST";
    std::strncpy(buffer, text, size_t(size) - 1);
    buffer[size - 1] = 0;
    return 0;
}

int main() {
    uint16_t out[64];
    int n = FMTGetLOString(FMT_STRING_TRUE, out, 30);
    const char expected[] = "HOST-YES";
    if (n != int(sizeof expected - 1)) {
        std::printf("expected the host's string, got %d units\n", n);
        return 1;
    }
    for (int i = 0; i < n; ++i)
        if (out[i] != uint16_t(expected[i])) {
            std::printf("unit %d differs\n", i);
            return 1;
        }
    std::printf("host service served the call\n");
    return 0;
}
