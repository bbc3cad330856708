#pragma once

#include "engine/FontRasterizer.h"

#include <memory>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class SystemFonts;

/// Draws system-font labels with SDL_ttf. Families are found through fontconfig ("Arial" gives the system's
/// Arial or its stand-in); text the family cannot show (Chinese, for one) is drawn with a font that covers it.
/// A `fontName` ending in ".ttf", ".ttc" or ".otf" is a font file of the package. Main thread only.
class SdlFontRasterizer : public FontRasterizer {
public:
    /// Starts SDL_ttf and the system font lookup; logs and draws nothing when SDL_ttf cannot start.
    SdlFontRasterizer();
    ~SdlFontRasterizer() override;
    SdlFontRasterizer(const SdlFontRasterizer&) = delete;
    SdlFontRasterizer& operator=(const SdlFontRasterizer&) = delete;

    /// Falls back to the null rasterizer's estimate when no font can lay the text out.
    Size measure(const FontRequest& request) override;
    /// A new autoreleased texture sized as `measure` says; null when nothing can be drawn.
    Texture2D* rasterize(const FontRequest& request) override;

private:
    struct Layout;
    TTF_Font* fontFor(const FontRequest& request);
    bool layout(const FontRequest& request, Layout& out);

    std::unique_ptr<SystemFonts> m_fonts;
};

} // namespace engine
