#pragma once

// Drawing helpers shared by every picture of the package: colours, soft outlined shapes, gradients, glossy
// highlights and outlined text in the game's rounded bold face.

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace art {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

/// 0xRRGGBB to a colour.
Rgb hex(std::uint32_t rgb);
/// Mixes towards white (f > 0) or black (f < 0); |f| in 0..1.
Rgb shade(const Rgb& c, double f);
Rgb mix(const Rgb& a, const Rgb& b, double t);
/// The outline colour used for a fill: a deep, slightly saturated version of it.
Rgb outlineOf(const Rgb& c);

void setColor(cairo_t* cr, const Rgb& c, double a = 1.0);

/// A premultiplied ARGB32 picture as cairo stores it, rows top-down.
struct Image {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px;
    std::uint32_t at(int x, int y) const { return px[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
    std::uint32_t& at(int x, int y) { return px[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
};

/// A cairo context over a fresh transparent surface; `finish` turns it into an Image and frees both.
struct Surface {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    Surface(int w, int h);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    Image finish();
};

/// Drops this thread's font map; call before a drawing thread ends.
void releaseThreadFonts();
/// Frees the font caches of Pango, cairo and fontconfig; call once at exit, after every other thread ended.
void releaseFonts();

/// Writes an image as PNG (no time stamp or text chunks). Throws on failure.
void writePng(const Image& img, const std::string& path);
/// Reads a PNG written by writePng (or any RGBA PNG cairo can load).
Image readPng(const std::string& path);

// ---- paths -----------------------------------------------------------------------------------------------
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void star(cairo_t* cr, double cx, double cy, double rOuter, double rInner, int points, double rotation);

// ---- fills -----------------------------------------------------------------------------------------------
/// Fills the current path with a vertical gradient from `top` to `bottom` between y0 and y1 (keeps the path).
void fillVertical(cairo_t* cr, const Rgb& top, const Rgb& bottom, double y0, double y1, double alpha = 1.0);
/// Fills the current path with a radial gradient lit from (lx, ly) (keeps the path).
void fillRadial(cairo_t* cr, const Rgb& light, const Rgb& dark, double lx, double ly, double cx, double cy,
                double r, double alpha = 1.0);
/// Strokes the current path with the soft outline (round joins) and clears it.
void outline(cairo_t* cr, const Rgb& c, double width, double alpha = 1.0);
/// A soft white gloss ellipse.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.75);
/// A drop shadow ellipse.
void shadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha = 0.25);
/// A small four-point sparkle.
void sparkle(cairo_t* cr, double cx, double cy, double r, double alpha = 1.0);

// ---- text ------------------------------------------------------------------------------------------------
struct TextStyle {
    double size = 24;          // pixel size
    Rgb top = hex(0xffffff);   // gradient of the letters
    Rgb bottom = hex(0xffffff);
    Rgb stroke = hex(0x3a2a1a);
    double strokeWidth = 4;    // 0 for none
    bool condensed = false;
    bool bold = true;
    bool shine = true;         // light band across the upper half
    double shadowDy = 0;       // drop shadow distance, 0 for none
};

/// Draws one line centred on (cx, cy); returns its width. Scales the text down to `maxWidth` when given.
double drawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& st,
                double maxWidth = 0);
/// Width and height of one line in that style.
void measureText(cairo_t* cr, const std::string& text, const TextStyle& st, double& w, double& h);
/// Flowing paragraph text (Pango markup) in `width` from (x, y) down; returns the height used.
double drawParagraph(cairo_t* cr, const std::string& markup, double x, double y, double width, double size,
                     const Rgb& color, bool bold = false, bool centre = false);

// ---- game parts --------------------------------------------------------------------------------------------
/// A chunky rounded button face (body, darker rim, top shine) with its label; `pressed` darkens and sinks it.
void buttonFace(cairo_t* cr, double x, double y, double w, double h, const Rgb& base, bool pressed,
                const std::string& label, double textSize, double radius = -1);
/// A round button with an icon painter; returns the centre/radius used.
void roundButton(cairo_t* cr, double cx, double cy, double r, const Rgb& base, bool pressed);
/// A gold coin.
void coin(cairo_t* cr, double cx, double cy, double r);
/// A five-point star with gradient and outline, golden or empty.
void goldStar(cairo_t* cr, double cx, double cy, double r, bool filled);
/// A framed rounded panel (wooden-cream card with a coloured border), used by dialogs and the store.
void panel(cairo_t* cr, double x, double y, double w, double h, const Rgb& border, double radius = 28);
/// Simple deterministic random numbers.
struct Rng {
    std::uint32_t s;
    explicit Rng(std::uint32_t seed) : s(seed ? seed : 1) {}
    std::uint32_t next() { s ^= s << 13; s ^= s >> 17; s ^= s << 5; return s; }
    double uni() { return double(next() & 0xffffff) / double(0x1000000); }
    double range(double a, double b) { return a + (b - a) * uni(); }
};

} // namespace art
