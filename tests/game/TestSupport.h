#pragma once

#include "engine/FileUtils.h"
#include "engine/UserDefault.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace gametest {

// A private writable folder and package root for one test; both are removed afterwards.
class TempFolders {
public:
    TempFolders()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "critterpop_game_XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        m_root = made ? made : "";
        m_writable = m_root + "/data/";
        m_package = m_root + "/package/";
        std::filesystem::create_directories(m_writable);
        std::filesystem::create_directories(m_package);
        engine::UserDefault::destroyInstance();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setWritablePath(m_writable);
        files->setPackageRoot(m_package);
        files->setSearchPaths({});
    }
    ~TempFolders()
    {
        engine::UserDefault::destroyInstance();
        std::error_code ec;
        if (!m_root.empty()) std::filesystem::remove_all(m_root, ec);
    }
    TempFolders(const TempFolders&) = delete;
    TempFolders& operator=(const TempFolders&) = delete;

    const std::string& writable() const { return m_writable; }
    const std::string& package() const { return m_package; }

    // Writes `content` to `relative` under the package root, making its folders.
    void writePackageFile(const std::string& relative, const std::string& content) const
    {
        writeFile(m_package + relative, content);
    }
    void writeWritableFile(const std::string& name, const std::string& content) const
    {
        writeFile(m_writable + name, content);
    }

    static void writeFile(const std::string& path, const std::string& content)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary);
        out << content;
    }

private:
    std::string m_root;
    std::string m_writable;
    std::string m_package;
};

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the sqlite3 command-line tool on the database file `db` and returns what it prints, so a test reads what
// is really on disk.
inline std::string sqliteCli(const std::string& db, const std::string& sql)
{
    const std::string command = "sqlite3 '" + db + "' \"" + sql + "\" 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "<no sqlite3>";
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe)) out += buffer;
    pclose(pipe);
    return out;
}

// The inventory row of "UserData.db" in the writable folder of `folders`, as the sqlite3 tool prints it.
inline std::string storedInventory(const TempFolders& folders)
{
    return sqliteCli(folders.writable() + "UserData.db", "SELECT * FROM T_UserData");
}

inline std::string base64Encode(const std::string& bytes)
{
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (unsigned(uint8_t(bytes[i])) << 16) | (unsigned(uint8_t(bytes[i + 1])) << 8) |
                           unsigned(uint8_t(bytes[i + 2]));
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        const unsigned v = unsigned(uint8_t(bytes[i])) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const unsigned v = (unsigned(uint8_t(bytes[i])) << 16) | (unsigned(uint8_t(bytes[i + 1])) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// A level XML in the shipped shape from (row, col, flags...) entries.
struct Node {
    int row;
    int col;
    std::vector<int> flags;
};

inline std::string levelXml(int minCol, int maxCol, const std::vector<Node>& nodes)
{
    std::ostringstream s;
    s << "<?xml version=\"1.0\"?>\n<Level>\n  <MinCol>" << minCol << "</MinCol>\n  <MaxCol>" << maxCol
      << "</MaxCol>\n";
    for (const Node& n : nodes) {
        s << "  <SpriteNode><Row>" << n.row << "</Row><Col>" << n.col << "</Col><Flags>";
        for (int f : n.flags) s << "<Flag>" << f << "</Flag>";
        s << "</Flags></SpriteNode>\n";
    }
    s << "</Level>\n";
    return s.str();
}

// The package folder of the build when it holds `probe`, else empty.
inline std::string packageDir(const std::string& probe = "LevelData/Forest/Forest_1.xml")
{
    const char* dir = std::getenv("CRITTERPOP_PACKAGE");
#ifdef GAME_TEST_PACKAGE
    // CTest may drop all but the first variable of the environment list; the build's own package is the same.
    if (!dir || !*dir) dir = GAME_TEST_PACKAGE;
#endif
    if (!dir || !*dir) return "";
    if (!std::filesystem::exists(std::string(dir) + "/" + probe)) return "";
    return dir;
}

// True when the package also holds the generated art.
inline bool packageHasArt() { return !packageDir("game/game.plist").empty(); }

} // namespace gametest
