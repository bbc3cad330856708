/*
 * Turns each group of four Base64 characters into three bytes, then trims the bytes that stand for
 * padding.
 */
#include "Base64.h"

namespace {

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return 0;
}

} // namespace

std::vector<uint8_t> base64Decode(const std::string& text)
{
    const std::size_t groups = text.size() / 4;
    std::vector<uint8_t> out;
    out.reserve(groups * 3);
    for (std::size_t g = 0; g < groups; ++g) {
        const char* p = text.data() + g * 4;
        // Each character gives six bits, the first one highest: "TWFu" is 19, 22, 5, 46, which
        // join to 24 bits and split into 77, 97, 110.
        const uint32_t v = (uint32_t(base64Value(p[0])) << 18) | (uint32_t(base64Value(p[1])) << 12) |
                           (uint32_t(base64Value(p[2])) << 6) | uint32_t(base64Value(p[3]));
        out.push_back(uint8_t(v >> 16));
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
    }
    if (groups > 0) {
        const char* last = text.data() + groups * 4;
        // "TQ==" decodes to 77, 0, 0 and keeps the 77.
        if (last[-1] == '=' && last[-2] == '=')
            out.resize(out.size() - 2);
        else if (last[-1] == '=')
            out.resize(out.size() - 1);
    }
    return out;
}
