// The game's Base64 decoder against levelc's encoder and known vectors, on every packaged level file.
#include "Base64.h"
#include "LevelBase64.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The package the build generated: the test environment's, else the one this build writes.
std::string packageDir() {
  // An environment variable that is set but empty counts as not set.
  const char* env = std::getenv("CRITTERPOP_PACKAGE");
  return env != nullptr && *env != '\0' ? env : CRITTERPOP_PACKAGE_DIR;
}

// Copies the decoded bytes into a string by range, so zero bytes are kept and results compare
// directly with plain text.
std::string gameDecode(const std::string& text) {
  const std::vector<uint8_t> bytes = base64Decode(text);
  return std::string(bytes.begin(), bytes.end());
}

TEST(GameBase64, KnownVectors) {
  // The last entry gives its length explicitly, because its final byte is zero and would otherwise
  // end the string. It also reaches the '/' of the alphabet.
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},           {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
      {std::string("\xff\xfe\x00", 3), "//4A"},
  };
  for (const auto& [plain, coded] : vectors) EXPECT_EQ(gameDecode(coded), plain) << coded;
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  // Lengths 0 to 256 cover all three remainders modulo 3, and so every form of padding.
  for (size_t len = 0; len <= all.size(); ++len) {
    EXPECT_EQ(gameDecode(levelc::base64Encode(all.substr(0, len))), all.substr(0, len)) << len;
  }
}

TEST(GameBase64, EveryPackagedLevelDecodesToTheCompiledXml) {
  const std::string package = packageDir();
  std::stringstream list(CRITTERPOP_LEVEL_LIST);
  int files = 0;
  for (std::string rel; std::getline(list, rel, ',');) {
    // The last four characters, the source extension, give way to .xml.
    std::ifstream in(package + "/LevelData/" + rel.substr(0, rel.size() - 4) + ".xml", std::ios::binary);
    ASSERT_TRUE(in) << rel;
    std::ostringstream s;
    s << in.rdbuf();
    std::string ours;
    std::string error;
    // The tool's own decoder supplies the text that the game's decoder must match.
    ASSERT_TRUE(levelc::base64Decode(s.str(), ours, error)) << rel;
    EXPECT_EQ(gameDecode(s.str()), ours) << rel;
    ++files;
  }
  // Catches a shortened level list, which would pass the loop with less work.
  EXPECT_EQ(files, 120);
}

}  // namespace
