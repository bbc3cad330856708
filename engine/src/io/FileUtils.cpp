/*
 * Finds files by name along a list of search paths, reads them whole under a size limit, and saves
 * them so that the target holds either the old content or the new, not a mixture. Lookups go
 * through resolve, which answers with an empty string when nothing is found; writing, removing and
 * renaming take the path as given. A save fills a temporary file beside the target and renames it
 * into place, and removeStaleTemporaryFiles clears what an interrupted save left. The writable
 * folder is worked out and created when first asked for, unless setWritablePath has set it.
 */
#include "engine/FileUtils.h"

#include "engine/Log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

FileUtils* s_instance = nullptr;

// What mkstemp turns into a unique name beside the file being saved.
const char* const kTemporarySuffix = ".tmpXXXXXX";

// stat follows symbolic links, so a link to a regular file counts as one.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) {
        return name;
    }
    if (dir.back() == '/') {
        return dir + name;
    }
    return dir + "/" + name;
}

std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

// Why a file of this kind cannot be read whole, or "" when it can.
std::string refusalFor(const struct stat& st, std::size_t maxBytes) {
    if (S_ISDIR(st.st_mode)) {
        return "is a directory";
    }
    if (!S_ISREG(st.st_mode)) {
        return "is not a regular file";
    }
    // The limit is inclusive: a file of exactly maxBytes passes.
    if (std::uint64_t(st.st_size) > maxBytes) {
        return "is " + std::to_string(st.st_size) + " bytes, more than " + std::to_string(maxBytes);
    }
    return std::string();
}

// write may take fewer bytes than it was given, so the loop goes on from where it stopped: if 4 of
// 10 bytes go out, the next call starts at the fifth with 6 left. On failure errno is left for the
// caller to report.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Makes a rename in `folder` survive a power cut.
bool syncFolder(const std::string& folder) {
    // directoryOf gives an empty folder for a bare file name, which means the current directory.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    // close may overwrite errno, and the caller logs the reason why fsync failed.
    const int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return synced;
}

bool writeAtomically(const char* data, std::size_t size, const std::string& path) {
    if (path.empty()) {
        log("FileUtils: cannot write a file without a name");
        return false;
    }
    // The temporary file sits beside the target, so the rename never crosses file systems.
    std::string tmpl = path + kTemporarySuffix;
    // mkstemp replaces the X characters in place, so it needs a writable buffer with a terminating
    // zero. From then on `name` holds the real temporary name, used by the rename and the unlink.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        log("FileUtils: cannot save \"%s\": no temporary file (%s); the old file is kept", path.c_str(),
            std::strerror(errno));
        return false;
    }
    // Each step is checked: a full disk may show at any of them, even at close.
    const char* failed = nullptr;
    int savedErrno = 0;
    // The data must reach the disk before the rename. Otherwise a power cut could leave the final
    // name pointing at a file whose content never arrived.
    if (!writeAll(fd, data, size)) {
        failed = "write";
    } else if (::fsync(fd) != 0) {
        failed = "fsync";
    }
    if (!failed) {
        // New files get the usual permissions (mkstemp makes them private to the owner).
        ::fchmod(fd, 0644);
    }
    // Kept now because the close below may change errno.
    if (failed) {
        savedErrno = errno;
    }
    // The descriptor is closed even after a failure, but a failed close does not replace the first
    // reason.
    if (::close(fd) != 0 && !failed) {
        failed = "close";
        savedErrno = errno;
    }
    if (!failed && std::rename(name.data(), path.c_str()) != 0) {
        failed = "rename";
        savedErrno = errno;
    }
    if (failed) {
        ::unlink(name.data());
        log("FileUtils: cannot save \"%s\": %s failed (%s); the old file is kept", path.c_str(), failed,
            std::strerror(savedErrno));
        return false;
    }
    if (!syncFolder(FileUtils::directoryOf(path))) {
        // The new file is in place but its name may not outlive a power cut: report it as not saved.
        log("FileUtils: \"%s\" written, but its folder could not be synced (%s)", path.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

// True for the name of a temporary file a save left behind: "<name>.tmpXXXXXX", or the older "<name>.tmp".
bool isTemporaryName(const std::string& name) {
    const std::string suffix = kTemporarySuffix;
    const std::size_t stem = suffix.size() - 6; // ".tmp" before the six random characters
    const std::size_t at = name.rfind(suffix.substr(0, stem));
    if (at == std::string::npos || at == 0) {
        return false;
    }
    const std::string rest = name.substr(at + stem);
    if (rest.empty()) {
        return true;
    }
    return rest.size() == 6 &&
           std::all_of(rest.begin(), rest.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

} // namespace

FileUtils* FileUtils::getInstance() {
    if (!s_instance) {
        s_instance = new FileUtils();
    }
    return s_instance;
}

void FileUtils::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void FileUtils::setPackageRoot(const std::string& dir) { m_packageRoot = dir; }

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) { m_searchPaths = paths; }

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front) {
        m_searchPaths.insert(m_searchPaths.begin(), path);
    } else {
        m_searchPaths.push_back(path);
    }
}

bool FileUtils::isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

// Keeps the slash, so a file name can be appended directly: "data/a.png" gives "data/", and
// "a.png" gives an empty string.
std::string FileUtils::directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// An absolute name is checked as it stands. A relative one is tried against the working directory,
// then each search path in order, then the package root. The first hit wins, so a path added at
// the front overrides the later ones.
std::string FileUtils::resolve(const std::string& name) const {
    if (name.empty()) {
        return std::string();
    }
    if (isAbsolutePath(name)) {
        return isRegularFile(name) ? name : std::string();
    }
    if (isRegularFile(name)) {
        return name;
    }
    for (const std::string& searchPath : m_searchPaths) {
        // A relative search path lies under the package root: root "/app", path "img" and name
        // "a.png" give "/app/img/a.png".
        const std::string base = isAbsolutePath(searchPath) ? searchPath : joinPath(m_packageRoot, searchPath);
        const std::string candidate = joinPath(base, name);
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    if (!m_packageRoot.empty()) {
        const std::string candidate = joinPath(m_packageRoot, name);
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    return std::string();
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    std::string path = resolve(name);
    if (path.empty()) {
        log("FileUtils: \"%s\" not found", name.c_str());
    }
    return path;
}

// Logs nothing when the file is missing, unlike fullPathForFilename, so callers can report it in
// their own words.
std::string FileUtils::findFullPath(const std::string& name) const { return resolve(name); }

bool FileUtils::isFileExist(const std::string& name) const { return !resolve(name).empty(); }

bool FileUtils::isDirectoryExist(const std::string& path) const {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A missing file, an unreadable one and an empty one all give an empty string; only the first two
// are logged.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    std::string content;
    std::string error;
    if (!path.empty() && !readFile(path, kMaxReadSize, content, error)) {
        log("FileUtils: cannot read \"%s\": %s", path.c_str(), error.c_str());
    }
    return content;
}

// On success `out` holds the whole file and `error` is empty. On failure `out` is empty and
// `error` says why, so no caller sees half a file.
bool FileUtils::readFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& error) {
    out.clear();
    // Cleared so that a refusal for kind or size is not mistaken for an older system error.
    errno = 0;
    // Looked at before opening: opening a device can have effects of its own.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        const int cause = errno;
        error = std::strerror(cause);
        errno = cause; // callers tell a missing file from a broken one by it
        return false;
    }
    error = refusalFor(st, maxBytes);
    if (!error.empty()) {
        return false;
    }
    // Without O_NONBLOCK, a FIFO put there since the look would keep the open waiting for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Checked again on the open descriptor, because the path may have come to name another file
    // since the first look.
    error = ::fstat(fd, &st) == 0 ? refusalFor(st, maxBytes) : std::string(std::strerror(errno));
    if (!error.empty()) {
        ::close(fd);
        return false;
    }
    // The size is checked again while reading: the file may grow after the look.
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = std::strerror(errno);
            break;
        }
        if (got == 0) {
            break;
        }
        // Tested before appending, so `out` does not grow beyond maxBytes.
        if (out.size() + std::size_t(got) > maxBytes) {
            error = "grew past " + std::to_string(maxBytes) + " bytes while being read";
            break;
        }
        out.append(buffer, std::size_t(got));
    }
    ::close(fd);
    if (!error.empty()) {
        out.clear();
        return false;
    }
    return true;
}

// Zero bytes survive the detour through a string, which carries its own length.
std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    const std::string text = getStringFromFile(name);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The path is kept even if the folder cannot be created; that is only logged. An empty `dir` makes
// the next getWritablePath work out the default again.
void FileUtils::setWritablePath(const std::string& dir) {
    m_writablePath = withTrailingSlash(dir);
    if (!m_writablePath.empty() && !createDirectory(m_writablePath)) {
        log("FileUtils: cannot create the writable folder \"%s\"", m_writablePath.c_str());
    }
}

std::string FileUtils::getWritablePath() const {
    // The result is remembered, so the environment is read just once while the path stays set.
    // XDG_DATA_HOME counts only when it is absolute. Without it, a HOME of "/home/me" puts the
    // folder under "/home/me/.local/share", and without either it goes in the current directory.
    if (m_writablePath.empty()) {
        std::string base;
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg == '/') {
            base = xdg;
        } else if (home && *home) {
            base = joinPath(home, ".local/share");
        } else {
            base = ".";
        }
        m_writablePath = joinPath(base, "critterpop/");
        if (!createDirectory(m_writablePath)) {
            log("FileUtils: cannot create the writable folder \"%s\"", m_writablePath.c_str());
        }
    }
    return m_writablePath;
}

bool FileUtils::writeStringToFile(const std::string& content, const std::string& path) const {
    return writeAtomically(content.data(), content.size(), path);
}

bool FileUtils::writeDataToFile(const std::vector<std::uint8_t>& data, const std::string& path) const {
    return writeAtomically(reinterpret_cast<const char*>(data.data()), data.size(), path);
}

bool FileUtils::removeFile(const std::string& path) const {
    // A file that is already gone counts as removed, so calling this twice is fine.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) {
        return true;
    }
    log("FileUtils: cannot remove \"%s\": %s", path.c_str(), std::strerror(errno));
    return false;
}

// Call this when no save is running in `folder`: the temporary file of a save in progress has the
// same kind of name and would be removed as well.
int FileUtils::removeStaleTemporaryFiles(const std::string& folder) const {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        return 0;
    }
    // Names are collected first and removed after the walk, so the folder does not change while it
    // is being read.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(dir)) {
        if (isTemporaryName(entry->d_name)) {
            stale.push_back(entry->d_name);
        }
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& name : stale) {
        const std::string path = joinPath(folder, name);
        // A folder or device that happens to have such a name is left alone.
        if (isRegularFile(path) && removeFile(path)) {
            log("FileUtils: removed \"%s\", left by a save that did not finish", path.c_str());
            ++removed;
        }
    }
    return removed;
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) {
        return false;
    }
    // Create each missing parent in turn, like `mkdir -p`.
    std::string partial;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 skips a leading slash, so the root itself is not attempted.
        // "/a/b/" is handled as "/a", "/a/b" and then the whole path, which exists by then.
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty() || isDirectoryExist(partial)) {
            continue;
        }
        // EEXIST is tolerated because another process may have made the folder since the check. If
        // something other than a folder has that name, the last check still returns false.
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return isDirectoryExist(path);
}

// An existing file at `to` is replaced. The rename fails if the two paths are on different file
// systems.
bool FileUtils::renameFile(const std::string& from, const std::string& to) const {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        log("FileUtils: cannot rename \"%s\" to \"%s\": %s", from.c_str(), to.c_str(), std::strerror(errno));
        return false;
    }
    return true;
}

} // namespace engine
