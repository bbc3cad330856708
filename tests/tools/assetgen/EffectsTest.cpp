// The sound effects, heard as numbers: the generator makes the same files every time, and every effect is a
// clean, distinct sound at a sensible level.

#include "PackageNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing file shows up as a
// difference or as a failed parse, not as an error here.
std::string readAll(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<double> samples; // -1 .. 1
};

// Reads a little-endian number of up to four bytes: 44 AC 00 00 gives 0xAC44, which is 44100. The
// caller makes sure the bytes are there. The cast to an unsigned byte matters, since a negative
// char would fill the higher bits with ones.
int le(const std::string& b, std::size_t at, int bytes)
{
    int v = 0;
    for (int i = 0; i < bytes; ++i) v |= int(std::uint8_t(b[at + std::size_t(i)])) << (8 * i);
    return v;
}

// Expects the plain 44-byte header with 16-bit samples right behind it. Anything shorter or with
// other tags comes back with zero channels and no samples, which the caller's checks then catch.
Wav parseWav(const std::string& b)
{
    Wav w;
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0) return w;
    w.channels = le(b, 22, 2);
    w.rate = le(b, 24, 4);
    w.bits = le(b, 34, 2);
    // le returns 0 to 65535 for two bytes, and the cast to int16 brings the sign back: 0x8000
    // becomes -1.0 and 0x7fff just under 1. An odd byte at the end is left out.
    for (std::size_t i = 44; i + 1 < b.size(); i += 2) w.samples.push_back(std::int16_t(le(b, i, 2)) / 32768.0);
    return w;
}

// Decibels against full scale: 1.0 is 0 and 0.5 is about -6. The floor of 1e-9 turns silence into
// -180 instead of minus infinity.
double db(double v) { return 20.0 * std::log10(std::max(v, 1e-9)); }

struct Heard {
    double seconds = 0, peak = 0, tailRms = 0, mean = 0, crossingsPerSecond = 0, onset = 0;
    bool clipped = false;
};

// Measures a whole sound in one pass, then its end and its start. It divides by the rate, the
// sample count and a tenth of that count, so the sound needs a rate and at least ten samples, and
// it must last longer than half a millisecond.
Heard listen(const Wav& w)
{
    Heard h;
    const std::vector<double>& s = w.samples;
    h.seconds = double(s.size()) / w.rate;
    int crossings = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        h.peak = std::max(h.peak, std::fabs(s[i]));
        h.mean += s[i];
        h.clipped = h.clipped || std::fabs(s[i]) >= 32767.0 / 32768.0;
        // Zero counts as positive, so a touch of zero from above is no crossing. A plain 440 Hz
        // tone crosses about 880 times a second.
        if (i > 0 && (s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    }
    h.mean /= double(s.size());
    h.crossingsPerSecond = crossings / h.seconds;
    // The tail is the last tenth of the sound: 4410 samples for one second at 44100.
    const std::size_t tail = s.size() / 10;
    for (std::size_t i = s.size() - tail; i < s.size(); ++i) h.tailRms += s[i] * s[i];
    h.tailRms = std::sqrt(h.tailRms / double(tail));
    // The onset is the loudest sample in the first half millisecond, 22 samples at 44100.
    for (std::size_t i = 0; i < std::size_t(w.rate / 2000); ++i) h.onset = std::max(h.onset, std::fabs(s[i]));
    return h;
}

// The number of entries is also the number of files the generator must write, so a new effect has
// to be added here too.
const char* const kEffects[] = {"shoot", "bounce", "land",   "pop1",  "pop2",    "pop3",    "pop4",
                                "pop5",  "pop6",   "drop",   "coin",  "star",    "bomb",    "ice",
                                "poison", "bite",  "swirl",  "victory", "failure", "button", "purchase"};

class Effects : public ::testing::Test {
protected:
    // The generator runs once for the whole suite and the tests only read its folder. The process
    // id in the name keeps test processes running side by side apart, and the folder is emptied
    // first so that no old file is counted.
    static void SetUpTestSuite()
    {
        s_dir = fs::temp_directory_path() / ("assetgen_effects_" + std::to_string(::getpid()));
        fs::remove_all(s_dir);
        ASSERT_EQ(std::system((std::string(ASSETGEN_EXE) + " --effects '" + s_dir.string() + "'").c_str()), 0);
    }
    static void TearDownTestSuite() { fs::remove_all(s_dir); }
    static fs::path s_dir;
};

fs::path Effects::s_dir;

} // namespace

TEST_F(Effects, AreTheSameOnEveryRunAndMatchThePackage)
{
    const fs::path again = s_dir.string() + "_again";
    ASSERT_EQ(std::system((std::string(ASSETGEN_EXE) + " --effects '" + again.string() + "'").c_str()), 0);
    // Walks the files that were really written, so the count at the end is what notices a missing
    // or an extra one.
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(s_dir)) {
        ++files;
        const std::string name = e.path().filename().string();
        const std::string bytes = readAll(e.path());
        EXPECT_TRUE(bytes == readAll(again / name)) << name << " differs between two runs";
        EXPECT_TRUE(bytes == readAll(fs::path(pkgtest::packageDir()) / "sound" / name)) << name << " is stale";
    }
    EXPECT_EQ(files, std::size(kEffects));
    fs::remove_all(again);
}

TEST_F(Effects, EachIsACleanShortSoundAtItsLevel)
{
    for (const char* name : kEffects) {
        SCOPED_TRACE(name);
        const Wav w = parseWav(readAll(s_dir / (std::string(name) + ".wav")));
        ASSERT_EQ(w.channels, 1);
        ASSERT_EQ(w.rate, 44100);
        ASSERT_EQ(w.bits, 16);
        ASSERT_FALSE(w.samples.empty());
        const Heard h = listen(w);
        EXPECT_GE(h.seconds, 0.05);
        EXPECT_LE(h.seconds, 2.0);
        // Loud enough to hear over the music, never clipped.
        EXPECT_GE(db(h.peak), -12.0);
        // As amplitudes, the peak lies between about 0.25 and 0.89 of full scale.
        EXPECT_LE(db(h.peak), -1.0);
        EXPECT_FALSE(h.clipped);
        EXPECT_LT(std::fabs(h.mean), 0.001) << "offset from zero";
        // No click on: it starts from silence and takes more than half a millisecond to get loud. No click off:
        // it has died away before its end and ends on silence.
        EXPECT_EQ(w.samples.front(), 0.0);
        EXPECT_LT(h.onset, h.peak / 2);
        // Measured against the sound's own peak, so quiet and loud effects meet the same rule: the
        // last tenth averages below about 5.6 percent of the peak.
        EXPECT_LT(db(h.tailRms / h.peak), -25.0);
        EXPECT_EQ(w.samples.back(), 0.0);
    }
}

TEST_F(Effects, SoundDistinctAndPopsClimbWithTheCombo)
{
    std::map<std::string, Heard> heard;
    for (const char* name : kEffects) heard[name] = listen(parseWav(readAll(s_dir / (std::string(name) + ".wav"))));
    // Two effects sound alike when they last as long and have the same brightness (zero crossings per second).
    for (auto a = heard.begin(); a != heard.end(); ++a)
        for (auto b = std::next(a); b != heard.end(); ++b) {
            // Lengths of 1.00 and 1.04 seconds give a ratio of 0.96 and count as the same. The
            // inner loop starts behind the outer one, so each pair is compared once.
            const bool sameLength = std::fabs(a->second.seconds / b->second.seconds - 1) < 0.05;
            const bool sameBrightness =
                std::fabs(a->second.crossingsPerSecond / b->second.crossingsPerSecond - 1) < 0.08;
            EXPECT_FALSE(sameLength && sameBrightness) << a->first << " and " << b->first << " sound alike";
        }
    // Each pop must cross zero over 5 percent more often than the one before, which puts pop6 at
    // more than 1.27 times pop1.
    for (int step = 2; step <= 6; ++step)
        EXPECT_GT(heard["pop" + std::to_string(step)].crossingsPerSecond,
                  heard["pop" + std::to_string(step - 1)].crossingsPerSecond * 1.05)
            << "pop" << step;
}
