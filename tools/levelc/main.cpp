// levelc: compiles readable level sources into the package's level files and back, and playtests them.
//
//   levelc compile SRC OUT        source -> Base64 level file (the form the game unpacks)
//   levelc xml SRC                source -> level XML on standard output
//   levelc decode [--xml] FILE    package level file -> readable source (or the raw XML) on standard output
//   levelc play SRC SEED [INTERVAL]  one robot game, shot by shot
//   levelc check [--runs N] [--interval SECONDS] [--min-wins N] SRC...
//                                 validates sources and lets the robot player try each one
#include "LevelBase64.h"
#include "LevelModel.h"
#include "LevelPlaytest.h"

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
               "       levelc play SRC SEED [INTERVAL]\n"
               "       levelc check [--runs N] [--interval SECONDS] [--min-wins N] SRC...\n";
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

int check(const std::vector<std::string>& args) {
  int runs = 12;
  double interval = 2.0;
  int minWins = -1;
  std::vector<std::string> sources;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--runs" && i + 1 < args.size()) {
      runs = std::atoi(args[++i].c_str());
    } else if (args[i] == "--interval" && i + 1 < args.size()) {
      interval = std::atof(args[++i].c_str());
    } else if (args[i] == "--min-wins" && i + 1 < args.size()) {
      minWins = std::atoi(args[++i].c_str());
    } else {
      sources.push_back(args[i]);
    }
  }
  if (sources.empty() || runs < 1 || interval <= 0.0) return usage();
  if (minWins < 0) minWins = (runs * 3 + 3) / 4;
  int failed = 0;
  std::printf("%-16s %5s %6s %5s %5s %7s  %s\n", "level", "cells", "wins", "mean", "most", "margin", "");
  for (const std::string& src : sources) {
    levelc::Level level;
    if (!loadSource(src, level)) {
      ++failed;
      continue;
    }
    int cells = 0;
    for (const auto& row : level.m_cells) {
      for (const auto& cell : row) cells += cell.empty() ? 0 : 1;
    }
    const levelc::PlaytestSummary s = levelc::playtestMany(level, runs, interval);
    const bool ok = s.m_wins >= minWins;
    if (!ok) ++failed;
    std::printf("%-16s %5d %3d/%-2d %5.1f %5d %7.0f  %s%s\n", baseName(src).c_str(), cells, s.m_wins, s.m_runs,
                s.m_meanShots, s.m_mostShots, s.m_worstMargin, ok ? "ok" : "TOO HARD: ",
                ok ? "" : s.m_firstLoss.c_str());
  }
  if (failed) std::fprintf(stderr, "%d level(s) failed the check\n", failed);
  return failed ? 1 : 0;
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
  if (cmd == "check") return check(args);
  if (cmd == "play" && (args.size() == 2 || args.size() == 3)) {
    levelc::Level level;
    if (!loadSource(args[0], level)) return 1;
    std::string trace;
    levelc::PlaytestOptions o;
    o.m_seed = static_cast<unsigned>(std::atoi(args[1].c_str()));
    if (args.size() == 3) o.m_shotInterval = std::atof(args[2].c_str());
    o.m_trace = &trace;
    const levelc::PlaytestResult r = levelc::playtest(level, o);
    std::cout << trace << (r.m_cleared ? "cleared" : "lost: " + r.m_reason) << " after " << r.m_shots
              << " shots, " << r.m_seconds << " s, closest " << r.m_worstMargin << " points\n";
    return r.m_cleared ? 0 : 1;
  }
  return usage();
}
