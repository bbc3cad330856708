/*
 * Brings up the engine's shared objects around one run and takes them down again. `prepare` opens
 * the log, settles the package and data folders and gives them to FileUtils, then `launch` builds
 * the application on top of that and calls its launch handler. `shutdown`, which the destructor
 * also calls, undoes both, with the scenes going before the caches, fonts and files they may still
 * use. The payment sandbox is a file-level object rather than a member, so a second desktop launch
 * replaces the first one's.
 */
#include "AppHost.h"

#include "PaymentSandbox.h"
#include "sample/SampleApp.h"

#include "engine/Application.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FontRasterizer.h"
#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "engine/sdl/SdlFontRasterizer.h"

#if CRITTERPOP_HAVE_GAME
#include "GameEntry.h"
#endif

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace shell {

namespace {
// Purchases and the exit of the running game go here: the desktop has no phone shell behind it.
std::unique_ptr<PaymentSandbox> s_paymentSandbox;
} // namespace

AppHost::AppHost(const ShellOptions& options, Platform platform) : m_options(options), m_platform(platform) {}

AppHost::~AppHost() {
    shutdown();
}

std::string AppHost::defaultDataDir() {
    // An empty variable counts as unset. XDG_DATA_HOME=/data gives /data/critterpop/; with neither
    // variable set the folder is ./.local/share/critterpop/, relative to the working directory.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return (fs::path(xdg) / "critterpop").string() + "/";
    const char* home = std::getenv("HOME");
    return (fs::path(home && *home ? home : ".") / ".local" / "share" / "critterpop").string() + "/";
}

std::string AppHost::findPackage(const std::string& assets, const std::string& exePath) {
    std::error_code ec;
    // A folder named by the user is final: when it is missing the result is empty, with no search
    // elsewhere, so `prepare` can report that folder instead of running another package.
    if (!assets.empty()) return fs::is_directory(assets, ec) ? fs::absolute(assets, ec).string() : std::string();
    // argv[0] may be a bare name found through PATH; the kernel knows the real file.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = fs::weakly_canonical(fs::absolute(exePath, ec), ec);
    fs::path dir = exe.parent_path();
    // The build tree first (its tools sit one folder deeper than the game), then where installing puts it.
    for (const fs::path& candidate : {dir.parent_path() / "package", dir / "package",
                                      dir.parent_path().parent_path() / "package",
                                      (dir / CRITTERPOP_PACKAGE_FROM_BIN).lexically_normal()}) {
        // The first existing folder wins. For an executable in /b/bin the order is /b/package,
        // /b/bin/package, /package, then the installed place.
        if (fs::is_directory(candidate, ec)) return candidate.string();
    }
    return std::string();
}

bool AppHost::prepare(const std::string& exePath, bool headless, std::string& error) {
    // Set before anything can fail, so `shutdown` also cleans up after a `prepare` that stopped
    // halfway.
    m_prepared = true;
    if (!m_options.logFile.empty()) {
        m_logFile = std::make_unique<std::ofstream>(m_options.logFile, std::ios::out | std::ios::trunc);
        if (!*m_logFile) {
            error = "cannot write the log file " + m_options.logFile;
            m_logFile.reset();
            return false;
        }
        // The sink keeps a plain pointer while `m_logFile` owns the stream, so the sink has to be
        // replaced before the stream is freed.
        std::ofstream* file = m_logFile.get();
        engine::setLogSink([file](const std::string& line) {
            *file << line << '\n';
            file->flush(); // tests read the log while the game still runs
        });
    }

#if CRITTERPOP_HAVE_GAME
    m_sample = m_options.sample;
#else
    m_sample = true;
#endif

    m_packageDir = findPackage(m_options.assets, exePath);
    // Only the sample may run without a package, and even then a folder that was asked for must
    // exist.
    if (m_packageDir.empty() && (!m_options.assets.empty() || !m_sample)) {
        error = m_options.assets.empty() ? "no app package found beside the executable; build it or pass --assets DIR"
                                         : "the app package folder " + m_options.assets + " does not exist";
        return false;
    }

    std::error_code ec;
    if (!m_options.dataDir.empty()) {
        m_dataDir = m_options.dataDir;
    } else if (headless) {
        // A fresh folder per run, so headless runs never see the player's data or each other's.
        std::string pattern = (fs::temp_directory_path(ec) / "critterpop-run-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so it needs a writable buffer with a
        // closing zero.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data())) {
            error = "cannot create a temporary data folder in " + fs::temp_directory_path(ec).string();
            return false;
        }
        m_dataDir = buffer.data();
        // Kept apart from `m_dataDir` so that `shutdown` deletes only a folder made here, not one
        // the player named.
        m_tempDataDir = m_dataDir;
    } else {
        m_dataDir = defaultDataDir();
    }
    // The error code is not looked at: the directory check that follows decides, and a folder that
    // already exists passes it.
    fs::create_directories(m_dataDir, ec);
    if (!fs::is_directory(m_dataDir, ec)) {
        error = "cannot create the data folder " + m_dataDir;
        return false;
    }
    if (m_dataDir.back() != '/') m_dataDir += '/';

    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setPackageRoot(m_packageDir);
    files->setWritablePath(m_dataDir);
    m_fonts = std::make_unique<engine::SdlFontRasterizer>();
    engine::FontRasterizer::setCurrent(m_fonts.get());
    engine::log("critterpop: package %s, data %s", m_packageDir.empty() ? "(none)" : m_packageDir.c_str(),
                m_dataDir.c_str());
    // Opening succeeds on a full disk (or /dev/full); the first line flushed tells.
    if (m_logFile && !*m_logFile) {
        error = "cannot write the log file " + m_options.logFile;
        return false;
    }
    return true;
}

bool AppHost::launch(std::string& error) {
    if (m_platform == Platform::Desktop) {
        s_paymentSandbox = std::make_unique<PaymentSandbox>();
        s_paymentSandbox->install();
    }
#if CRITTERPOP_HAVE_GAME
    if (!m_sample) {
        GameLaunchOptions launch;
        launch.start = m_options.start;
        launch.story = m_options.story;
        launch.level = m_options.level;
        launch.bot = m_options.bot;
        launch.firstScene = m_firstScene;
        m_app.reset(createGameApplication(launch));
        if (!m_app) {
            error = "the game could not be created";
            return false;
        }
    }
#endif
    // Still empty here for a sample run, and in a build without the game.
    if (!m_app) m_app = std::make_unique<sample::SampleApp>();
    if (!m_app->applicationDidFinishLaunching()) {
        error = "the application refused to launch";
        return false;
    }
    return true;
}

void AppHost::shutdown() {
    // Makes a second call do nothing, and keeps a host that was never prepared from touching the
    // engine's shared objects.
    if (!m_prepared) return;
    m_prepared = false;
    s_paymentSandbox.reset();
    // The director goes first, while the application, caches and fonts still exist for whatever
    // its scenes do as they are destroyed.
    if (engine::Director::hasInstance()) engine::Director::destroyInstance();
    m_app.reset();
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::AudioEngine::destroyInstance();
    engine::UserDefault::destroyInstance();
    // The current rasterizer is cleared before the object it points to is freed.
    engine::FontRasterizer::setCurrent(nullptr);
    m_fonts.reset();
    engine::FileUtils::destroyInstance();
    if (!m_tempDataDir.empty()) {
        std::error_code ec;
        fs::remove_all(m_tempDataDir, ec);
    }
    if (m_logFile) {
        // The log closes last, so lines logged during the teardown still reach the file. The empty
        // sink comes first because the old one points into the stream freed next.
        engine::setLogSink(engine::LogSink());
        m_logFile.reset();
    }
}

} // namespace shell
