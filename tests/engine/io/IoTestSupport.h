/*
 * Gives the IO tests a folder of their own, new engine singletons and small helpers that read and
 * write whole files. A derived SetUp has to call IoTest::SetUp before it uses dir(), which is
 * empty until then.
 */
#pragma once

#include "engine/AudioEngine.h"
#include "engine/AutoreleasePool.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace iotest {

inline std::string fixture(const std::string& name) { return std::string(IO_FIXTURES) + "/" + name; }

// A file that cannot be opened reads as an empty string, the same as an empty file.
inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces an existing file. The parent folder must exist, since a stream does not create it.
inline void writeAll(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

/// A fresh temporary folder per test and fresh IO singletons, so no test sees another's state.
class IoTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "critterpop-io-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X in place, so tmpl holds the real path
        // afterwards.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_dir = tmpl + "/";
        resetSingletons();
    }
    void TearDown() override {
        resetSingletons();
        // With an error_code, remove_all reports a failed clean-up there and does not throw.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    static void resetSingletons() {
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::UserDefault::destroyInstance();
        engine::AudioEngine::destroyInstance();
        engine::FileUtils::destroyInstance();
    }
    const std::string& dir() const { return m_dir; }

    // Opened when gtest builds the fixture and closed by its destructor, after TearDown has
    // destroyed the singletons.
    engine::AutoreleasePool::PoolScope m_pool;

private:
    std::string m_dir;
};

} // namespace iotest
