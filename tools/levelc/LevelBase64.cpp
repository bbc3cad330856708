/*
 * Converts between raw bytes and Base64 text by way of a 24-bit number that holds three bytes or
 * four characters. Encoding looks up six bits at a time in the alphabet. Decoding checks the
 * entire text first, then rebuilds the bytes and trims those that only padding stood for.
 */
#include "LevelBase64.h"

namespace levelc {
namespace {

constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char ch) {
  if (ch >= 'A' && ch <= 'Z') return ch - 'A';
  if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
  if (ch >= '0' && ch <= '9') return ch - '0' + 52;
  if (ch == '+') return 62;
  if (ch == '/') return 63;
  // Padding counts as zero bits, so a padded group goes through the same arithmetic as a full one.
  if (ch == '=') return 0;
  return -1;
}

}  // namespace

std::string base64Encode(const std::string& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = bytes.size() - i < 3 ? bytes.size() - i : 3;
    // Without the unsigned cast a byte above 127 could be sign-extended and spoil the other bits.
    // The single byte 0x4D gives 0x4D0000, indexes 19 and 16, and so "TQ==".
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (n > 1) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (n > 2) v |= static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
    out += n > 2 ? kAlphabet[v & 63] : '=';
  }
  return out;
}

bool base64Decode(const std::string& text, std::string& bytes, std::string& error) {
  bytes.clear();
  if (text.size() % 4 != 0) {
    error = "Base64 text of " + std::to_string(text.size()) + " characters is not made of groups of four";
    return false;
  }
  // Checking everything first keeps -1 out of the shifts below and leaves bytes empty on failure.
  for (size_t i = 0; i < text.size(); ++i) {
    if (valueOf(text[i]) < 0) {
      error = "character " + std::to_string(static_cast<int>(static_cast<unsigned char>(text[i]))) +
              " at offset " + std::to_string(i) + " is not Base64";
      return false;
    }
  }
  bytes.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const unsigned v = (valueOf(text[i]) << 18) | (valueOf(text[i + 1]) << 12) | (valueOf(text[i + 2]) << 6) |
                       valueOf(text[i + 3]);
    bytes += static_cast<char>((v >> 16) & 0xFF);
    bytes += static_cast<char>((v >> 8) & 0xFF);
    bytes += static_cast<char>(v & 0xFF);
  }
  // "TQ==" decodes to 4D 00 00 and drops two.
  size_t drop = 0;
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "==") == 0) {
    drop = 2;
  } else if (!text.empty() && text.back() == '=') {
    drop = 1;
  }
  bytes.resize(bytes.size() - drop);
  return true;
}

}  // namespace levelc
