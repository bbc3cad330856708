/*
 * Finds a font file for a family name through fontconfig, opens it with SDL_ttf and picks one
 * whose glyphs cover a given text. fontFor drives the rest: it decodes the text, asks match
 * through a cache, gets a handle from open and tests it with covers, moving on to a fallback while
 * the test fails. Three maps carry answers between calls, failures included. The handles belong to
 * the object, so callers borrow them and must not close them.
 */
#include "SystemFonts.h"

#include "engine/Log.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

namespace engine {

std::vector<std::uint32_t> decodeUtf8(const std::string& s) {
    std::vector<std::uint32_t> out;
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many continuation bytes follow, -1 marking a byte that cannot
        // lead. For E2 82 AC, E2 >> 4 is 14, so two follow; the payload grows from 2 to 0x82 to
        // 0x20AC.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        std::uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
        // The last continuation byte must lie inside the string, otherwise the loop below would
        // read past the end.
        bool ok = extra >= 0 && i + std::size_t(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + std::size_t(k)]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so decoding picks up again at the very next one. A text
            // cut off after E2 82 yields two U+FFFD.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += std::size_t(extra) + 1;
    }
    return out;
}

SystemFonts::SystemFonts() {
    m_ready = TTF_Init() == 0;
    if (!m_ready) log("SystemFonts: cannot start SDL_ttf: %s", TTF_GetError());
}

SystemFonts::~SystemFonts() {
    // Fonts have to be closed before TTF_Quit. Null entries are remembered failures and hold
    // nothing to close.
    for (auto& entry : m_fonts)
        if (entry.second) TTF_CloseFont(entry.second);
    if (m_ready) TTF_Quit();
}

bool SystemFonts::match(const std::string& text, std::string& file, int& index) {
    if (!FcInit()) return false;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str()));
    if (!pattern) return false;
    // Both substitutions must run before FcFontMatch, which expects a pattern already completed by
    // the configuration and the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    bool ok = false;
    if (found) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch && path) {
            // The path points into the found pattern, so it is copied before that pattern is
            // destroyed.
            file = reinterpret_cast<const char*>(path);
            // Face 0 stays in place when the pattern carries no index.
            index = 0;
            FcPatternGetInteger(found, FC_INDEX, 0, &index);
            ok = true;
        }
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pattern);
    return ok;
}

TTF_Font* SystemFonts::open(const std::string& file, int index, int pixelSize) {
    // Size is part of the key, so one file at two sizes gives two handles.
    auto key = std::make_tuple(file, index, pixelSize);
    auto it = m_fonts.find(key);
    if (it != m_fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(file.c_str(), pixelSize, index);
    if (!font) log("SystemFonts: cannot open %s: %s", file.c_str(), TTF_GetError());
    m_fonts.emplace(key, font); // a failure is remembered too, so it is logged once
    return font;
}

bool SystemFonts::covers(TTF_Font* font, const std::vector<std::uint32_t>& codepoints) const {
    for (std::uint32_t cp : codepoints) {
        // Line breaks and tabs need no glyph, so a font without them still counts as covering. An
        // empty text is covered by any font.
        if (cp == '\n' || cp == '\r' || cp == '\t') continue;
        if (!TTF_GlyphIsProvided32(font, cp)) return false;
    }
    return true;
}

TTF_Font* SystemFonts::fontFor(const std::string& family, int pixelSize, const std::string& utf8) {
    if (!m_ready) return nullptr;
    std::vector<std::uint32_t> codepoints = decodeUtf8(utf8);
    // Answers from cache or fontconfig. A miss is cached as an empty file name, so fontconfig is
    // asked once per pattern.
    auto lookup = [this](const std::string& pattern, std::string& file, int& index) {
        auto it = m_matches.find(pattern);
        if (it == m_matches.end()) {
            std::pair<std::string, int> answer;
            if (!match(pattern, answer.first, answer.second)) answer.first.clear();
            it = m_matches.emplace(pattern, answer).first;
        }
        file = it->second.first;
        index = it->second.second;
        return !file.empty();
    };

    std::string name = family.empty() ? std::string("sans-serif") : family;
    // fontconfig reads ':' and '-' in a name as syntax.
    std::string escaped;
    // A family "Foo-Bar" becomes "Foo\-Bar"; unescaped, fontconfig would take the part after the
    // dash for a point size.
    for (char ch : name) {
        if (ch == ':' || ch == '-' || ch == '\\' || ch == ',') escaped += '\\';
        escaped += ch;
    }
    std::string file;
    int index = 0;
    TTF_Font* primary = nullptr;
    if (lookup(escaped, file, index)) primary = open(file, index, pixelSize);
    if (primary && covers(primary, codepoints)) return primary;

    // The suffix goes on after escaping, because its colon has to work as syntax.
    std::vector<std::string> fallbacks = {escaped + ":lang=zh-cn", "sans-serif:lang=zh-cn"};
    for (const std::string& pattern : fallbacks) {
        if (!lookup(pattern, file, index)) continue;
        TTF_Font* font = open(file, index, pixelSize);
        if (font && covers(font, codepoints)) return font;
    }
    // Last resort: ask fontconfig for a font holding the characters the family lacks (remembered per text, since
    // labels ask again on every change).
    const std::string lastResortKey = escaped + '\n' + utf8;
    auto known = m_lastResort.find(lastResortKey);
    if (known != m_lastResort.end()) {
        // The key leaves out the size, so the remembered file goes through open again for this
        // one. An empty name means no covering font was found, and the family's own font is
        // returned.
        TTF_Font* font = known->second.first.empty() ? nullptr : open(known->second.first, known->second.second, pixelSize);
        return font ? font : primary;
    }
    // A miss is stored first and replaced only on success, so every failing path below leaves it
    // remembered.
    m_lastResort[lastResortKey] = std::make_pair(std::string(), 0);
    if (FcInit()) {
        FcCharSet* set = FcCharSetCreate();
        // Only characters the primary font lacks are requested, or all of them when there is no
        // primary. Spaces and control characters are left out.
        for (std::uint32_t cp : codepoints)
            if (cp > 0x20 && (!primary || !TTF_GlyphIsProvided32(primary, cp))) FcCharSetAddChar(set, cp);
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(escaped.c_str()));
        if (pattern) {
            FcPatternAddCharSet(pattern, FC_CHARSET, set);
            FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute(pattern);
            FcResult result = FcResultNoMatch;
            FcPattern* found = FcFontMatch(nullptr, pattern, &result);
            if (found) {
                FcChar8* path = nullptr;
                if (FcPatternGetString(found, FC_FILE, 0, &path) == FcResultMatch && path) {
                    int idx = 0;
                    FcPatternGetInteger(found, FC_INDEX, 0, &idx);
                    TTF_Font* font = open(reinterpret_cast<const char*>(path), idx, pixelSize);
                    // fontconfig returns its closest match, which may still lack characters, so
                    // the font is tested against the whole text.
                    if (font && covers(font, codepoints)) {
                        m_lastResort[lastResortKey] = std::make_pair(std::string(reinterpret_cast<const char*>(path)), idx);
                        FcPatternDestroy(found);
                        FcPatternDestroy(pattern);
                        FcCharSetDestroy(set);
                        return font;
                    }
                }
                FcPatternDestroy(found);
            }
            FcPatternDestroy(pattern);
        }
        FcCharSetDestroy(set);
    }
    if (!primary) log("SystemFonts: no font found for family \"%s\"", family.c_str());
    return primary;
}

} // namespace engine

// fontconfig 2.14 loses a few small blocks while it parses its configuration files, once per process, before
// any of our calls return. The leak checker of sanitizer builds is told to ignore them; our own font handles are
// closed in ~SystemFonts.
extern "C" const char* __lsan_default_suppressions() {
    // The leak checker finds this hook by its unmangled name, hence the C linkage.
    return "leak:libfontconfig.so\n";
}
