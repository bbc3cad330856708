#pragma once

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

// One private folder per fuzzing process: the package root and the writable folder live in it, so the game's
// own readers find the fuzzed bytes where they look for their files. The log goes quiet meanwhile (the readers
// log every damaged input, and a log line per run would be most of the fuzzer's time) unless CRITTERPOP_FUZZ_LOG
// is set, for replaying a finding.
class Folders {
public:
    Folders()
    {
        if (!std::getenv("CRITTERPOP_FUZZ_LOG")) engine::setLogSink([](const std::string&) {});
        // In memory where the system has it: the game syncs every file it saves, which would be most of the time.
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "critterpop-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        m_root = pattern + "/";
        std::filesystem::create_directories(package());
        std::filesystem::create_directories(writable());
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setPackageRoot(package());
        files->setWritablePath(writable());
    }
    ~Folders() { std::filesystem::remove_all(m_root); }

    std::string package() const { return m_root + "package/"; }
    std::string writable() const { return m_root + "data/"; }
    // Empties the writable folder: every input starts from a first run.
    void clearWritable() const
    {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(writable(), ec))
            std::filesystem::remove_all(entry.path(), ec);
    }

private:
    std::string m_root;
};

inline void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

// The folders of this fuzzing process, made on first use and removed when it exits.
inline Folders& folders()
{
    static Folders s_folders;
    return s_folders;
}

// A broken promise of the code under test: libFuzzer keeps the input that made it.
#define FUZZ_CHECK(condition)                                                                                  \
    do {                                                                                                       \
        if (!(condition)) {                                                                                    \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);          \
            std::abort();                                                                                      \
        }                                                                                                      \
    } while (false)

} // namespace fuzz
