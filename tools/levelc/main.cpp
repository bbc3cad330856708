// levelc: compiles readable level sources into the package's level files and back, and playtests them.
//
//   levelc compile SRC OUT        source -> Base64 level file (the form the game unpacks)
//   levelc xml SRC                source -> level XML on standard output
//   levelc decode [--xml] FILE    package level file -> readable source (or the raw XML) on standard output
//   levelc check [--runs N] [--jobs N] [--assets DIR] [--replays DIR] [--progress] SRC...
//                                 validates sources and lets the robot play each one in the real game
#include "LevelBase64.h"
#include "LevelCheck.h"
#include "LevelModel.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool readFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

bool writeFile(const std::string& path, const std::string& bytes) {
  const std::filesystem::path p(path);
  if (p.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
  }
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << bytes;
    if (!out.flush()) return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  return !ec;
}

std::string baseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

bool loadSource(const std::string& path, levelc::Level& level) {
  std::string text;
  if (!readFile(path, text)) {
    std::cerr << path << ": cannot read\n";
    return false;
  }
  std::vector<std::string> errors;
  if (!levelc::parseSource(text, baseName(path), level, errors)) {
    for (const std::string& e : errors) std::cerr << e << "\n";
    return false;
  }
  return true;
}

int usage() {
  std::cerr << "usage: levelc compile SRC OUT\n"
               "       levelc xml SRC\n"
               "       levelc decode [--xml] FILE\n"
               "       levelc check [--runs N] [--jobs N] [--assets DIR] [--replays DIR] [--progress] SRC...\n";
  return 2;
}

int compile(const std::string& src, const std::string& out) {
  levelc::Level level;
  if (!loadSource(src, level)) return 1;
  if (!writeFile(out, levelc::base64Encode(levelc::toXml(level)))) {
    std::cerr << out << ": cannot write\n";
    return 1;
  }
  return 0;
}

int decode(const std::string& file, bool rawXml) {
  std::string text;
  if (!readFile(file, text)) {
    std::cerr << file << ": cannot read\n";
    return 1;
  }
  std::string xml;
  std::string error;
  if (!levelc::base64Decode(text, xml, error)) {
    std::cerr << file << ": " << error << "\n";
    return 1;
  }
  if (rawXml) {
    std::cout << xml;
    return 0;
  }
  levelc::RawLevel raw;
  if (!levelc::readXml(xml, raw, error)) {
    std::cerr << file << ": " << error << "\n";
    return 1;
  }
  levelc::Level level;
  std::vector<std::string> errors;
  if (!levelc::fromRaw(raw, baseName(file), level, errors)) {
    for (const std::string& e : errors) std::cerr << e << "\n";
    return 1;
  }
  // Show what the game would load even when it breaks the authoring rules; say what it breaks.
  std::vector<std::string> warnings;
  levelc::checkRules(level, baseName(file), warnings);
  for (const std::string& w : warnings) std::cerr << "warning: " << w << "\n";
  std::cout << levelc::writeSource(level, "decoded from " + baseName(file));
  return 0;
}

// A whole number of at least 1 from an option's value; 0 when it is not one.
int count(const std::string& text) {
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  return end && *end == '\0' && n >= 1 && n <= 100000 ? int(n) : 0;
}

int check(const std::vector<std::string>& args, const char* exePath) {
  levelc::CheckOptions options;
  options.m_exePath = exePath;
  std::vector<std::string> sources;
  for (size_t i = 0; i < args.size(); ++i) {
    const bool valued = i + 1 < args.size();
    if (args[i] == "--runs" && valued) {
      if (!(options.m_runs = count(args[++i]))) return usage();
    } else if (args[i] == "--jobs" && valued) {
      if (!(options.m_jobs = count(args[++i]))) return usage();
    } else if (args[i] == "--assets" && valued) {
      options.m_assets = args[++i];
    } else if (args[i] == "--replays" && valued) {
      options.m_replays = args[++i];
    } else if (args[i] == "--progress") {
      options.m_progress = true;
    } else if (args[i].rfind("--", 0) == 0) {
      return usage();
    } else {
      sources.push_back(args[i]);
    }
  }
  if (sources.empty()) return usage();
  return levelc::checkLevels(sources, options);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage();
  const std::string cmd = args[0];
  args.erase(args.begin());
  if (cmd == "compile" && args.size() == 2) return compile(args[0], args[1]);
  if (cmd == "xml" && args.size() == 1) {
    levelc::Level level;
    if (!loadSource(args[0], level)) return 1;
    std::cout << levelc::toXml(level);
    return 0;
  }
  if (cmd == "decode" && args.size() == 1) return decode(args[0], false);
  if (cmd == "decode" && args.size() == 2 && args[0] == "--xml") return decode(args[1], true);
  if (cmd == "check") return check(args, argv[0]);
  return usage();
}
