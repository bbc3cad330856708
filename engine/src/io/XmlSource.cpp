#include "engine/XmlSource.h"

#include "engine/FileUtils.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace engine {

namespace {

// TinyXML reads up to three bytes past a multi-byte lead before it looks for the end of the text; the text's own
// NUL and these keep every such read inside the buffer.
constexpr std::size_t kPadding = 3;

// The length TinyXML gives a UTF-8 sequence by its first byte (its table says 1 for every other byte).
int sequenceLength(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) {
        return 2;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        return 4;
    }
    return 1;
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// TinyXML skips these three sequences as blanks in UTF-8 documents and reads them as text in others.
bool isByteOrderMark(const unsigned char* p, std::size_t left) {
    return left >= 3 && p[0] == 0xEF &&
           ((p[1] == 0xBB && p[2] == 0xBF) || (p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF)));
}

int lineAt(const std::string& text, std::size_t offset) {
    return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(offset), '\n'));
}

// Where the encoding TinyXML picks would change how it reads the text: a multi-byte sequence cut short (TinyXML
// steps over the bytes that follow, markup or not) or a byte-order mark after the start. "" when there is none.
std::string encodingTrouble(const std::string& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        const int length = sequenceLength(bytes[i]);
        if (length == 1) {
            continue;
        }
        for (int k = 1; k < length; ++k) {
            if (i + std::size_t(k) >= size || !isContinuation(bytes[i + std::size_t(k)])) {
                return "a UTF-8 sequence is cut short at line " + std::to_string(lineAt(text, i));
            }
        }
        if (i > 0 && isByteOrderMark(bytes + i, size - i)) {
            return "a byte-order mark inside the text at line " + std::to_string(lineAt(text, i));
        }
        i += std::size_t(length - 1);
    }
    return std::string();
}

// TinyXML's blanks and name characters (any byte from 127 up counts as a letter).
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isNameStart(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 127;
}
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':'; }
bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Walks XML the way TinyXML 2.6 parses it and finds the deepest element nesting its recursion will reach. The walk
// only has to follow TinyXML where TinyXML succeeds: where TinyXML meets an error it stops parsing, so whatever
// the walk makes of the rest can only add to the depth it finds.
class NestingWalk {
public:
    NestingWalk(const char* begin, const char* end) : m_begin(begin), m_p(begin), m_end(end) {}

    // The deepest nesting, or, once it passes `limit`, `limit` + 1 with the offending element's offset in `at`.
    int run(int limit, std::size_t& at) {
        int depth = 0;
        int deepest = 0;
        while (m_p < m_end) {
            if (*m_p == '&') {
                skipReference();
                continue;
            }
            if (*m_p != '<') {
                ++m_p;
                continue;
            }
            const char next = m_p + 1 < m_end ? m_p[1] : '\0';
            if (next == '?' && startsWith("<?xml", true)) {
                m_p += 5;
                skipDeclaration();
            } else if (next == '!' && startsWith("<!--", false)) {
                m_p += 4;
                skipPast("-->");
            } else if (next == '!' && startsWith("<![CDATA[", false)) {
                m_p += 9;
                skipPast("]]>");
            } else if (next == '/') {
                depth = std::max(depth - 1, 0);
                skipPast(">");
            } else if (isNameStart(next)) {
                if (++depth > limit) {
                    at = std::size_t(m_p - m_begin);
                    return depth;
                }
                deepest = std::max(deepest, depth);
                ++m_p;
                if (skipStartTag()) {
                    --depth;
                }
            } else {
                // "<!DOCTYPE ...>", "<?other ...>" and any other '<': one node read up to the first '>'.
                skipPast(">");
            }
        }
        return deepest;
    }

private:
    bool startsWith(const char* word, bool ignoreCase) const {
        const std::size_t length = std::strlen(word);
        if (std::size_t(m_end - m_p) < length) {
            return false;
        }
        for (std::size_t i = 0; i < length; ++i) {
            char c = m_p[i];
            if (ignoreCase && c >= 'A' && c <= 'Z') {
                c = char(c - 'A' + 'a');
            }
            if (c != word[i]) {
                return false;
            }
        }
        return true;
    }

    void skipPast(const char* marker) {
        const char* found = std::search(m_p, m_end, marker, marker + std::strlen(marker));
        m_p = found == m_end ? m_end : found + std::strlen(marker);
    }

    void skipBlanks() {
        while (m_p < m_end && isBlank(*m_p)) {
            ++m_p;
        }
    }

    void skipName() {
        while (m_p < m_end && isNameChar(*m_p)) {
            ++m_p;
        }
    }

    // At '&' in text or a quoted value. TinyXML reads "&#...;" and "&#x...;" by finding the next ';' and checking
    // the characters back to the last '#' or 'x' only: whatever lies before those goes into the reference unseen.
    void skipReference() {
        if (m_end - m_p > 2 && m_p[1] == '#') {
            const bool hex = m_p[2] == 'x';
            const char* digits = m_p + (hex ? 3 : 2);
            const char* semicolon = digits < m_end ? std::find(digits, m_end, ';') : m_end;
            if (semicolon != m_end) {
                const char* q = semicolon - 1;
                while (*q != (hex ? 'x' : '#') && (hex ? isHexDigit(*q) : (*q >= '0' && *q <= '9'))) {
                    --q;
                }
                if (*q == (hex ? 'x' : '#')) {
                    m_p = semicolon + 1;
                    return;
                }
            }
        }
        ++m_p;
    }

    void skipQuoted() {
        const char quote = *m_p++;
        while (m_p < m_end && *m_p != quote) {
            if (*m_p == '&') {
                skipReference();
            } else {
                ++m_p;
            }
        }
        if (m_p < m_end) {
            ++m_p;
        }
    }

    // One attribute from its name to the end of its value; false where TinyXML gives up on it.
    bool skipAttribute() {
        if (m_p >= m_end || !isNameStart(*m_p)) {
            return false;
        }
        skipName();
        skipBlanks();
        if (m_p >= m_end || *m_p != '=') {
            return false;
        }
        ++m_p;
        skipBlanks();
        if (m_p >= m_end) {
            return false;
        }
        if (*m_p == '\'' || *m_p == '"') {
            skipQuoted();
            return true;
        }
        // TinyXML takes unquoted values too, up to a blank, '/' or '>'.
        while (m_p < m_end && !isBlank(*m_p) && *m_p != '/' && *m_p != '>') {
            if (*m_p == '\'' || *m_p == '"') {
                return false;
            }
            ++m_p;
        }
        return true;
    }

    // After "<": the element's name and attributes up to '>' or "/>"; true for an empty element ("/>").
    bool skipStartTag() {
        skipName();
        for (;;) {
            skipBlanks();
            if (m_p >= m_end) {
                return false;
            }
            if (*m_p == '/') {
                ++m_p;
                if (m_p < m_end && *m_p == '>') {
                    ++m_p;
                    return true;
                }
                return false;
            }
            if (*m_p == '>') {
                ++m_p;
                return false;
            }
            if (!skipAttribute()) {
                return false;
            }
        }
    }

    // After "<?xml": TinyXML reads the values of "version", "encoding" and "standalone" as attributes, quotes and
    // all, steps over any other word, and ends at the first '>' outside those values.
    void skipDeclaration() {
        while (m_p < m_end) {
            if (*m_p == '>') {
                ++m_p;
                return;
            }
            skipBlanks();
            if (startsWith("version", true) || startsWith("encoding", true) || startsWith("standalone", true)) {
                if (!skipAttribute()) {
                    return;
                }
            } else {
                while (m_p < m_end && *m_p != '>' && !isBlank(*m_p)) {
                    ++m_p;
                }
            }
        }
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
};

// "\r\n" and a lone "\r" become "\n", as TinyXML's own file loader has it.
void useUnixLineEnds(std::string& text) {
    std::size_t out = text.find('\r');
    if (out == std::string::npos) {
        return;
    }
    for (std::size_t in = out; in < text.size(); ++in) {
        if (text[in] != '\r') {
            text[out++] = text[in];
        } else {
            text[out++] = '\n';
            if (in + 1 < text.size() && text[in + 1] == '\n') {
                ++in;
            }
        }
    }
    text.resize(out);
}

} // namespace

bool XmlSource::loadFile(const std::string& path) {
    m_missing = false;
    std::string text;
    std::string reason;
    if (!FileUtils::readFile(path, kMaxSize, text, reason)) {
        m_missing = errno == ENOENT;
        return refuse(reason);
    }
    return accept(std::move(text));
}

bool XmlSource::loadText(const std::string& text) {
    m_missing = false;
    if (text.size() > kMaxSize) {
        return refuse("is " + std::to_string(text.size()) + " bytes, more than " + std::to_string(kMaxSize));
    }
    return accept(text);
}

bool XmlSource::accept(std::string text) {
    useUnixLineEnds(text);
    const std::string trouble = encodingTrouble(text);
    if (!trouble.empty()) {
        return refuse(trouble);
    }
    // TinyXML's view of the text ends at its first NUL byte.
    const std::size_t length = std::min(text.size(), std::strlen(text.c_str()));
    std::size_t at = 0;
    const int depth = NestingWalk(text.data(), text.data() + length).run(kMaxDepth, at);
    if (depth > kMaxDepth) {
        return refuse("nested too deeply (more than " + std::to_string(kMaxDepth) + " elements) at line " +
                                std::to_string(lineAt(text, at)));
    }
    m_depth = depth;
    m_error.clear();
    m_text = std::move(text);
    m_text.append(kPadding, '\0');
    return true;
}

bool XmlSource::refuse(const std::string& reason) {
    m_text.clear();
    m_depth = 0;
    m_error = reason;
    return false;
}

} // namespace engine
