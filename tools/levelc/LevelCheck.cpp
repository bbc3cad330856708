/*
 * Tests level sources by letting a robot play each one several times and comparing its wins with a
 * quota. Sources become XML, then one job per level and run, played in this process or by forked
 * workers that receive job numbers and send back result lines through pipes. Results are stored by
 * level and run, so rows appear in source order whichever game ends first. A game takes over the
 * process-wide clock and director, so a process plays one at a time. The final status separates
 * failed levels from a game that could not be played.
 */
#include "LevelCheck.h"

#include "LevelModel.h"

#include "AppHost.h"
#include "Replay.h"
#include "ShellOptions.h"

#include "BubbleBoard.h"
#include "GameApp.h"
#include "GameLayer.h"
#include "GameProgress.h"
#include "RobotPlayer.h"

#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <sstream>

namespace fs = std::filesystem;

namespace levelc {
namespace {

// Each pass of the game loop advances time by this fixed step, so kLongestGame comes to 18000
// frames.
constexpr double kFrame = 1.0 / 60.0;
// The 59th shot ends a level; at the robot's pace that is long before this.
constexpr double kLongestGame = 300.0;
// Run r of every level sees the clock start at kFirstClock + r: its own shooter sequence, the same every time.
constexpr double kFirstClock = 1000.0;
// Applies to the landings of all levels together, lost runs included. A lower share fails the
// check even when every level was won often enough.
constexpr float kAgreementNeeded = 0.9f;

// One game to play: which level, from which source, in which slot of the game, with which seed.
struct Job {
  int m_level = 0;  // index into the sources
  // Counts from 1. It shifts the start of the clock and, less one, is the index of the run in its
  // level's results.
  int m_run = 0;
};

// A refused source stays in the list with m_xml empty: it gets no jobs, but its row is still
// printed and counts as failed.
struct Source {
  std::string m_path;
  std::string m_name;  // file name, for the table
  std::string m_xml;   // empty when the source was refused
  int m_story = 1;     // the slot the game reads it from
  int m_number = 1;
  int m_cells = 0;
  std::vector<std::string> m_errors;
};

// A source named <Story>_<n>.lvl plays in its own slot; any other plays as the first level of the first story.
void slotOf(const std::string& name, int& story, int& number) {
  story = 1;
  number = 1;
  for (int s = 1; s <= 6; ++s) {
    const std::string prefix = std::string(BubbleBoard::storyName(s)) + "_";
    if (name.rfind(prefix, 0) != 0) continue;
    // atoi yields 0 when no digits follow the prefix, and such a name keeps the default slot. A
    // story name followed by "_12" gives number 12.
    const int n = std::atoi(name.c_str() + prefix.size());
    if (n > 0) {
      story = s;
      number = n;
    }
  }
}

// Problems are collected in m_errors and m_xml stays empty, so one bad source does not stop the
// others from being checked.
Source loadSource(const std::string& path) {
  Source source;
  source.m_path = path;
  source.m_name = fs::path(path).filename().string();
  slotOf(fs::path(path).stem().string(), source.m_story, source.m_number);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    source.m_errors.push_back(path + ": cannot read");
    return source;
  }
  std::ostringstream text;
  text << in.rdbuf();
  Level level;
  if (!parseSource(text.str(), source.m_name, level, source.m_errors)) return source;
  for (const auto& row : level.m_cells)
    for (const auto& cell : row) source.m_cells += cell.empty() ? 0 : 1;
  source.m_xml = toXml(level);
  return source;
}

// The run number in the name keeps the recordings of several lost runs of one level apart.
std::string replayPath(const CheckOptions& options, const Source& source, int run) {
  return (fs::path(options.m_replays) / (fs::path(source.m_name).stem().string() + "-run" + std::to_string(run) +
                                         ".replay"))
      .string();
}

// One game in this process: the shell's own host, the level compiled into the data folder (where the game looks
// before its package), the robot playing, every input recorded. A lost game leaves its recording behind.
RunResult playOnce(const Source& source, int run, const CheckOptions& options) {
  RunResult result;
  shell::ShellOptions game;
  game.headless = true;
  game.start = "level";
  game.story = source.m_story;
  game.level = source.m_number;
  game.bot = true;
  game.assets = options.m_assets;
  // Run 2 starts at 1002, for example, whichever process plays it, so a repeated check meets the
  // same clock.
  game.clock = kFirstClock + run;
  game.clockGiven = true;

  shell::AppHost host(game);
  std::string error;
  // Returning before m_played is set tells checkLevels that the game could not be played, which is
  // different from losing.
  if (!host.prepare(options.m_exePath, true, error)) {
    result.m_reason = error;
    return result;
  }
  const std::string slot = std::string(BubbleBoard::storyName(source.m_story)) + "_" +
                           std::to_string(source.m_number) + ".xml";
  // The temporary stream closes at the end of this statement, so the level is on disk before
  // launch starts the game.
  std::ofstream(host.getDataDir() + slot, std::ios::binary) << source.m_xml;

  double gameTime = 0.0;
  // The game's time comes from the frame counter, not the wall clock. The source refers to a local
  // variable, so each return below this point has to reset it first.
  engine::Clock::setSource([start = game.clock, &gameTime] { return start + gameTime; });
  engine::Director* director = engine::Director::getInstance();
  director->setFrameSize(540.f, 960.f);
  const std::string recording = host.getDataDir() + "run.replay";
  shell::ReplayRecorder recorder([&gameTime] { return gameTime; });
  // The recorder is opened only if the launch succeeded, and either failure leaves its message in
  // error.
  if (!host.launch(error) || !recorder.open(recording, game, error)) {
    result.m_reason = error;
    host.shutdown();
    engine::Clock::setSource({});
    return result;
  }
  result.m_played = true;

  float closest = std::numeric_limits<float>::infinity();
  const GameLayer* layer = nullptr;
  // Rounding guards against a quotient that falls just below a whole number and would lose a frame
  // when truncated.
  const long frames = std::lround(kLongestGame / kFrame);
  long frame = 0;
  while (frame < frames) {
    // Computed from the frame number and not summed up, so rounding errors do not build up over
    // thousands of frames.
    gameTime = double(frame) * kFrame;
    director->mainLoop(float(kFrame));
    ++frame;
    // Fetched again after each step because it is null while no level runs. The value from the
    // last frame is what the verdict below examines.
    layer = GameApp::runningGameLayer();
    if (!layer) continue;
    // Measured only once the level has started. If that never happens closest stays infinite,
    // which the table shows as 0.
    if (layer->m_bStart) closest = std::min(closest, layer->liveDangerMargin());
    if (layer->m_bVictory != 0 || layer->m_bFailure != 0) break;
  }
  // frame has already been advanced, so this is the end of the last frame played: stopping in
  // frame 599 gives 600 / 60 = 10 s.
  gameTime = double(frame) * kFrame;
  recorder.finish(gameTime);

  result.m_closest = closest;
  if (const auto* app = dynamic_cast<const GameApp*>(host.getApplication())) {
    if (const RobotPlayer* robot = app->getRobot()) {
      result.m_shots = robot->getShots();
      result.m_predicted = robot->getPredicted();
      result.m_agreed = robot->getAgreed();
    }
  }
  // Victory is tested before failure, so a game that ends with both flags set counts as won.
  if (!layer) {
    result.m_reason = "the level never started";
  } else if (layer->m_bVictory != 0) {
    result.m_won = true;
    result.m_stars = layer->m_pProgress ? layer->m_pProgress->getStarLevel() : 0;
  } else if (layer->m_bFailure != 0) {
    result.m_reason = layer->liveDangerMargin() < 0.0f ? "reached the danger line" : "ran out of bubbles";
  } else {
    result.m_reason = "still playing after " + std::to_string(int(kLongestGame)) + " s";
  }
  // The recording lies in the host's data folder, so it is copied after finish and before
  // shutdown. The error_code overloads keep a failed copy from throwing; it only changes the
  // reason text.
  if (!result.m_won) {
    const std::string kept = replayPath(options, source, run);
    std::error_code ec;
    fs::create_directories(options.m_replays, ec);
    fs::copy_file(recording, kept, fs::copy_options::overwrite_existing, ec);
    result.m_reason += ec ? " (no replay: " + ec.message() + ")" : "; replay " + kept;
  }
  host.shutdown();
  engine::Clock::setSource({});
  return result;
}

// The reason comes last because it contains spaces. The record must stay on one line, since
// readLine splits the stream at newlines.
std::string encode(int job, const RunResult& r) {
  std::ostringstream line;
  line << job << ' ' << r.m_played << ' ' << r.m_won << ' ' << r.m_shots << ' ' << r.m_closest << ' ' << r.m_stars
       << ' ' << r.m_predicted << ' ' << r.m_agreed << ' ' << r.m_reason << '\n';
  return line.str();
}

// Reads the fields in the order encode writes them, as in "3 1 0 41 inf 0 40 39 ran out of
// bubbles": job 3, played, not won, 41 shots.
bool decode(const std::string& line, int& job, RunResult& r) {
  std::istringstream in(line);
  std::string closest;
  if (!(in >> job >> r.m_played >> r.m_won >> r.m_shots >> closest >> r.m_stars >> r.m_predicted >> r.m_agreed))
    return false;
  // closest can be "inf", which strtof understands but stream extraction into a float does not.
  r.m_closest = std::strtof(closest.c_str(), nullptr);
  // Skips the separating space and takes the rest of the line. A won game sends no reason, and an
  // empty one is not an error.
  std::getline(in >> std::ws, r.m_reason);
  return true;
}

// A pipe may accept only part of the text, so the loop goes on from done. A call interrupted by a
// signal is repeated.
bool writeAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += std::size_t(n);
  }
  return true;
}

// Reads one line from `fd` into `line` (without the newline), keeping the rest in `buffer`; false at the end.
bool readLine(int fd, std::string& buffer, std::string& line) {
  for (;;) {
    // The buffer is searched before reading, because one read can bring several lines and another
    // read could block while a complete line is waiting.
    const std::size_t end = buffer.find('\n');
    if (end != std::string::npos) {
      line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      return true;
    }
    char chunk[512];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    // End of file and a read error are treated alike, and an unfinished last line is not returned.
    if (n <= 0) return false;
    buffer.append(chunk, std::size_t(n));
  }
}

// Descriptors are set to -1 once closed. A worker without a job may still be alive, while
// m_results at -1 means it is finished or was never started.
struct Worker {
  pid_t m_pid = -1;
  int m_jobs = -1;     // the parent writes job numbers here
  int m_results = -1;  // and reads result lines here
  int m_job = -1;      // the job it plays, -1 when idle
  std::string m_buffer;
};

// A worker plays the jobs it is sent, one line each, until its job pipe closes.
[[noreturn]] void workerMain(int jobs, int results, const std::vector<Source>& sources,
                             const std::vector<Job>& all, const CheckOptions& options) {
  std::string buffer, line;
  while (readLine(jobs, buffer, line)) {
    // Only the index travels through the pipe. The child inherited its own copies of both lists at
    // the fork, so the index means the same job on both sides.
    const int index = std::atoi(line.c_str());
    const Job& job = all[std::size_t(index)];
    if (!writeAll(results, encode(index, playOnce(sources[std::size_t(job.m_level)], job.m_run, options)))) break;
  }
  ::close(jobs);
  ::close(results);
  // Exiting here keeps the child from returning into the parent's scheduling code.
  std::exit(0);
}

bool spawn(Worker& worker, const std::vector<Source>& sources, const std::vector<Job>& all,
           const CheckOptions& options, const std::vector<Worker>& others) {
  // down carries job numbers to the child and up carries results back; each process closes the two
  // ends it does not use.
  int down[2], up[2];
  if (::pipe(down) != 0) return false;
  if (::pipe(up) != 0) {
    ::close(down[0]);
    ::close(down[1]);
    return false;
  }
  // Fork copies unwritten output buffers, and the child would print that text a second time when
  // it exits.
  std::cout.flush();
  const pid_t pid = ::fork();
  if (pid < 0) return false;
  if (pid == 0) {
    ::close(down[1]);
    ::close(up[0]);
    // The other workers' pipes stay with the parent, or a worker's end would never be seen.
    for (const Worker& other : others) {
      // Workers not yet started, including this one, still hold -1 and are skipped.
      if (other.m_jobs >= 0) ::close(other.m_jobs);
      if (other.m_results >= 0) ::close(other.m_results);
    }
    workerMain(down[0], up[1], sources, all, options);
  }
  ::close(down[0]);
  ::close(up[1]);
  // Filled in only after a successful fork, so m_pid above 0 marks a worker that must be waited
  // for later.
  worker.m_pid = pid;
  worker.m_jobs = down[1];
  worker.m_results = up[0];
  return true;
}

// Plays every job over `jobs` workers, each taking the next job as it finishes one.
std::vector<RunResult> playAll(const std::vector<Source>& sources, const std::vector<Job>& all,
                               const CheckOptions& options, const std::function<void(int, const RunResult&)>& done) {
  std::vector<RunResult> results(all.size());
  std::size_t next = 0;
  // With one job the games run in this process, without fork or pipes.
  if (options.m_jobs <= 1) {
    for (; next < all.size(); ++next) {
      const Job& job = all[next];
      results[next] = playOnce(sources[std::size_t(job.m_level)], job.m_run, options);
      done(int(next), results[next]);
    }
    return results;
  }
  // No more workers than jobs; with no jobs at all the list is empty and the loops below end at
  // once.
  std::vector<Worker> workers(std::size_t(std::min<std::size_t>(std::size_t(options.m_jobs), all.size())));
  for (Worker& worker : workers) {
    if (!spawn(worker, sources, all, options, workers)) {
      std::cerr << "levelc: cannot start a worker: " << std::strerror(errno) << "\n";
      // Workers already started carry on and share all the jobs between them.
      break;
    }
  }
  // next moves on only after the number was written, so a job that could not be sent stays
  // available to another worker. Closing the pipe when nothing is left ends the worker's read
  // loop, and the closing of its result pipe then ends its part in the poll loop.
  auto give = [&](Worker& worker) {
    if (next < all.size() && writeAll(worker.m_jobs, std::to_string(next) + "\n")) {
      worker.m_job = int(next++);
    } else if (worker.m_jobs >= 0) {
      ::close(worker.m_jobs);
      worker.m_jobs = -1;
    }
  };
  for (Worker& worker : workers)
    if (worker.m_pid > 0) give(worker);
  for (;;) {
    // Rebuilt on every pass from the result pipes still open; owners[i] is the worker behind
    // fds[i].
    std::vector<pollfd> fds;
    std::vector<Worker*> owners;
    for (Worker& worker : workers) {
      if (worker.m_results < 0) continue;
      fds.push_back({worker.m_results, POLLIN, 0});
      owners.push_back(&worker);
    }
    if (fds.empty()) break;
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t i = 0; i < fds.size(); ++i) {
      // Any event counts, not just readable data: a hang-up has to reach the clean-up below.
      if (fds[i].revents == 0) continue;
      Worker& worker = *owners[i];
      std::string line;
      int job = -1;
      RunResult result;
      // A worker has one job at a time and gets the next only after its reply is read, so no
      // complete line is left in m_buffer where poll could not see it. A reply that is malformed
      // or for another job is handled like a worker that ended.
      if (readLine(worker.m_results, worker.m_buffer, line) && decode(line, job, result) && job == worker.m_job) {
        results[std::size_t(job)] = result;
        done(job, result);
        worker.m_job = -1;
        give(worker);
        continue;
      }
      // The worker ended: its game, if any, never finished.
      if (worker.m_job >= 0) {
        RunResult lost;
        lost.m_reason = "the worker playing it stopped";
        results[std::size_t(worker.m_job)] = lost;
        done(worker.m_job, lost);
        worker.m_job = -1;
      }
      ::close(worker.m_results);
      worker.m_results = -1;
      if (worker.m_jobs >= 0) ::close(worker.m_jobs);
      worker.m_jobs = -1;
    }
  }
  // Jobs no worker was left to play.
  for (; next < all.size(); ++next) {
    results[next].m_reason = "no worker left to play it";
    done(int(next), results[next]);
  }
  // Collects the exit status of each child so that none remains as a zombie.
  for (Worker& worker : workers) {
    if (worker.m_pid <= 0) continue;
    int status = 0;
    ::waitpid(worker.m_pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      std::cerr << "levelc: a worker ended with status " << status << "\n";
  }
  return results;
}

}  // namespace

// Three quarters of the runs, rounded up: 4 runs need 3 wins, 5 need 18 / 4 = 4, and a single run
// must be won.
int winsNeeded(int runs) { return (runs * 3 + 3) / 4; }

int checkLevels(const std::vector<std::string>& paths, const CheckOptions& options) {
  const auto started = std::chrono::steady_clock::now();
  if (shell::AppHost::findPackage(options.m_assets, options.m_exePath).empty()) {
    std::fprintf(stderr, "levelc: %s\n",
                 options.m_assets.empty() ? "no app package found beside levelc; build it or pass --assets DIR"
                                          : ("the app package folder " + options.m_assets + " does not exist").c_str());
    return 2;
  }
  std::vector<Source> sources;
  for (const std::string& path : paths) sources.push_back(loadSource(path));
  std::vector<Job> jobs;
  // Refused sources leave gaps: with two runs and the second of three sources refused, the jobs
  // are (0,1), (0,2), (2,1), (2,2). The level must therefore be read from the job, not computed
  // from its index.
  for (std::size_t i = 0; i < sources.size(); ++i)
    if (!sources[i].m_xml.empty())
      for (int run = 1; run <= options.m_runs; ++run) jobs.push_back({int(i), run});

  // The game's log goes nowhere: the table is the output.
  engine::setLogSink([](const std::string&) {});
  std::printf("%-16s %5s %6s %5s %5s %7s %5s %6s\n", "level", "cells", "won", "mean", "most", "closest", "stars",
              "agree");
  // Written out before any worker is forked, so no child inherits a buffered header.
  std::fflush(stdout);

  // Lines come out in the order of the sources, each as soon as all its runs are in.
  // Each level's runs in run order, however the workers finish them, so the table never depends on --jobs.
  std::vector<int> pending(sources.size(), options.m_runs);
  std::vector<std::vector<RunResult>> byLevel(sources.size(), std::vector<RunResult>(std::size_t(options.m_runs)));
  std::size_t printed = 0;
  int failedLevels = 0;
  std::string unplayed;
  long predicted = 0, agreed = 0;
  int wonRuns = 0, allRuns = 0;
  // printed is kept between calls, so each call continues at the first row not yet shown. If the
  // second level finishes first, nothing appears until the first is complete, and then both do.
  auto printReady = [&]() {
    for (; printed < sources.size(); ++printed) {
      const Source& source = sources[printed];
      if (source.m_xml.empty()) {
        for (const std::string& e : source.m_errors) std::fprintf(stderr, "%s\n", e.c_str());
        std::printf("%-16s refused by the level rules\n", source.m_name.c_str());
        ++failedLevels;
        continue;
      }
      if (pending[printed] > 0) break;
      const std::vector<RunResult>& runs = byLevel[printed];
      // Shots, stars and the closest margin are summed over won runs only, while the robot's
      // agreement covers lost runs too.
      int won = 0, most = 0, stars = 0, shots = 0, levelPredicted = 0, levelAgreed = 0;
      float closest = std::numeric_limits<float>::infinity();
      const RunResult* firstLoss = nullptr;
      for (const RunResult& r : runs) {
        // Keeps only the first game that could not be played; its presence decides the exit code
        // at the end.
        if (!r.m_played && unplayed.empty()) unplayed = source.m_name + ": " + r.m_reason;
        levelPredicted += r.m_predicted;
        levelAgreed += r.m_agreed;
        if (!r.m_won) {
          if (!firstLoss) firstLoss = &r;
          continue;
        }
        ++won;
        shots += r.m_shots;
        most = std::max(most, r.m_shots);
        stars += r.m_stars;
        closest = std::min(closest, r.m_closest);
      }
      predicted += levelPredicted;
      agreed += levelAgreed;
      wonRuns += won;
      allRuns += int(runs.size());
      const bool ok = won >= winsNeeded(options.m_runs);
      if (!ok) ++failedLevels;
      // Without a win there is nothing to average, so the mean is 0. Likewise the agreement column
      // keeps its dash when no shot was predicted.
      const double mean = won ? double(shots) / won : 0.0;
      char agree[16] = "-";
      if (levelPredicted > 0) std::snprintf(agree, sizeof agree, "%.0f%%", 100.0 * levelAgreed / levelPredicted);
      std::printf("%-16s %5d %3d/%-2d %5.1f %5d %7.0f %5.1f %6s  %s%s\n", source.m_name.c_str(), source.m_cells, won,
                  int(runs.size()), mean, most, won && std::isfinite(closest) ? closest : 0.0f,
                  won ? double(stars) / won : 0.0, agree, ok ? "ok" : "TOO HARD: ",
                  ok || !firstLoss ? "" : firstLoss->m_reason.c_str());
    }
    std::fflush(stdout);
  };
  // The callback runs in the parent process, one result at a time, so the tallies need no lock
  // even with several workers.
  playAll(sources, jobs, options, [&](int index, const RunResult& result) {
    const Job& job = jobs[std::size_t(index)];
    if (options.m_progress) {
      std::printf("run %s %d %s %d %.0f %d\n", sources[std::size_t(job.m_level)].m_name.c_str(), job.m_run,
                  result.m_won ? "won" : "lost", result.m_shots,
                  std::isfinite(result.m_closest) ? double(result.m_closest) : 0.0, result.m_stars);
      std::fflush(stdout);
    }
    // The result is stored and counted before printReady runs, since the last run of a level is
    // what releases its row.
    byLevel[std::size_t(job.m_level)][std::size_t(job.m_run - 1)] = result;
    --pending[std::size_t(job.m_level)];
    printReady();
  });
  // If every source was refused there are no jobs and no callbacks, and this call is what prints
  // the rows.
  printReady();
  engine::setLogSink(engine::LogSink());

  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // With no predicted shots the share counts as full, which avoids a division by zero and lets the
  // drift test pass.
  const double agreement = predicted > 0 ? double(agreed) / double(predicted) : 1.0;
  std::printf("%zu levels, %d of %d runs won, %ld of %ld shots landed where the robot said (%.1f%%), %.0f s\n",
              sources.size(), wonRuns, allRuns, agreed, predicted, 100.0 * agreement, seconds);
  std::fflush(stdout);
  // Comes before the level verdicts, so a game that could not be played returns 2 even when levels
  // failed as well.
  if (!unplayed.empty()) {
    // Not a verdict on any level: the game itself could not be played.
    std::fprintf(stderr, "levelc: cannot play %s\n", unplayed.c_str());
    return 2;
  }
  int status = 0;
  if (failedLevels > 0) {
    std::fprintf(stderr, "%d level(s) failed the check\n", failedLevels);
    status = 1;
  }
  // With 170 of 200 landings agreed the share is 0.85, below the limit, and the status becomes 1.
  if (agreement < kAgreementNeeded) {
    std::fprintf(stderr, "the robot's shot model drifts from the game: %.1f%% of landings agreed, %.0f%% needed\n",
                 100.0 * agreement, 100.0 * kAgreementNeeded);
    status = 1;
  }
  return status;
}

}  // namespace levelc
