#pragma once

#include <cstddef>
#include <string>

namespace engine {

/// The text of one XML file, checked and laid out so TinyXML can parse it safely. Every XML reader of the engine
/// and the game reads its file through one of these and hands `text()` to `TiXmlDocument::Parse`.
///
/// TinyXML 2.6 trusts its input in ways a damaged file breaks: it steps over a UTF-8 sequence by the length its
/// first byte announces without looking for the end of the text, and it parses nested elements by recursion, one
/// stack frame per level. So a source is refused when it is no regular file of at most `kMaxSize` bytes, when a
/// multi-byte sequence in it is cut short, or when TinyXML would nest its elements more than `kMaxDepth` deep.
/// Line ends are normalised to "\n" as TinyXML's own file loader does.
class XmlSource {
public:
    /// Far more than any file of the game (the largest sprite sheet description is some 50 KB).
    static constexpr std::size_t kMaxSize = 1u << 20;
    /// Far deeper than any file of the game nests (property lists go five deep, the other files four).
    static constexpr int kMaxDepth = 64;

    /// Reads the file at `path` (a full path, no search). False when it is missing or refused; `error()` then
    /// says why. Logs nothing: the caller says what it goes on with.
    bool loadFile(const std::string& path);
    /// Takes XML that is already in memory, with the same checks.
    bool loadText(const std::string& text);

    /// The accepted text, followed by enough NUL bytes that TinyXML never reads past its buffer. Empty until a
    /// load succeeded.
    const char* text() const { return m_text.c_str(); }
    /// The deepest element nesting TinyXML will meet in the accepted text.
    int depth() const { return m_depth; }
    /// Why the last load failed ("is a directory", "nested too deeply (more than 64 elements) at line 3"); empty
    /// after a success.
    const std::string& error() const { return m_error; }
    /// True when the last `loadFile` failed because nothing exists at the path (a first run, not damage).
    bool isMissing() const { return m_missing; }

private:
    bool accept(std::string text);
    bool refuse(const std::string& reason);

    std::string m_text;
    std::string m_error;
    int m_depth = 0;
    bool m_missing = false;
};

} // namespace engine
