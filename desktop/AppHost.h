#pragma once

#include "ShellOptions.h"

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine {
class Application;
class Scene;
class SdlFontRasterizer;
}

namespace shell {

/// What both shells set up before the first frame and tear down after the last: the package and data folders,
/// the log file, the font rasterizer and the application itself.
class AppHost {
public:
    /// Who answers the game's purchases and its exit.
    enum class Platform {
        Desktop,    ///< the payment sandbox; exit ends the director
        PhoneShell, ///< the phone shell behind the JNI boundary
    };

    explicit AppHost(const ShellOptions& options, Platform platform = Platform::Desktop);
    ~AppHost();
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    /// Prepares everything up to (not including) the launch handler. `exePath` is argv[0] (the package is looked
    /// for beside it); `headless` picks a temporary data folder when none is given. False with a one-line
    /// reason in `error`.
    bool prepare(const std::string& exePath, bool headless, std::string& error);
    /// Creates the application (the game, or the sample) and calls its launch handler. False when it refused. On
    /// the desktop the payment sandbox is installed first.
    bool launch(std::string& error);
    /// Makes the game start with the scene `make` returns (the level editor) instead of the one `--start` names.
    /// Call before `launch`; ignored by the sample.
    void setFirstScene(std::function<engine::Scene*()> make) { m_firstScene = std::move(make); }
    /// Tears everything down: scenes, caches, the application, the log file. Safe to call twice.
    void shutdown();

    engine::Application* getApplication() const { return m_app.get(); }
    const std::string& getPackageDir() const { return m_packageDir; }
    const std::string& getDataDir() const { return m_dataDir; }
    /// True when the engine sample runs instead of the game.
    bool runsSample() const { return m_sample; }

    /// The data folder the desktop uses by default: $XDG_DATA_HOME/critterpop/ or ~/.local/share/critterpop/.
    static std::string defaultDataDir();
    /// The package folder: `assets` when given, else <exe dir>/../package, <exe dir>/package or
    /// <exe dir>/../../package (the build tree, for the game and its tools), then <exe dir>/../share/critterpop
    /// (installed, under any prefix); empty when none exists.
    static std::string findPackage(const std::string& assets, const std::string& exePath);

private:
    ShellOptions m_options;
    Platform m_platform;
    std::unique_ptr<engine::Application> m_app;
    std::string m_packageDir;
    std::string m_dataDir;
    std::string m_tempDataDir; ///< removed on shutdown
    std::unique_ptr<std::ofstream> m_logFile;
    std::unique_ptr<engine::SdlFontRasterizer> m_fonts;
    std::function<engine::Scene*()> m_firstScene;
    bool m_sample = false;
    bool m_prepared = false;
};

} // namespace shell
