#pragma once

#include "engine/Geometry.h"

#include <string>

namespace engine {

class Texture2D;

/// Horizontal placement of the lines of a system-font label inside its box.
enum class TextHAlignment { Left, Center, Right };
/// Vertical placement of the text block inside its box.
enum class TextVAlignment { Top, Center, Bottom };

/// Everything a rasterizer needs to turn a text into pixels.
struct FontRequest {
    std::string text;        ///< UTF-8; '\n' breaks lines
    std::string fontName;    ///< family name ("Arial") or a font file of the package
    float fontSize = 12.f;   ///< points (one point is one texture pixel)
    Size dimensions;         ///< box to wrap and align in; zero means "as large as the text"
    TextHAlignment hAlignment = TextHAlignment::Center;
    TextVAlignment vAlignment = TextVAlignment::Top;
};

/// Turns text into textures for `LabelTTF`. The SDL backend installs one that draws with a TrueType library;
/// without it the null rasterizer estimates sizes and gives textures without pixels.
class FontRasterizer {
public:
    virtual ~FontRasterizer() = default;

    /// The size in points the text will take: the dimensions when both are given, else what the text needs
    /// (a zero dimension height grows to the wrapped text). Must be cheap: labels call it on every change.
    virtual Size measure(const FontRequest& request) = 0;
    /// A new autoreleased texture holding the text in white (the label tints it) on transparent pixels, sized
    /// as `measure` says; null when nothing can be drawn (the label then draws nothing).
    virtual Texture2D* rasterize(const FontRequest& request) = 0;

    /// The rasterizer labels use; never null (the null rasterizer until one is set).
    static FontRasterizer* getCurrent();
    /// Installs `rasterizer` (not owned; it must outlive its use); null puts the null rasterizer back. Main
    /// thread, before labels are made (labels made earlier re-render with it when they next change).
    static void setCurrent(FontRasterizer* rasterizer);
};

/// The headless rasterizer: a character is 0.6 em wide and a line 1.2 em high; textures carry the size and no
/// pixels worth showing (fully transparent).
class NullFontRasterizer : public FontRasterizer {
public:
    /// 0.6 em per character of the longest line (wrapped at a box width), 1.2 em per line.
    Size measure(const FontRequest& request) override;
    /// A transparent texture of the measured size; null for an empty size.
    Texture2D* rasterize(const FontRequest& request) override;
};

/// Number of characters (UTF-8 code points) in `text`.
std::size_t utf8Length(const std::string& text);

} // namespace engine
