#pragma once

// Turns a list of drawn frames into one texture and its format 2 sheet plist: transparent borders are cut,
// frames are placed by max-rects (turned 90 degrees clockwise when that fits better) with a gap between them.

#include "Canvas.h"

#include <functional>
#include <string>
#include <vector>

namespace art {

using Painter = std::function<void(cairo_t* cr, int w, int h)>;

struct FrameDef {
    std::string name;
    int w = 0, h = 0;
    Painter paint;
};

/// One frame after packing: where its trimmed pixels live in the texture.
struct Placement {
    std::string name;
    int x = 0, y = 0;         // top-left in the texture
    int w = 0, h = 0;         // trimmed size, upright
    bool rotated = false;     // stored turned 90 degrees clockwise (occupies h x w)
    int trimX = 0, trimY = 0; // top-left of the kept pixels in the source picture
    int srcW = 0, srcH = 0;   // untrimmed size
};

struct PackedSheet {
    Image texture;
    std::vector<Placement> frames; // in name order
};

/// The smallest box holding every pixel with alpha; a 1 x 1 box in the middle for an empty picture.
void trimBox(const Image& img, int& x, int& y, int& w, int& h);

/// A rectangle to pack (already including nothing but its own size; the gap is added inside).
struct PackRect {
    int w = 0, h = 0;
    int x = -1, y = -1;
    bool rotated = false;
};

/// Places the rectangles into a bin of binW x binH with `gap` free pixels between neighbours. False when they
/// do not all fit. Deterministic: the same input gives the same placement.
bool maxRectsPack(std::vector<PackRect>& rects, int binW, int binH, int gap);

/// Packs the pictures (already drawn) into the smallest texture up to maxSize that holds them. Throws when
/// they do not fit.
PackedSheet packSheet(const std::vector<std::string>& names, const std::vector<Image>& images, int maxSize = 2048,
                      int gap = 2);

/// The format 2 plist text of a packed sheet.
std::string sheetPlist(const PackedSheet& sheet, const std::string& textureFileName);

/// The full, untrimmed picture of one frame read back out of the texture.
Image extractFrame(const PackedSheet& sheet, const Placement& p);

/// Draws a frame definition into a picture of its size.
Image render(const FrameDef& f);

} // namespace art
