#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Decodes the Base64 text of a packaged level file (standard alphabet, "=" padding).
//
// The text is read in whole groups of four characters; a trailing group that is cut short (a stray newline, a
// truncated file) is left out rather than guessed at. "=" decodes as 0 and the padding of the last whole group
// drops one or two bytes from the end. Characters outside the alphabet decode as 0.
std::vector<uint8_t> base64Decode(const std::string& text);
