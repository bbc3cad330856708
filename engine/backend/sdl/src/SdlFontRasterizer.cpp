/*
 * Lays text out into lines with SDL_ttf and paints them as white glyphs into an RGBA buffer that
 * becomes a texture. Both measure and rasterize go through layout, which picks the font, splits
 * the text at newlines, wraps it when the request has a width and records each line's pixel width,
 * so the measured size and the texture size agree. Lines are wrapped as code points and turned
 * back into UTF-8 for SDL_ttf, so a cut never lands inside a character.
 */
#include "engine/sdl/SdlFontRasterizer.h"

#include "SystemFonts.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Compares backwards from both ends, ignoring case, so "Title.TTF" matches ".ttf".
bool hasSuffix(const std::string& s, const char* suffix) {
    std::string end(suffix);
    if (s.size() < end.size()) return false;
    return std::equal(end.rbegin(), end.rend(), s.rbegin(),
                      [](char a, char b) { return std::tolower((unsigned char)a) == std::tolower((unsigned char)b); });
}

/// Ideographs and kana break anywhere; everything else only at spaces.
bool breaksAnywhere(std::uint32_t cp) {
    return cp >= 0x2E80;
}

// Encodes the half-open range from..to as UTF-8, one to four bytes per code point: 0x4E2D becomes
// E4 B8 AD.
std::string encode(const std::vector<std::uint32_t>& cps, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i) {
        std::uint32_t c = cps[i];
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

int textWidth(TTF_Font* font, const std::string& utf8) {
    if (utf8.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

} // namespace

// The result of one layout pass, in pixels. widths runs parallel to lines, and width and height
// are the final box, which may differ from what the text itself takes up.
struct SdlFontRasterizer::Layout {
    TTF_Font* font = nullptr;
    std::vector<std::string> lines;
    std::vector<int> widths;
    int lineSkip = 0;
    int width = 0;
    int height = 0;
};

SdlFontRasterizer::SdlFontRasterizer() : m_fonts(std::make_unique<SystemFonts>()) {}

SdlFontRasterizer::~SdlFontRasterizer() = default;

TTF_Font* SdlFontRasterizer::fontFor(const FontRequest& request) {
    // Rounded to whole pixels and kept at 1 or more, so a zero or negative size still asks for a
    // usable font.
    int pixelSize = std::max(1, int(std::lround(request.fontSize)));
    const std::string& name = request.fontName;
    if (hasSuffix(name, ".ttf") || hasSuffix(name, ".ttc") || hasSuffix(name, ".otf")) {
        std::string path = FileUtils::getInstance()->findFullPath(name);
        if (!path.empty()) {
            TTF_Font* font = m_fonts->openFile(path, pixelSize);
            if (font) return font;
        } else {
            log("SdlFontRasterizer: font file \"%s\" not found, using a system font", name.c_str());
        }
        // Reached both when the file is not found and when it was found but could not be opened.
        return m_fonts->fontFor("sans-serif", pixelSize, request.text);
    }
    return m_fonts->fontFor(name, pixelSize, request.text);
}

bool SdlFontRasterizer::layout(const FontRequest& request, Layout& out) {
    out.font = fontFor(request);
    if (!out.font) return false;
    out.lineSkip = TTF_FontLineSkip(out.font);
    const int wrapWidth = request.dimensions.width > 0.f ? int(std::floor(request.dimensions.width)) : 0;

    std::vector<std::uint32_t> cps = decodeUtf8(request.text);
    std::size_t start = 0;
    // Runs one step past the last code point so that the end of the text closes the final
    // paragraph like a newline does; "a\n" therefore gives two lines, the second empty.
    for (std::size_t i = 0; i <= cps.size(); ++i) {
        if (i < cps.size() && cps[i] != '\n') continue;
        std::size_t end = i;
        if (end > start && cps[end - 1] == '\r') --end;
        if (wrapWidth <= 0) {
            out.lines.push_back(encode(cps, start, end));
        } else {
            // Greedy wrapping: the longest run that fits, broken after a space or before an ideograph; a word
            // wider than the box is cut where it overflows.
            std::size_t lineStart = start;
            while (lineStart < end) {
                std::size_t lastBreak = lineStart, pos = lineStart;
                std::size_t fitEnd = lineStart;
                while (pos < end) {
                    std::string candidate = encode(cps, lineStart, pos + 1);
                    // The first code point of a line is accepted even when it is too wide, so
                    // every pass consumes something and the loop ends in a very narrow box.
                    if (textWidth(out.font, candidate) > wrapWidth && pos > lineStart) break;
                    fitEnd = pos + 1;
                    if (cps[pos] == ' ' || breaksAnywhere(cps[pos]) || (pos + 1 < end && breaksAnywhere(cps[pos + 1])))
                        lastBreak = pos + 1;
                    ++pos;
                }
                // With room for "ab c" in "ab cd", fitEnd is 4 and lastBreak is 3, so the cut is
                // at 3: the line shows "ab" without its space and the next one starts at "c".
                std::size_t cut = fitEnd >= end ? end : (lastBreak > lineStart ? lastBreak : fitEnd);
                std::size_t shown = cut;
                while (shown > lineStart && cps[shown - 1] == ' ') --shown;
                out.lines.push_back(encode(cps, lineStart, shown));
                lineStart = cut;
                while (lineStart < end && cps[lineStart] == ' ') ++lineStart;
            }
            // The wrapping loop does not run for an empty paragraph, so its blank line is added
            // here.
            if (start == end) out.lines.push_back(std::string());
        }
        start = i + 1;
    }
    if (out.lines.empty()) out.lines.push_back(std::string());
    for (const std::string& line : out.lines) {
        int w = textWidth(out.font, line);
        out.widths.push_back(w);
        out.width = std::max(out.width, w);
    }
    out.height = out.lineSkip * int(out.lines.size());
    // The requested width replaces the measured one, giving alignment the full box to work in.
    if (wrapWidth > 0) out.width = wrapWidth;
    // A requested height counts only together with a width; otherwise the height follows from the
    // number of lines.
    if (request.dimensions.height > 0.f && request.dimensions.width > 0.f)
        out.height = int(std::floor(request.dimensions.height));
    return true;
}

Size SdlFontRasterizer::measure(const FontRequest& request) {
    Layout l;
    if (!layout(request, l)) return NullFontRasterizer().measure(request);
    return Size(float(l.width), float(l.height));
}

Texture2D* SdlFontRasterizer::rasterize(const FontRequest& request) {
    Layout l;
    if (!layout(request, l) || l.width <= 0 || l.height <= 0) return nullptr;
    std::vector<std::uint8_t> rgba(std::size_t(l.width) * std::size_t(l.height) * 4, 0);
    // The height of the text itself, which can exceed the box: 60 pixels of lines centred in 40
    // give y0 = -10, and the row check below drops what sticks out.
    int blockHeight = l.lineSkip * int(l.lines.size());
    int y0 = 0;
    if (request.vAlignment == TextVAlignment::Center) y0 = (l.height - blockHeight) / 2;
    else if (request.vAlignment == TextVAlignment::Bottom) y0 = l.height - blockHeight;
    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t n = 0; n < l.lines.size(); ++n) {
        if (l.lines[n].empty()) continue;
        int x0 = 0;
        if (request.hAlignment == TextHAlignment::Center) x0 = (l.width - l.widths[n]) / 2;
        else if (request.hAlignment == TextHAlignment::Right) x0 = l.width - l.widths[n];
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(l.font, l.lines[n].c_str(), white);
        if (!rendered) continue;
        // Converted so that the bytes lie in R, G, B, A order on every platform, which makes s[3]
        // the alpha.
        SDL_Surface* line = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (!line) continue;
        int top = y0 + int(n) * l.lineSkip;
        for (int y = 0; y < line->h; ++y) {
            int ty = top + y;
            if (ty < 0 || ty >= l.height) continue;
            // Rows are stepped by pitch, since a surface row may be padded beyond its visible
            // pixels.
            const auto* src = static_cast<const std::uint8_t*>(line->pixels) + std::size_t(y) * std::size_t(line->pitch);
            for (int x = 0; x < line->w; ++x) {
                int tx = x0 + x;
                if (tx < 0 || tx >= l.width) continue;
                std::uint8_t* dst = &rgba[(std::size_t(ty) * std::size_t(l.width) + std::size_t(tx)) * 4];
                const std::uint8_t* s = src + std::size_t(x) * 4;
                // White glyphs: only coverage matters, and lines do not overlap.
                dst[0] = dst[1] = dst[2] = 255;
                dst[3] = std::max(dst[3], s[3]);
            }
        }
        SDL_FreeSurface(line);
    }
    return Texture2D::createWithPixels("label:" + request.text, l.width, l.height, std::move(rgba));
}

} // namespace engine
