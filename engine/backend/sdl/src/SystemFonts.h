#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

/// System fonts by family name through fontconfig, opened with SDL_ttf and kept open. Main thread only.
class SystemFonts {
public:
    SystemFonts();
    ~SystemFonts();
    SystemFonts(const SystemFonts&) = delete;
    SystemFonts& operator=(const SystemFonts&) = delete;

    /// False when SDL_ttf could not start (then nothing renders).
    bool isReady() const { return m_ready; }

    /// A font of `family` at `pixelSize` that has a glyph for every character of `utf8`: the family itself, then
    /// the family for Simplified Chinese (fontconfig answers Latin fonts to plain "zh"), then whatever fontconfig
    /// finds covering the missing characters. The family's own font when nothing covers them all; null when no
    /// font at all can be opened.
    TTF_Font* fontFor(const std::string& family, int pixelSize, const std::string& utf8);

    /// The font file at `path` (face 0) at `pixelSize`, or null with a log line.
    TTF_Font* openFile(const std::string& path, int pixelSize) { return m_ready ? open(path, 0, pixelSize) : nullptr; }

    /// The file and face index fontconfig gives for a pattern such as "Arial" or "Arial:lang=zh-cn"; false when
    /// it finds nothing.
    static bool match(const std::string& pattern, std::string& file, int& index);

private:
    TTF_Font* open(const std::string& file, int index, int pixelSize);
    bool covers(TTF_Font* font, const std::vector<std::uint32_t>& codepoints) const;

    bool m_ready = false;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> m_fonts;
    std::map<std::string, std::pair<std::string, int>> m_matches;    // fontconfig answers by pattern
    std::map<std::string, std::pair<std::string, int>> m_lastResort; // family + text: the covering font, or none
};

/// The code points of UTF-8 text; malformed bytes become U+FFFD.
std::vector<std::uint32_t> decodeUtf8(const std::string& utf8);

} // namespace engine
