#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Finds package files by name and reads and writes whole files. One instance per process, main thread only.
///
/// Names are resolved in this order: an absolute path, or a relative path that exists as given, passes through;
/// otherwise each search path is tried in order (relative search paths are taken inside the package root), then
/// the package root itself. The shell sets the package root from its command line.
class FileUtils {
public:
    /// The instance, created on first use.
    static FileUtils* getInstance();
    /// Deletes the instance (tests only; the game never calls it).
    static void destroyInstance();

    /// The folder holding the app package; "" means the current directory. Relative search paths live in it.
    void setPackageRoot(const std::string& dir);
    /// The folder given to `setPackageRoot`.
    const std::string& getPackageRoot() const { return m_packageRoot; }
    /// Replaces the search paths (folders tried in order before the package root).
    void setSearchPaths(const std::vector<std::string>& paths);
    /// Appends a search path, or puts it first when `front`.
    void addSearchPath(const std::string& path, bool front = false);
    /// The search paths in the order they are tried.
    const std::vector<std::string>& getSearchPaths() const { return m_searchPaths; }

    /// The path of the file `name`; empty, with the log line `FileUtils: "<name>" not found`, when it is nowhere.
    std::string fullPathForFilename(const std::string& name) const;
    /// As `fullPathForFilename` without the log line, for callers that report a miss in their own words.
    std::string findFullPath(const std::string& name) const;
    /// True when `name` resolves to an existing regular file (no log line when it does not).
    bool isFileExist(const std::string& name) const;
    /// True when `path` is an existing directory.
    bool isDirectoryExist(const std::string& path) const;

    /// The whole file `name` (resolved as above) as text; empty with a log line when it cannot be read or is
    /// larger than `kMaxReadSize`.
    std::string getStringFromFile(const std::string& name) const;
    /// The whole file `name` as bytes; empty with a log line when it cannot be read.
    std::vector<std::uint8_t> getDataFromFile(const std::string& name) const;

    /// The largest file read whole: many times the largest picture of the package (about 1 MB).
    static constexpr std::size_t kMaxReadSize = std::size_t(64) << 20;
    /// Reads the whole file at `path` (no search) into `out` when it is a regular file of at most `maxBytes`
    /// bytes. A directory, FIFO or device is refused without being read or waited on. False with the reason in
    /// `error` ("is a directory", "is 70000000 bytes, more than 67108864", or the system's own words); errno is
    /// ENOENT afterwards when nothing exists at `path`. Logs nothing. Any thread.
    static bool readFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& error);

    /// Sets the folder the game may write to; it is created (with its parents) when missing.
    void setWritablePath(const std::string& dir);
    /// The writable folder, always ending in '/'. Until set, "$XDG_DATA_HOME/critterpop/" (or
    /// "~/.local/share/critterpop/"), created on first call.
    std::string getWritablePath() const;

    /// Saves `content` as `path` atomically, for every file the game keeps: the bytes go to a temporary file
    /// "<path>.tmpXXXXXX" beside it; every write, the fsync and the close are checked; only then is it renamed
    /// over `path` and the folder synced. A crash at any moment leaves the old or the new file, never a mix. On
    /// any error the old file stays, the temporary one is removed and a log line names the file and the step;
    /// the result is false. Main thread only.
    bool writeStringToFile(const std::string& content, const std::string& path) const;
    /// Same as `writeStringToFile` for bytes.
    bool writeDataToFile(const std::vector<std::uint8_t>& data, const std::string& path) const;
    /// Removes the temporary files that saves killed half-way left in `folder` (names ending in ".tmpXXXXXX"
    /// or ".tmp"), each with a log line. Call at start, before anything saves. Returns how many went.
    int removeStaleTemporaryFiles(const std::string& folder) const;
    /// Removes the file at `path`; false when it could not be removed (a missing file is no error).
    bool removeFile(const std::string& path) const;
    /// Creates the folder `path` with its parents; true when it exists afterwards.
    bool createDirectory(const std::string& path) const;
    /// Renames `from` to `to` (same file system), replacing `to`.
    bool renameFile(const std::string& from, const std::string& to) const;

    /// The folder part of `path` with its trailing '/', or "" when it has none.
    static std::string directoryOf(const std::string& path);
    /// True when `path` starts at the file-system root.
    static bool isAbsolutePath(const std::string& path);

private:
    FileUtils() = default;
    std::string resolve(const std::string& name) const;

    std::string m_packageRoot;
    std::vector<std::string> m_searchPaths;
    mutable std::string m_writablePath;
};

} // namespace engine
