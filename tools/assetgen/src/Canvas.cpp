/*
 * Paints shapes, text and game parts with cairo and Pango, and moves the finished pixels between
 * surfaces, Image values and PNG files. A Surface supplies the context, the helpers draw on it,
 * and finish copies the result out. Path helpers only add a shape to the current path;
 * fillVertical and fillRadial colour it and keep it, and outline then strokes and clears it, so a
 * shape is built, filled and outlined in that order. Buttons, coins, stars and panels are stacks
 * of such shapes, painted back to front. Source colour, line width and path live in the context
 * and carry over from one call to the next.
 */
#include "Canvas.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace art {

// Bits above the low 24 are ignored. For example 0xffc21a gives r = 1, g = 194/255 or about 0.76,
// and b = 26/255 or about 0.10.
Rgb hex(std::uint32_t rgb)
{
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

Rgb mix(const Rgb& a, const Rgb& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// With f = -0.22 each channel keeps 78% of its value; with f = 0.35 it moves 35% of the way to 1.
Rgb shade(const Rgb& c, double f)
{
    return f >= 0 ? mix(c, Rgb{1, 1, 1}, f) : mix(c, Rgb{0, 0, 0}, -f);
}

Rgb outlineOf(const Rgb& c)
{
    // Deep, warm outline: darken strongly but keep a hint of the hue so the art never looks inked in black.
    Rgb d = shade(c, -0.62);
    // The shade above leaves 38% of each channel, and 35% of a fixed dark purple is then mixed in.
    // White ends with a red of about 0.38 * 0.65 + 0.165 * 0.35 = 0.30, and even pure black comes
    // out slightly purple.
    return mix(d, hex(0x2a1830), 0.35);
}

void setColor(cairo_t* cr, const Rgb& c, double a)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
}

Surface::Surface(int w, int h)
{
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(surface);
    // Round joins and caps become the starting state for everything drawn on this context.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

Surface::~Surface()
{
    if (cr)
        cairo_destroy(cr);
    if (surface)
        cairo_surface_destroy(surface);
}

Image Surface::finish()
{
    // Pending drawing has to reach the pixel memory before it is read directly below.
    cairo_surface_flush(surface);
    Image img;
    img.w = cairo_image_surface_get_width(surface);
    img.h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    img.px.resize(std::size_t(img.w) * std::size_t(img.h));
    for (int y = 0; y < img.h; ++y) {
        // The stride is in bytes and may be larger than w * 4, while px is packed without gaps, so
        // the rows are copied one at a time.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        std::copy(row, row + img.w, img.px.begin() + std::ptrdiff_t(y) * img.w);
    }
    return img;
}

void releaseThreadFonts()
{
    // Null drops the calling thread's default map only; Pango makes a new one if this thread lays
    // out text again.
    pango_cairo_font_map_set_default(nullptr);
}

void releaseFonts()
{
    // Only our own font map is dropped. Cairo's and fontconfig's static caches stay: resetting them at exit
    // asserts whenever a helper thread of Pango still holds a font, which happens under load; the leak checker is
    // told about those caches instead (cmake/lsan.supp).
    releaseThreadFonts();
}

void writePng(const Image& img, const std::string& path)
{
    // Cairo dictates the row stride for a given width, so the packed pixels are spread into a
    // buffer laid out that way.
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, img.w);
    std::vector<unsigned char> buf(std::size_t(stride) * std::size_t(img.h));
    for (int y = 0; y < img.h; ++y)
        std::copy(img.px.begin() + std::ptrdiff_t(y) * img.w, img.px.begin() + std::ptrdiff_t(y + 1) * img.w,
                  reinterpret_cast<std::uint32_t*>(buf.data() + std::size_t(y) * std::size_t(stride)));
    // The surface borrows buf without copying it, so buf must stay alive until the surface is
    // destroyed.
    cairo_surface_t* s = cairo_image_surface_create_for_data(buf.data(), CAIRO_FORMAT_ARGB32, img.w, img.h, stride);
    cairo_status_t st = cairo_surface_write_to_png(s, path.c_str());
    // Released before the status is checked, so the throw below leaks nothing; st is a plain value
    // and stays valid.
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path + ": " + cairo_status_to_string(st));
}

Image readPng(const std::string& path)
{
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        // Cairo returns a surface object even when loading fails, and it is released before
        // throwing.
        cairo_surface_destroy(s);
        throw std::runtime_error("cannot read " + path);
    }
    Image img;
    img.w = cairo_image_surface_get_width(s);
    img.h = cairo_image_surface_get_height(s);
    // A PNG may load in another pixel format, for instance one without alpha, so it is repainted
    // onto an ARGB32 surface. The copy loop can then count on four bytes per pixel.
    cairo_surface_t* argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.w, img.h);
    cairo_t* cr = cairo_create(argb);
    cairo_set_source_surface(cr, s, 0, 0);
    // SOURCE copies colour and alpha as they are instead of blending them with the target.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(argb);
    int stride = cairo_image_surface_get_stride(argb);
    const unsigned char* data = cairo_image_surface_get_data(argb);
    img.px.resize(std::size_t(img.w) * std::size_t(img.h));
    for (int y = 0; y < img.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        std::copy(row, row + img.w, img.px.begin() + std::ptrdiff_t(y) * img.w);
    }
    cairo_surface_destroy(argb);
    cairo_surface_destroy(s);
    return img;
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // A radius over half the shorter side would make the corners overlap. A 40 x 10 box asked for
    // r = 8 gets 5, which is a pill.
    r = std::min(r, std::min(w, h) / 2);
    // Starts a separate sub-path, so no line is drawn from an earlier current point. The arcs then
    // run clockwise from the top right corner, and cairo joins each to the next with a straight
    // side.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// A unit circle is drawn under a scaled transform, which is undone before any stroke, so the
// outline keeps an even width on a flat ellipse. rx and ry must not be zero, because a zero scale
// puts the context into an error state.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

void star(cairo_t* cr, double cx, double cy, double ro, double ri, int points, double rotation)
{
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Subtracting a quarter turn puts the first tip at the top, since y grows downwards. Five
        // points give ten corners 36 degrees apart, even ones on the outer radius and odd ones on
        // the inner.
        double a = rotation - M_PI / 2 + i * M_PI / points;
        double r = (i % 2) ? ri : ro;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, const Rgb& top, const Rgb& bottom, double y0, double y1, double alpha)
{
    // Above y0 and below y1 the end colours simply continue, so the range need not cover the whole
    // path.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so ours can go at once.
    cairo_pattern_destroy(p);
}

void fillRadial(cairo_t* cr, const Rgb& light, const Rgb& dark, double lx, double ly, double cx, double cy,
                double r, double alpha)
{
    // The light end is a small circle of 5% of r around (lx, ly), growing into the full circle
    // around (cx, cy). Callers here pass an r 10% larger than the shape, so the darkest colour
    // falls just outside its edge.
    cairo_pattern_t* p = cairo_pattern_create_radial(lx, ly, r * 0.05, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, light.r, light.g, light.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, dark.r, dark.g, dark.b, alpha);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// The stroke is centred on the path, so half of the width covers the edge of the fill. To use the
// same shape again the caller must build it anew.
void outline(cairo_t* cr, const Rgb& c, double width, double alpha)
{
    setColor(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// Start with an empty path: the arc is added to whatever path exists, and the fill takes it all.
// The bright spot sits above the centre; an alpha of 0.6 falls to 0.33 at 60% of the way out and
// to nothing at the rim.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, -0.3, 0.05, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 1, 1, alpha * 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void shadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // Both stops have the same colour and only the opacity drops to zero, so the shadow ends
    // without a visible edge.
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.1, 0.05, 0.15, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.1, 0.05, 0.15, 0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void sparkle(cairo_t* cr, double cx, double cy, double r, double alpha)
{
    cairo_save(cr);
    cairo_move_to(cr, cx, cy - r);
    // Both control points of each curve share one spot close to the centre, which pulls the sides
    // inwards and leaves four thin tips.
    cairo_curve_to(cr, cx + r * 0.12, cy - r * 0.12, cx + r * 0.12, cy - r * 0.12, cx + r, cy);
    cairo_curve_to(cr, cx + r * 0.12, cy + r * 0.12, cx + r * 0.12, cy + r * 0.12, cx, cy + r);
    cairo_curve_to(cr, cx - r * 0.12, cy + r * 0.12, cx - r * 0.12, cy + r * 0.12, cx - r, cy);
    cairo_curve_to(cr, cx - r * 0.12, cy - r * 0.12, cx - r * 0.12, cy - r * 0.12, cx, cy - r);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

// ---- text ------------------------------------------------------------------------------------------------

namespace {

// The caller owns the returned layout and must release it with g_object_unref.
PangoLayout* makeLayout(cairo_t* cr, const TextStyle& st)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    // Fixed font options so the letters come out the same on every build, whatever the desktop settings say.
    cairo_font_options_t* fo = cairo_font_options_create();
    // Without hinting, glyph shapes and advances are not snapped to whole pixels, so text keeps
    // its proportions when drawText scales it.
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), fo);
    cairo_font_options_destroy(fo);
    // The options were changed on the context behind the layout, so the layout has to be told to
    // drop what it computed before.
    pango_layout_context_changed(layout);
    PangoFontDescription* fd = pango_font_description_from_string(
        st.condensed ? "DejaVu Sans Condensed" : "DejaVu Sans");
    pango_font_description_set_weight(fd, st.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is in pixels rather than points, so the screen resolution setting has no
    // effect. Pango counts in 1/PANGO_SCALE units.
    pango_font_description_set_absolute_size(fd, st.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    return layout;
}

} // namespace

void measureText(cairo_t* cr, const std::string& text, const TextStyle& st, double& w, double& h)
{
    PangoLayout* layout = makeLayout(cr, st);
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoRectangle ink, logical;
    // The logical box covers the advance and line height in whole pixels; stroke and shadow are
    // not included.
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    w = logical.width;
    h = logical.height;
    g_object_unref(layout);
}

double drawText(cairo_t* cr, const std::string& text, double cx, double cy, const TextStyle& st, double maxWidth)
{
    PangoLayout* layout = makeLayout(cr, st);
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    double lw = logical.width / double(PANGO_SCALE);
    double ix = ink.x / double(PANGO_SCALE), iy = ink.y / double(PANGO_SCALE);
    double iw = ink.width / double(PANGO_SCALE), ih = ink.height / double(PANGO_SCALE);
    double scale = 1.0;
    // Text is only ever shrunk. A maxWidth of 0 or less turns the limit off.
    if (maxWidth > 0 && iw + st.strokeWidth > maxWidth)
        scale = maxWidth / (iw + st.strokeWidth);
    cairo_save(cr);
    // Transforms apply to the text in reverse order: the ink centre moves to the origin, is scaled
    // there, and then lands on (cx, cy).
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    // Centre on the ink so letters sit visually in the middle of buttons.
    cairo_translate(cr, -(ix + iw / 2), -(iy + ih / 2));
    double top = iy, bottom = iy + ih;
    // Drawn first so the letters cover it; the separate save keeps the offset from moving them
    // too.
    if (st.shadowDy != 0) {
        cairo_save(cr);
        cairo_translate(cr, 0, st.shadowDy);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        pango_cairo_layout_path(cr, layout);
        cairo_set_source_rgba(cr, 0.1, 0.05, 0.15, 0.35);
        cairo_set_line_width(cr, st.strokeWidth * 2);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // The layout path starts at the current point, so set it rather than inherit one from earlier drawing.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    pango_cairo_layout_path(cr, layout);
    if (st.strokeWidth > 0) {
        setColor(cr, st.stroke);
        // The inner half of the line is covered by the fill that follows, so it is doubled to
        // leave strokeWidth visible outside. A width of 4 draws 8 and shows 4.
        cairo_set_line_width(cr, st.strokeWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    fillVertical(cr, st.top, st.bottom, top, bottom);
    if (st.shine) {
        cairo_save(cr);
        // The path kept by fillVertical becomes the clip, so the band lightens only the letters.
        // The restore lifts the clip again.
        cairo_clip(cr);
        cairo_rectangle(cr, ix - 10, top - 2, iw + 20, ih * 0.45);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // Without the shine the letter path is still present and would join the next shape drawn.
    cairo_new_path(cr);
    cairo_restore(cr);
    g_object_unref(layout);
    // This is the advance width after scaling, not the ink width used for centring.
    return lw * scale;
}

double drawParagraph(cairo_t* cr, const std::string& markup, double x, double y, double width, double size,
                     const Rgb& color, bool bold, bool centre)
{
    TextStyle st;
    st.size = size;
    st.bold = bold;
    PangoLayout* layout = makeLayout(cr, st);
    // Width and spacing are in Pango units. The extra gap between lines is a quarter of the text
    // size.
    pango_layout_set_width(layout, int(width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
    pango_layout_set_spacing(layout, int(size * 0.25 * PANGO_SCALE));
    if (centre)
        pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    // The text must be valid markup, so a literal ampersand or less-than sign has to be escaped by
    // the caller.
    pango_layout_set_markup(layout, markup.c_str(), -1);
    cairo_save(cr);
    cairo_move_to(cr, x, y);
    setColor(cr, color);
    pango_cairo_show_layout(cr, layout);
    cairo_new_path(cr);
    cairo_restore(cr);
    PangoRectangle logical;
    // Measured after wrapping, so the caller can place the next block below this one.
    pango_layout_get_pixel_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return logical.height;
}

// ---- game parts --------------------------------------------------------------------------------------------

void buttonFace(cairo_t* cr, double x, double y, double w, double h, const Rgb& base0, bool pressed,
                const std::string& label, double textSize, double radius)
{
    // Only the face darkens when pressed; the side and the outline keep using base0.
    Rgb base = pressed ? shade(base0, -0.22) : base0;
    double r = radius < 0 ? h * 0.42 : radius;
    double lift = h * 0.1;
    // For h = 60 the lift is 6: the face is 50 high and leaves 6 of the side showing below it.
    // Pressed, it sinks by 4.2 and 1.8 remains.
    double dy = pressed ? lift * 0.7 : 0;
    Rgb ol = outlineOf(base0);
    // Base (the side of the button) below the face.
    roundRect(cr, x + 2, y + lift + 2, w - 4, h - lift - 4, r);
    setColor(cr, shade(base0, -0.45));
    cairo_fill_preserve(cr);
    outline(cr, ol, 3);
    // Face.
    double fy = y + 2 + dy, fh = h - lift - 4;
    roundRect(cr, x + 2, fy, w - 4, fh, r);
    fillVertical(cr, shade(base, 0.35), shade(base, -0.1), fy, fy + fh);
    outline(cr, ol, 3);
    // Shine along the top.
    roundRect(cr, x + 2 + r * 0.45, fy + fh * 0.08, w - 4 - r * 0.9, fh * 0.36, fh * 0.18);
    cairo_set_source_rgba(cr, 1, 1, 1, pressed ? 0.22 : 0.38);
    cairo_fill(cr);
    if (!label.empty()) {
        TextStyle st;
        st.size = textSize;
        st.top = hex(0xffffff);
        st.bottom = shade(base0, 0.75);
        st.stroke = ol;
        st.strokeWidth = std::max(2.0, textSize * 0.12);
        // The label is centred on fy, so it sinks with the face, and the limit of w - r keeps it
        // away from the rounded ends.
        drawText(cr, label, x + w / 2, fy + fh / 2 + 1, st, w - r);
    }
}

void roundButton(cairo_t* cr, double cx, double cy, double r, const Rgb& base0, bool pressed)
{
    Rgb base = pressed ? shade(base0, -0.22) : base0;
    Rgb ol = outlineOf(base0);
    double lift = r * 0.12;
    // For r = 50 the lift is 6, and the face has radius 47 around cy - 3. Pressed, it moves down
    // 4.8 to cy + 1.8, still inside the bottom of the side at cy + 50.
    double dy = pressed ? lift * 0.8 : 0;
    ellipse(cr, cx, cy + lift * 0.5, r, r - lift * 0.5);
    setColor(cr, shade(base0, -0.45));
    cairo_fill_preserve(cr);
    outline(cr, ol, 3);
    double fr = r - lift * 0.5;
    double fcy = cy - lift * 0.5 + dy;
    ellipse(cr, cx, fcy, fr, fr);
    fillRadial(cr, shade(base, 0.45), shade(base, -0.12), cx - fr * 0.3, fcy - fr * 0.4, cx, fcy, fr * 1.1);
    outline(cr, ol, 3);
    gloss(cr, cx - fr * 0.1, fcy - fr * 0.5, fr * 0.62, fr * 0.34, pressed ? 0.35 : 0.6);
}

void coin(cairo_t* cr, double cx, double cy, double r)
{
    Rgb gold = hex(0xffc21a);
    Rgb ol = hex(0x8a4b00);
    // This darker disc, 8% of r lower than the face, shows as the coin's thick edge.
    ellipse(cr, cx, cy + r * 0.08, r, r);
    setColor(cr, hex(0xc77a00));
    cairo_fill_preserve(cr);
    // Line widths follow r but have a floor so small coins keep their lines: r = 10 would give 1.2
    // and gets 1.5.
    outline(cr, ol, std::max(1.5, r * 0.12));
    ellipse(cr, cx, cy, r * 0.98, r * 0.94);
    fillRadial(cr, hex(0xfff3a0), gold, cx - r * 0.35, cy - r * 0.4, cx, cy, r * 1.1);
    outline(cr, ol, std::max(1.2, r * 0.1));
    ellipse(cr, cx, cy, r * 0.68, r * 0.64);
    setColor(cr, hex(0xe59a00), 0.9);
    cairo_set_line_width(cr, std::max(1.0, r * 0.09));
    cairo_stroke(cr);
    star(cr, cx, cy, r * 0.42, r * 0.2, 5, 0);
    setColor(cr, hex(0xfff7c0));
    cairo_fill_preserve(cr);
    outline(cr, hex(0xc77a00), std::max(0.8, r * 0.06));
    gloss(cr, cx - r * 0.3, cy - r * 0.45, r * 0.45, r * 0.25, 0.7);
}

void goldStar(cairo_t* cr, double cx, double cy, double r, bool filled)
{
    double lw = std::max(1.5, r * 0.12);
    // Both branches fill and outline this one path, so a filled and an empty star have the same
    // size and position.
    star(cr, cx, cy + r * 0.05, r, r * 0.5, 5, 0);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (filled) {
        fillRadial(cr, hex(0xfffbc0), hex(0xffa800), cx - r * 0.2, cy - r * 0.4, cx, cy, r * 1.1);
        outline(cr, hex(0x9a4a00), lw);
        star(cr, cx - r * 0.05, cy - r * 0.02, r * 0.55, r * 0.27, 5, 0);
        cairo_set_source_rgba(cr, 1, 1, 0.85, 0.45);
        cairo_fill(cr);
        sparkle(cr, cx - r * 0.3, cy - r * 0.3, r * 0.22, 0.9);
    } else {
        fillVertical(cr, hex(0x8f7fb0), hex(0x5b4c7c), cy - r, cy + r);
        outline(cr, hex(0x2e2245), lw);
        // A darker inner star set slightly low makes the empty one look hollow.
        star(cr, cx, cy + r * 0.12, r * 0.55, r * 0.27, 5, 0);
        cairo_set_source_rgba(cr, 0.1, 0.05, 0.2, 0.3);
        cairo_fill(cr);
    }
}

void panel(cairo_t* cr, double x, double y, double w, double h, const Rgb& border, double radius)
{
    Rgb ol = outlineOf(border);
    // The shadow reaches 12% beyond the panel's half size and sits 10 lower, so it has to be
    // painted before the frame that covers its middle.
    shadow(cr, x + w / 2, y + h / 2 + 10, w * 0.56, h * 0.56, 0.35);
    roundRect(cr, x, y, w, h, radius);
    fillVertical(cr, shade(border, 0.25), shade(border, -0.15), y, y + h);
    outline(cr, ol, 4);
    // The frame is at least 10 thick: radius 28 gives 12.6, while radius 20 would give 9 and gets
    // 10. w and h must be more than twice this for the cream card to have any area.
    double in = std::max(10.0, radius * 0.45);
    roundRect(cr, x + in, y + in, w - 2 * in, h - 2 * in, radius * 0.7);
    fillVertical(cr, hex(0xfffaf0), hex(0xffe9c7), y + in, y + h - in);
    outline(cr, shade(border, -0.35), 2.5);
    // Top shine on the frame.
    roundRect(cr, x + radius * 0.6, y + 3, w - radius * 1.2, in * 0.55, in * 0.27);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
}

} // namespace art
