// The generator gives the same bytes on every run, whatever the number of threads, and the package holds
// exactly what it makes.

#include "PackageNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes unchanged. A file that cannot be opened reads as an empty string,
// which then differs from any non-empty bytes it is compared with.
std::string readAll(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Keys are paths relative to the root with forward slashes, so trees in different folders can be
// matched by name and a key can be appended to the package path.
std::map<std::string, std::string> readTree(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[fs::relative(e.path(), root).generic_string()] = readAll(e.path());
    return files;
}

// Callers compare the status with 0 only, so it is never decoded further.
int run(const std::string& cmd) { return std::system(cmd.c_str()); }

// Quotes a path for the shell so that spaces survive. The path must hold no single quote of its
// own.
std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

// Owns one scratch folder for its lifetime. Copying is deleted because a copy's destructor would
// remove the folder while the other object still used it.
class TempDir {
public:
    TempDir()
    {
        // The process id keeps parallel test processes apart and the counter keeps folders within
        // one process apart, as in names ending _0 and _1.
        static int counter = 0;
        m_path = fs::temp_directory_path() /
                 ("assetgen_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // An earlier process with the same id may have left files here, and readTree would count
        // them as output.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~TempDir() { fs::remove_all(m_path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

// Reads fixed offsets of a plain 44-byte WAV header followed by little-endian 16-bit samples, so
// the text must hold at least 44 bytes. Channels are left interleaved.
std::vector<std::int16_t> wavSamples(const std::string& bytes, int& channels, int& rate)
{
    channels = bytes[22];
    // The casts stop a signed char from spreading its sign. For 44100 the bytes are 0x44, 0xAC,
    // 0x00: 68 + 172 * 256 = 44100.
    rate = int(std::uint8_t(bytes[24])) | (int(std::uint8_t(bytes[25])) << 8) | (int(std::uint8_t(bytes[26])) << 16);
    std::vector<std::int16_t> s((bytes.size() - 44) / 2);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = std::int16_t(std::uint8_t(bytes[44 + 2 * i]) | (std::uint8_t(bytes[45 + 2 * i]) << 8));
    return s;
}

} // namespace

TEST(Reproducible, ArtIsTheSameOnEveryRunAndMatchesThePackage)
{
    TempDir a, b;
    ASSERT_EQ(run(std::string(ASSETGEN_EXE) + " --out " + q(a.path()) + " --data " + q(ASSETGEN_DATA) + " --jobs 1"), 0);
    ASSERT_EQ(run(std::string(ASSETGEN_EXE) + " --out " + q(b.path()) + " --data " + q(ASSETGEN_DATA) + " --jobs 6"), 0);
    auto ta = readTree(a.path()), tb = readTree(b.path());
    ASSERT_GT(ta.size(), 50u);
    // Equal sizes, together with every name of one tree being found in the other, prove that both
    // hold the same set of files.
    ASSERT_EQ(ta.size(), tb.size());
    for (const auto& [name, bytes] : ta) {
        ASSERT_TRUE(tb.count(name)) << name;
        EXPECT_TRUE(bytes == tb[name]) << name << " differs between two runs";
        // The package was made by the same tool, so it must hold the same bytes.
        EXPECT_TRUE(bytes == readAll(fs::path(pkgtest::packageDir()) / name)) << name << " is stale in the package";
    }
}

TEST(Reproducible, MusicLoopsAreSeamlessAndEncodeTheSame)
{
    TempDir a, b;
    ASSERT_EQ(run(std::string(ASSETGEN_EXE) + " --music " + q(a.path())), 0);
    ASSERT_EQ(run(std::string(ASSETGEN_EXE) + " --music " + q(b.path())), 0);
    for (const char* name : {"Game_Back", "Music_Back"}) {
        std::string wa = readAll(a.path() / (std::string(name) + ".wav"));
        ASSERT_TRUE(wa == readAll(b.path() / (std::string(name) + ".wav"))) << name;
        int channels = 0, rate = 0;
        std::vector<std::int16_t> s = wavSamples(wa, channels, rate);
        ASSERT_EQ(channels, 2);
        ASSERT_EQ(rate, 44100);
        // Samples count both channels: 2,646,000 / 2 / 44100 is 30 seconds.
        double seconds = double(s.size()) / channels / rate;
        EXPECT_GE(seconds, 20.0) << name;
        EXPECT_LE(seconds, 40.0) << name;
        // Seamless: the jump from the last frame back to the first is no bigger than the steps inside the loop.
        int maxStep = 0;
        // Stepping back two samples stays in the same channel.
        for (std::size_t i = 2; i < s.size(); ++i)
            maxStep = std::max(maxStep, std::abs(int(s[i]) - int(s[i - 2])));
        for (int c = 0; c < 2; ++c)
            EXPECT_LE(std::abs(int(s[std::size_t(c)]) - int(s[s.size() - 2 + std::size_t(c)])), maxStep) << name;
    }
    // Encoding twice gives the same files as the package holds.
    for (const TempDir* d : {&a, &b}) {
        // A fixed serial number is needed because the encoder otherwise picks one at random, and
        // it is stored in the stream.
        ASSERT_EQ(run(std::string(OGGENC_EXE) + " -Q -q 4 --serial 1 -o " + q(d->path() / "Game_Back.ogg") + " " +
                      q(d->path() / "Game_Back.wav")), 0);
        ASSERT_EQ(run(std::string(LAME_EXE) + " --quiet -V 4 " + q(d->path() / "Music_Back.wav") + " " +
                      q(d->path() / "Music_Back.mp3")), 0);
    }
    for (const char* file : {"Game_Back.ogg", "Music_Back.mp3"}) {
        std::string bytes = readAll(a.path() / file);
        EXPECT_TRUE(bytes == readAll(b.path() / file)) << file;
        EXPECT_TRUE(bytes == readAll(fs::path(pkgtest::packageDir()) / "music" / file)) << file;
    }
}
