// Base64 as the package's level files use it: the standard alphabet, padded to whole groups of four
// characters, one line with nothing else in it.
#pragma once

#include <string>

namespace levelc {

/// Encodes bytes with the standard alphabet and "=" padding, without line breaks.
std::string base64Encode(const std::string& bytes);

/// Decodes exactly as the game does: four characters give three bytes, "=" counts as 0, and a text ending in
/// "==" (or "=") loses its last two bytes (or one). Returns false with a message when the text could not have
/// come from `base64Encode`: a length that is not a multiple of four or a character outside the alphabet.
bool base64Decode(const std::string& text, std::string& bytes, std::string& error);

}  // namespace levelc
