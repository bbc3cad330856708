/*
 * Lists the frames of the level scene and its dialogs, and holds the cairo code that paints them.
 * addGameFrames appends a name, a size and a painter for each frame; the painter runs later with a
 * context and that size, so it owns its captured data. Simple frames use a function or a small
 * lambda, while families such as words, power-ups and buttons come from tables. Several frames are
 * laid over each other in the game, so their coordinates must agree: the bar with its trough, and
 * the earned stars with their slots. dialogIcon and captionButton stand outside the unnamed
 * namespaces and can be called from elsewhere.
 */
#include "Art.h"

#include <cmath>
#include <cstdio>
#include <functional>

// The level scene: backdrop, cloud band, meadow, catch slots, shooter, words, score bar and the dialogs.

namespace art {

namespace {

// The victory dialog's side stars lean outward by this much (radians); their slots on its background lean alike.
constexpr double kSideStarTurn = 0.2;

// Outline and shadow scale with the font size: a word of size 76 gets a 7.6 wide stroke and a
// shadow 4.56 lower.
TextStyle wordStyle(double size, std::uint32_t top, std::uint32_t bottom, std::uint32_t stroke)
{
    TextStyle st;
    st.size = size;
    st.top = hex(top);
    st.bottom = hex(bottom);
    st.stroke = hex(stroke);
    st.strokeWidth = size * 0.1;
    st.shadowDy = size * 0.06;
    return st;
}

// Builds five circles and a rounded base as one path and fills it once. Filling them one by one
// would make the overlaps more opaque whenever alpha is below 1.
void cloudPuff(cairo_t* cr, double x, double y, double w, double h, double alpha, std::uint32_t seed)
{
    int n = 5;
    cairo_new_path(cr);
    for (int i = 0; i < n; ++i) {
        // The circles' centres run from 12% to 88% of the width. Dividing by n - 1 puts the last
        // one exactly at the end, so n must be at least 2.
        double px = x + w * (0.12 + 0.76 * i / (n - 1));
        // The seed shifts the sine's phase, so each cloud gets its own fixed outline. Radii lie
        // between 0.16 and 0.6 of h, and the two end circles shrink by a quarter to round off the
        // sides.
        double pr = h * (0.38 + 0.22 * std::sin(i * 1.7 + seed)) * (i == 0 || i == n - 1 ? 0.75 : 1);
        // The centre rises by half the radius, so larger circles bulge mostly upwards and the
        // underside stays fairly level.
        ellipse(cr, px, y + h * 0.62 - pr * 0.5, pr, pr);
    }
    roundRect(cr, x + w * 0.06, y + h * 0.45, w * 0.88, h * 0.5, h * 0.25);
    cairo_save(cr);
    // The winding rule fills overlapping circles that run the same way as one shape; the even-odd
    // rule would leave holes where two of them cross.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    fillVertical(cr, hex(0xffffff), hex(0xdcebff), y, y + h, alpha);
    // cairo_save does not cover the path, so it is cleared by hand; otherwise the cloud would
    // become part of the next shape.
    cairo_new_path(cr);
    cairo_restore(cr);
}

// Sky with soft hills in the distance: the level's backdrop.
void levelBackdrop(cairo_t* cr, int w, int h)
{
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.42, 0.74, 0.98);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 0.72, 0.89, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.86, 0.96, 0.9);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Sun glow upper right.
    cairo_pattern_t* g = cairo_pattern_create_radial(440, 170, 10, 440, 170, 260);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.98, 0.85, 0.8);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.98, 0.85, 0);
    cairo_set_source(cr, g);
    // Painting the whole surface is enough for the glow, because the gradient has faded to alpha 0
    // at radius 260 and stays so beyond it.
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // Far clouds.
    cloudPuff(cr, 20, 300, 170, 60, 0.55, 3);
    cloudPuff(cr, 330, 420, 190, 66, 0.5, 5);
    cloudPuff(cr, 120, 560, 150, 50, 0.4, 8);
    // Distant hills, two layers for depth.
    for (int layer = 0; layer < 2; ++layer) {
        // The far layer is drawn first and higher up, so the nearer one covers its foot. Different
        // wavelengths and a phase shift keep the two ridges from running in parallel.
        double base = layer ? 760 : 700;
        cairo_move_to(cr, 0, h);
        cairo_line_to(cr, 0, base);
        for (int x = 0; x <= w; x += 10)
            cairo_line_to(cr, x, base - 40 * std::sin(x / (layer ? 95.0 : 140.0) + layer * 2) -
                                     18 * std::sin(x / 37.0 + layer));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        // A ridge rises at most 40 + 18 = 58 above its base, so a gradient starting 60 above it
        // covers every crest.
        if (layer == 0)
            fillVertical(cr, hex(0xa8dcc0), hex(0x8cccb0), base - 60, h);
        else
            fillVertical(cr, hex(0x8fd08a), hex(0x6fb86a), base - 60, h);
        cairo_new_path(cr);
    }
    // Faint floating bubbles.
    Rng rng(42);
    for (int i = 0; i < 18; ++i) {
        double x = rng.range(10, w - 10), y = rng.range(40, 680), r = rng.range(4, 13);
        ellipse(cr, x, y, r, r);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        ellipse(cr, x - r * 0.35, y - r * 0.35, r * 0.25, r * 0.18);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
        cairo_fill(cr);
    }
}

// The outline runs along the top, down the right side, and back to the left in curves whose ends
// form the puffs.
void upperCloud(cairo_t* cr, int w, int h)
{
    // A thick cloud ceiling; its lower edge is puffy.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w, 0);
    cairo_line_to(cr, w, h * 0.55);
    int n = 9;
    // Ten curves run from x = w down to x = 0. The first begins and ends on the right edge and
    // bulges past it, so the frame cuts that puff off.
    for (int i = n; i >= 0; --i) {
        double x = w * double(i) / n;
        double dip = h * (0.72 + 0.2 * std::sin(i * 2.3));
        // Both operands of w / n are integers: 540 / 9 = 60 exactly, but a width that is no
        // multiple of 9 would lose its fraction.
        cairo_curve_to(cr, x + w / n * 0.6, dip + h * 0.25, x + w / n * 0.1, dip + h * 0.22, x, dip * 0.8);
    }
    cairo_close_path(cr);
    fillVertical(cr, hex(0xffffff), hex(0xd6e6ff), 0, h);
    outline(cr, hex(0x8aa6d8), 2.5);
    // Highlights.
    for (int i = 0; i < 6; ++i)
        gloss(cr, 45 + i * 90, h * 0.45, 30, 10, 0.6);
}

void meadow(cairo_t* cr, int w, int h)
{
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, 40);
    // The ridge swings at most 22 around y = 38, between 16 and 60, so it stays inside the frame
    // and below the gradient's start at 10. The step of 6 divides 540, so the last point meets the
    // right edge.
    for (int x = 0; x <= w; x += 6)
        cairo_line_to(cr, x, 38 - 16 * std::sin(x / 80.0) - 6 * std::sin(x / 23.0));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    fillVertical(cr, hex(0x8fe06a), hex(0x3f9e3a), 10, h);
    outline(cr, hex(0x2c6e2a), 2.5);
    // Grass blades and flowers.
    Rng rng(9);
    for (int i = 0; i < 70; ++i) {
        double x = rng.range(0, w), y = rng.range(50, h - 5);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + 1, y - 6, x + 3, y - 9, x + 4, y - 12);
        outline(cr, hex(0x2f7d2c), 1.6, 0.7);
    }
    static const std::uint32_t petals[] = {0xffffff, 0xffe14a, 0xff8fb8, 0xc8a8ff};
    for (int i = 0; i < 16; ++i) {
        double x = rng.range(10, w - 10), y = rng.range(55, h - 15);
        Rgb pc = hex(petals[i % 4]);
        for (int k = 0; k < 5; ++k) {
            // Petals sit 72 degrees apart and 3.6 from the middle. Neighbours are about 4.2 apart
            // with a radius of 3, so they overlap, and the centre drawn last hides where they
            // meet.
            double a = k * 2 * M_PI / 5;
            ellipse(cr, x + std::cos(a) * 3.6, y + std::sin(a) * 3.6, 3, 3);
            setColor(cr, pc);
            cairo_fill_preserve(cr);
            outline(cr, shade(pc, -0.5), 0.8);
        }
        ellipse(cr, x, y, 2.2, 2.2);
        setColor(cr, hex(0xffa000));
        cairo_fill(cr);
    }
}

// Layers go from back to front: the board, the baskets, then the posts that stand in the gaps.
// Apart from the block on the right, the x positions are fixed and do not follow w.
void bracket(cairo_t* cr, int w, int h)
{
    // Five baskets; the x ranges are where a falling animal scores.
    static const double slots[5][2] = {{14, 96}, {124, 192}, {213, 268}, {289, 357}, {385, 467}};
    static const std::uint32_t colors[5] = {0x4fc3f7, 0x81d46a, 0xffd54f, 0xff9f6b, 0xf48fb1};
    roundRect(cr, 0, 14, w, h - 14, 10);
    fillVertical(cr, hex(0xb77a48), hex(0x7a4a26), 14, h);
    outline(cr, hex(0x4a2a12), 3);
    for (int i = 0; i < 5; ++i) {
        double x0 = slots[i][0], x1 = slots[i][1];
        roundRect(cr, x0, 20, x1 - x0, h - 26, 12);
        Rgb c = hex(colors[i]);
        // The basket is darker at the top than at the bottom, which makes it look hollow.
        fillVertical(cr, shade(c, -0.45), shade(c, 0.1), 20, h - 6);
        outline(cr, outlineOf(c), 2.5);
        // Rim highlight.
        roundRect(cr, x0 + 6, 24, x1 - x0 - 12, 6, 3);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_fill(cr);
        // Multiplier-free score hint: a star in each basket.
        star(cr, (x0 + x1) / 2, h * 0.62, 9, 4.5, 5, 0);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
        cairo_fill(cr);
    }
    // Dividers: posts between the baskets.
    static const double posts[] = {3, 110, 202.5, 278.5, 371, 476};
    for (double px : posts) {
        // The last post is wider and spans 468 to 484, so it closes the space between the fifth
        // basket, ending at 467, and the block that starts at 484.
        double pw = px == 476 ? 16 : 12;
        roundRect(cr, px - pw / 2 + (px == 476 ? 0 : 0), 4, pw, h - 4, 5);
        fillVertical(cr, hex(0xf2d2a0), hex(0xb88150), 4, h);
        outline(cr, hex(0x4a2a12), 2.2);
        ellipse(cr, px, 8, pw * 0.55, 4);
        setColor(cr, hex(0xffe9c7));
        cairo_fill_preserve(cr);
        outline(cr, hex(0x4a2a12), 1.6);
    }
    // The block beside the right wall.
    roundRect(cr, 484, 10, w - 488, h - 12, 8);
    fillVertical(cr, hex(0x9c6a3e), hex(0x6b3f1e), 10, h);
    outline(cr, hex(0x4a2a12), 2.2);
}

// Painted from back to front: the leaves, a ring of beads, then the disc that covers the beads'
// inner halves. With a frame of 130 by 110 the centre is at 65, 60.5.
void shooter(cairo_t* cr, int w, int h)
{
    double cx = w / 2.0, cy = h * 0.55;
    shadow(cr, cx, h - 10, w * 0.42, 8, 0.35);
    // Leafy base.
    for (int i = 0; i < 7; ++i) {
        // Seven leaves cover the half circle from 180 to 360 degrees in steps of 30. Since y grows
        // downwards, that is the upper half.
        double a = M_PI + i * M_PI / 6;
        cairo_save(cr);
        cairo_translate(cr, cx + std::cos(a) * 40, cy + 18 + std::sin(a) * 16);
        // The extra quarter turn points the leaf's long axis outwards, with the light end of its
        // gradient at the tip. The save and restore in each round keep the turns from adding up.
        cairo_rotate(cr, a + M_PI / 2);
        ellipse(cr, 0, 0, 10, 20);
        fillVertical(cr, hex(0x9be36a), hex(0x3f9e3a), -20, 20);
        outline(cr, hex(0x2c6e2a), 2);
        cairo_restore(cr);
    }
    // Flower ring that holds the bubble.
    for (int i = 0; i < 10; ++i) {
        double a = i * 2 * M_PI / 10;
        ellipse(cr, cx + std::cos(a) * 34, cy + std::sin(a) * 30, 13, 13);
        // The bright spot of each bead lies 4 closer to the middle than the bead itself, so the
        // ring seems lit from within.
        fillRadial(cr, hex(0xfff0c0), hex(0xffb23f), cx + std::cos(a) * 30, cy + std::sin(a) * 26,
                   cx + std::cos(a) * 34, cy + std::sin(a) * 30, 14);
        outline(cr, hex(0x9a4a00), 2);
    }
    ellipse(cr, cx, cy, 33, 30);
    fillRadial(cr, hex(0xfff6d8), hex(0xffcf6a), cx - 8, cy - 8, cx, cy, 34);
    outline(cr, hex(0x9a4a00), 2.5);
    ellipse(cr, cx, cy, 28, 25);
    setColor(cr, hex(0xc27a1a), 0.35);
    cairo_fill(cr);
}

void pauseButton(cairo_t* cr, int w, int h, bool pressed)
{
    roundButton(cr, w / 2.0, h / 2.0, w / 2.0 - 3, hex(0x4aa8ff), pressed);
    double dy = pressed ? 2 : 0;
    for (int s = -1; s <= 1; s += 2) {
        // In a frame 64 wide the bars cover 21 to 29 and 35 to 43, leaving a gap of 6. A pressed
        // button moves them 2 down.
        roundRect(cr, w / 2.0 + s * 7 - 4, h / 2.0 - 12 + dy - 2, 8, 22, 3);
        setColor(cr, hex(0xffffff));
        cairo_fill_preserve(cr);
        outline(cr, hex(0x1a4a88), 2);
    }
}

} // namespace

// Most cases only build a closed path around cx, cy, scaled by s, and share the white fill and
// dark outline after the switch. Retry also strokes its arc beforehand and leaves just the arrow
// head to that shared end.
void dialogIcon(cairo_t* cr, DialogIcon ic, double cx, double cy, double s)
{
    // Drops what the caller may have left in the path, which would otherwise be filled along with
    // the icon.
    cairo_new_path(cr);
    switch (ic) {
    case DialogIcon::Home:
        cairo_move_to(cr, cx - s, cy - s * 0.05);
        cairo_line_to(cr, cx, cy - s * 0.95);
        cairo_line_to(cr, cx + s, cy - s * 0.05);
        cairo_line_to(cr, cx + s * 0.72, cy - s * 0.05);
        cairo_line_to(cr, cx + s * 0.72, cy + s * 0.8);
        cairo_line_to(cr, cx + s * 0.2, cy + s * 0.8);
        cairo_line_to(cr, cx + s * 0.2, cy + s * 0.3);
        cairo_line_to(cr, cx - s * 0.2, cy + s * 0.3);
        cairo_line_to(cr, cx - s * 0.2, cy + s * 0.8);
        cairo_line_to(cr, cx - s * 0.72, cy + s * 0.8);
        cairo_line_to(cr, cx - s * 0.72, cy - s * 0.05);
        cairo_close_path(cr);
        break;
    case DialogIcon::Retry: {
        // A round arrow: a thick arc with its head at the top right.
        for (int pass = 0; pass < 2; ++pass) {
            cairo_new_path(cr);
            cairo_arc(cr, cx, cy, s * 0.62, -M_PI * 0.2, M_PI * 1.35);
            setColor(cr, pass ? hex(0xffffff) : hex(0x2b1d3a));
            cairo_set_line_width(cr, pass ? s * 0.28 : s * 0.28 + 5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
        // This is the arc's starting point, at -36 degrees. The arrow head is built around it and
        // painted after the arc, so it covers that end. A new start angle has to be changed in
        // both places.
        double ax = cx + s * 0.62 * std::cos(-M_PI * 0.2), ay = cy + s * 0.62 * std::sin(-M_PI * 0.2);
        cairo_move_to(cr, ax - s * 0.42, ay - s * 0.05);
        cairo_line_to(cr, ax + s * 0.42, ay - s * 0.12);
        cairo_line_to(cr, ax + s * 0.05, ay + s * 0.5);
        cairo_close_path(cr);
        break;
    }
    case DialogIcon::Play:
        // The triangle reaches further right than left, 0.85 against 0.55, because its weight lies
        // near the flat side. That puts its centre of mass only 0.08 s from cx.
        cairo_move_to(cr, cx - s * 0.55, cy - s * 0.8);
        cairo_line_to(cr, cx + s * 0.85, cy);
        cairo_line_to(cr, cx - s * 0.55, cy + s * 0.8);
        cairo_close_path(cr);
        break;
    case DialogIcon::Next:
        cairo_move_to(cr, cx - s * 0.85, cy - s * 0.3);
        cairo_line_to(cr, cx + s * 0.05, cy - s * 0.3);
        cairo_line_to(cr, cx + s * 0.05, cy - s * 0.8);
        cairo_line_to(cr, cx + s * 0.9, cy);
        cairo_line_to(cr, cx + s * 0.05, cy + s * 0.8);
        cairo_line_to(cr, cx + s * 0.05, cy + s * 0.3);
        cairo_line_to(cr, cx - s * 0.85, cy + s * 0.3);
        cairo_close_path(cr);
        break;
    }
    setColor(cr, hex(0xffffff));
    cairo_fill_preserve(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    outline(cr, hex(0x2b1d3a), 2.5);
}

// States are 0 for normal, 1 for pressed and 2 for greyed out. All positions assume a frame of 100
// by 110. The icon callback runs once, before this function returns, so it may hold references to
// the caller's data.
void captionButton(cairo_t* cr, const std::function<void(double cx, double cy, double s)>& paintIcon, const char* word,
                   std::uint32_t color, int state)
{
    Rgb base = hex(color);
    if (state == 2)
        base = mix(base, hex(0x9a98a8), 0.8);
    bool pressed = state == 1;
    roundButton(cr, 50, 46, 42, base, pressed);
    // Icon and caption both sink with a pressed button, the icon by 4 and the caption by 2.
    paintIcon(50, 44 + (pressed ? 4 : 0), 20);
    TextStyle st;
    st.size = 19;
    st.top = hex(0xffffff);
    st.bottom = shade(base, 0.7);
    st.stroke = outlineOf(base);
    st.strokeWidth = 3;
    drawText(cr, word, 50, 96 + (pressed ? 2 : 0), st, 96);
}

namespace {

// The tails are drawn first and start 20 inside the band, so the band hides their inner ends. With
// them the ribbon is 360 wide, and its frame needs at least that.
void dialogTitle(cairo_t* cr, double cx, double cy, const char* text, std::uint32_t ribbon)
{
    // A ribbon banner with folded ends.
    Rgb c = hex(ribbon);
    double w = 300, h = 58;
    for (int s = -1; s <= 1; s += 2) {
        cairo_move_to(cr, cx + s * (w / 2 - 20), cy - h / 2 + 12);
        cairo_line_to(cr, cx + s * (w / 2 + 30), cy - h / 2 + 12);
        // This point lies 16 further in than the corners above and below it, which cuts the notch
        // into the tail.
        cairo_line_to(cr, cx + s * (w / 2 + 14), cy + 4);
        cairo_line_to(cr, cx + s * (w / 2 + 30), cy + h / 2 + 8);
        cairo_line_to(cr, cx + s * (w / 2 - 20), cy + h / 2 + 8);
        cairo_close_path(cr);
        setColor(cr, shade(c, -0.3));
        cairo_fill_preserve(cr);
        outline(cr, outlineOf(c), 3);
    }
    roundRect(cr, cx - w / 2, cy - h / 2, w, h, 12);
    fillVertical(cr, shade(c, 0.3), shade(c, -0.1), cy - h / 2, cy + h / 2);
    outline(cr, outlineOf(c), 3);
    TextStyle st = wordStyle(32, 0xffffff, 0xfff0c8, 0x5a1a20);
    // The style's own outline colour is replaced so that the letters match the ribbon.
    st.strokeWidth = 3.5;
    st.stroke = outlineOf(c);
    drawText(cr, text, cx, cy, st, w - 30);
}

// The ribbon's middle at y = 42 lies almost on the panel's top edge at 40, so it hangs over the
// edge. With a null title no ribbon is drawn and its colour is ignored.
void dialogPanel(cairo_t* cr, int w, int h, std::uint32_t border, const char* title, std::uint32_t ribbon)
{
    panel(cr, 10, 40, w - 20, h - 52, hex(border), 34);
    if (title)
        dialogTitle(cr, w / 2.0, 42, title, ribbon);
}

void barBg(cairo_t* cr, int w, int h)
{
    // An inset of 1.5 is half the outline's width, so the stroke just touches the frame's edge
    // without being cut.
    roundRect(cr, 1.5, 1.5, w - 3, h - 3, (h - 3) / 2.0);
    fillVertical(cr, hex(0x3a2a55), hex(0x5a4a78), 0, h);
    outline(cr, hex(0x1e1430), 3);
    roundRect(cr, 5, 5, w - 10, h - 10, (h - 10) / 2.0);
    setColor(cr, hex(0x241a38));
    cairo_fill(cr);
}

void barFill(cairo_t* cr, int w, int h)
{
    // The same inset of 5 as the trough in barBg, so the filling fits it exactly when both frames
    // have one size. Change the two together.
    roundRect(cr, 5, 5, w - 10, h - 10, (h - 10) / 2.0);
    cairo_save(cr);
    // Clipping with the path preserved serves twice: the rounded shape is still there to be
    // filled, and later drawing cannot spill past its ends. The restore at the end lifts the clip.
    cairo_clip_preserve(cr);
    fillVertical(cr, hex(0xffe36a), hex(0xff7a2a), 5, h - 5);
    for (int x = -20; x < w + 20; x += 16) {
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + 8, h);
        cairo_line_to(cr, x + 8 + h, 0);
        cairo_line_to(cr, x + h, 0);
        cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_fill(cr);
    roundRect(cr, 10, 7, w - 20, (h - 10) * 0.35, 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace

// Nothing is painted here. Painters outlive this call, so those built from tables capture their
// row by value.
void addGameFrames(std::vector<FrameDef>& out)
{
    out.push_back({"gamebg.png", 540, 960, levelBackdrop});
    out.push_back({"upper_cloud.png", 540, 110, upperCloud});
    out.push_back({"meadow.png", 540, 170, meadow});
    out.push_back({"bottom_bracket.png", 540, 70, bracket});
    out.push_back({"emit_sprite.png", 130, 110, shooter});
    out.push_back({"high_line.png", 540, 16, [](cairo_t* cr, int w, int h) {
                       // A vine rope with little leaves.
                       cairo_move_to(cr, 0, h / 2.0);
                       for (int x = 0; x <= w; x += 4)
                           cairo_line_to(cr, x, h / 2.0 + 1.5 * std::sin(x / 9.0));
                       // The rope is stroked twice, dark at 5 and light at 2.5, which leaves a rim
                       // of 1.25 on each side. The curve is built again for the second stroke and
                       // must stay identical, or the rim becomes uneven.
                       outline(cr, hex(0x2c6e2a), 5);
                       cairo_move_to(cr, 0, h / 2.0);
                       for (int x = 0; x <= w; x += 4)
                           cairo_line_to(cr, x, h / 2.0 + 1.5 * std::sin(x / 9.0));
                       outline(cr, hex(0x7ed957), 2.5);
                       for (int x = 20; x < w; x += 45) {
                           ellipse(cr, x, h / 2.0 - 3, 5, 3);
                           setColor(cr, hex(0x9be36a));
                           cairo_fill_preserve(cr);
                           outline(cr, hex(0x2c6e2a), 1.2);
                       }
                   }});
    out.push_back({"pause_normal.png", 64, 64, [](cairo_t* cr, int w, int h) { pauseButton(cr, w, h, false); }});
    out.push_back({"pause_select.png", 64, 64, [](cairo_t* cr, int w, int h) { pauseButton(cr, w, h, true); }});
    // The power-up buttons of the level: the store's pictures of gift, ice and spider on round buttons.
    struct PowerUp {
        const char* name;
        int kind;
        std::uint32_t color;
        double scale;
    };
    static const PowerUp powerUps[] = {
        {"gift", 0, 0xff5f8f, 0.78}, {"ice", 3, 0x5fd0c8, 0.62}, {"spider", 4, 0xa77cf0, 0.78}};
    for (const PowerUp& p : powerUps)
        for (int pressed = 0; pressed < 2; ++pressed)
            out.push_back({std::string(p.name) + (pressed ? "_select.png" : "_normal.png"), 68, 68,
                           [p, pressed](cairo_t* cr, int w, int h) {
                               roundButton(cr, w / 2.0, h / 2.0, w / 2.0 - 3, hex(p.color), pressed);
                               cairo_save(cr);
                               // Moving to the button's centre before scaling lets the icon be
                               // drawn at 0, 0 and shrink around its own middle. The other order
                               // would scale the offset as well.
                               cairo_translate(cr, w / 2.0, h / 2.0 - 3 + (pressed ? 3 : 0));
                               cairo_scale(cr, p.scale, p.scale);
                               drawPropIcon(cr, p.kind, 0, 0);
                               cairo_restore(cr);
                           }});
    struct Word {
        const char* name;
        const char* text;
        int w, h;
        double size;
        std::uint32_t top, bottom, stroke;
    };
    // Each row sets the frame's size, the font size and three colours. The frame must leave room
    // for the outline, the shadow and the two sparkles in opposite corners.
    static const Word words[] = {
        {"ready.png", "Ready?", 320, 120, 76, 0xfffbd0, 0xffb21f, 0x7a3000},
        {"go.png", "Go!", 240, 140, 100, 0xe8ffd0, 0x52c41a, 0x1e5a0a},
        {"combo.png", "Combo", 190, 70, 46, 0xfff0f8, 0xff5fa0, 0x7a0a3a},
        {"good.png", "Good!", 250, 96, 64, 0xe6f7ff, 0x3fa9ff, 0x0a3a7a},
        {"great.png", "Great!", 270, 100, 66, 0xfff6d0, 0xff9a1f, 0x7a3000},
        {"perfect.png", "Perfect!", 320, 110, 68, 0xfff0ff, 0xc05cff, 0x3e0a7a},
    };
    for (const Word& wd : words)
        out.push_back({wd.name, wd.w, wd.h, [wd](cairo_t* cr, int w, int h) {
                           TextStyle st = wordStyle(wd.size, wd.top, wd.bottom, wd.stroke);
                           drawText(cr, wd.text, w / 2.0, h / 2.0, st, w - 10);
                           sparkle(cr, w - 22, 20, 10);
                           sparkle(cr, 18, h - 24, 7);
                       }});
    out.push_back({"gold.png", 40, 40, [](cairo_t* cr, int, int) { coin(cr, 20, 19, 17); }});

    out.push_back({"bar_bg.png", 240, 34, barBg});
    out.push_back({"bar.png", 240, 34, barFill});
    // Both star frames use the same centre and radius, so the lit one exactly covers the empty
    // one.
    out.push_back({"star_bg.png", 32, 32, [](cairo_t* cr, int, int) { goldStar(cr, 16, 16, 14, false); }});
    out.push_back({"integration_star.png", 32, 32, [](cairo_t* cr, int, int) { goldStar(cr, 16, 16, 14, true); }});

    out.push_back({"pause_bg.png", 440, 300, [](cairo_t* cr, int w, int h) {
                       dialogPanel(cr, w, h, 0x4aa8ff, "Paused", 0x3f7fe0);
                       TextStyle st;
                       st.size = 20;
                       // Equal top and bottom colours, no outline and no shine make flat body
                       // text, in contrast to the decorated titles.
                       st.top = st.bottom = hex(0x6a4a30);
                       st.strokeWidth = 0;
                       st.shine = false;
                       drawText(cr, "Take a breather!", w / 2.0, 96, st);
                   }});
    out.push_back({"victory_bg.png", 460, 560, [](cairo_t* cr, int w, int) {
                       // The card stops short of the frame's bottom: the buttons sit 120 below the middle, so
                       // the frame's lower part stays empty (and is trimmed away in the sheet).
                       panel(cr, 10, 24, w - 20, 450, hex(0xffb52a), 34);
                       // Star slots, title and the score plate. An earned star lands on its slot: each slot
                       // sits where its star lands, turned like it and a little smaller, so that no edge of it
                       // shows around the star (the centre star of two lands 4 points to the left of the one
                       // of three, and still hides it).
                       auto slot = [cr](double x, double y, double turn, double r) {
                           cairo_save(cr);
                           cairo_translate(cr, x, y);
                           cairo_rotate(cr, turn);
                           goldStar(cr, 0, 0, r, false);
                           cairo_restore(cr);
                       };
                       // The side slots have radius 40 and the middle one 50, against 46 and 58
                       // for the star frames below. Cairo turns clockwise for positive angles, so
                       // the negative one leans the left slot to the left.
                       slot(w / 2.0 - 115, 70, -kSideStarTurn, 40);
                       slot(w / 2.0 + 4, 50, 0.0, 50);
                       slot(w / 2.0 + 120, 70, kSideStarTurn, 40);
                       dialogTitle(cr, w / 2.0, 150, "Level Clear!", 0xff6f3f);
                       // The plate spans 230 to 300, so its middle is 265, the height at which the
                       // caption "Score" is drawn.
                       roundRect(cr, 60, 230, w - 120, 70, 20);
                       setColor(cr, hex(0xffe1a8));
                       cairo_fill_preserve(cr);
                       outline(cr, hex(0xd08a3a), 2.5);
                       TextStyle st;
                       st.size = 24;
                       st.top = hex(0xfff6d0);
                       st.bottom = hex(0xffb21f);
                       st.stroke = hex(0x7a3000);
                       st.strokeWidth = 3;
                       drawText(cr, "Score", 150, 265, st);
                       // The level's best score is written right of its caption, 46 below the middle.
                       st.size = 20;
                       // In a frame 560 high the middle is at 280, and 280 + 46 = 326. The style
                       // keeps the colours and outline of "Score" and only the size changes.
                       drawText(cr, "Best", 150, 326, st);
                       for (int i = 0; i < 2; ++i)
                           sparkle(cr, 40 + i * 380, 326 + i * 12, 6, 0.9);
                   }});
    out.push_back({"new_best.png", 150, 50, [](cairo_t* cr, int w, int h) {
                       // A sticker slapped on the score plate's corner.
                       roundRect(cr, 3, 3, w - 6, h - 6, (h - 6) / 2.0);
                       fillVertical(cr, hex(0xff7aa8), hex(0xe8386e), 3, h - 3);
                       outline(cr, hex(0xffffff), 3);
                       const TextStyle st = wordStyle(24, 0xffffff, 0xffe6f0, 0x8a0a3a);
                       drawText(cr, "New best!", w / 2.0, h / 2.0, st, w - 22);
                   }});
    out.push_back({"rescue_failure_bg.png", 460, 420, [](cairo_t* cr, int w, int h) {
                       // No title is passed, so the panel gets no ribbon; the heading is a frame
                       // of its own, rescue_failure_word.png.
                       dialogPanel(cr, w, h, 0x9c8ad8, nullptr, 0);
                       drawAnimal(cr, Rabbit, w / 2.0 - 70, 175, 1.7, Sorrow, 2);
                       drawAnimal(cr, Pig, w / 2.0 + 70, 180, 1.6, Sorrow, 4);
                       TextStyle st;
                       st.size = 20;
                       st.top = st.bottom = hex(0x6a4a30);
                       st.strokeWidth = 0;
                       st.shine = false;
                       drawText(cr, "So close! Have another go?", w / 2.0, 250, st);
                   }});
    out.push_back({"rescue_failure_word.png", 380, 110, [](cairo_t* cr, int w, int h) {
                       TextStyle st = wordStyle(64, 0xf0f4ff, 0x8a7cf0, 0x2a1a6a);
                       drawText(cr, "Try again!", w / 2.0, h / 2.0, st, w - 12);
                   }});
    struct Btn {
        const char* name;
        DialogIcon ic;
        const char* word;
        std::uint32_t color;
        int state;
    };
    // Home and Retry have a greyed row with state 2, while Play and Next come only as normal and
    // pressed. Rows for one button must share icon, word and colour, or it would change when
    // pressed.
    static const Btn buttons[] = {
        {"return_room_normal.png", DialogIcon::Home, "Menu", 0x4aa8ff, 0}, {"return_room_select.png", DialogIcon::Home, "Menu", 0x4aa8ff, 1},
        {"return_room_gray.png", DialogIcon::Home, "Menu", 0x4aa8ff, 2},   {"agame_normal.png", DialogIcon::Retry, "Retry", 0xff9a2a, 0},
        {"again_select.png", DialogIcon::Retry, "Retry", 0xff9a2a, 1},     {"again_gray.png", DialogIcon::Retry, "Retry", 0xff9a2a, 2},
        {"dlg_pause_normal.png", DialogIcon::Play, "Play", 0x52c41a, 0},   {"dlg_pause_select.png", DialogIcon::Play, "Play", 0x52c41a, 1},
        {"next_level_normal.png", DialogIcon::Next, "Next", 0x52c41a, 0},  {"next_level_select.png", DialogIcon::Next, "Next", 0x52c41a, 1},
    };
    for (const Btn& b : buttons)
        out.push_back({b.name, 100, 110, [b](cairo_t* cr, int, int) {
                           // The inner lambda refers to b inside the painter's own copy. That is
                           // sound because captionButton calls it at once and does not keep it.
                           captionButton(cr, [cr, &b](double x, double y, double s) { dialogIcon(cr, b.ic, x, y, s); },
                                         b.word, b.color, b.state);
                       }});
    out.push_back({"star_left.png", 110, 110, [](cairo_t* cr, int, int) {
                       // The origin moves to the frame's middle before the turn, so the star
                       // rotates about its own centre. With a radius of 46 it stays 9 clear of the
                       // frame's edges at any angle.
                       cairo_translate(cr, 55, 55);
                       cairo_rotate(cr, -kSideStarTurn);
                       goldStar(cr, 0, 0, 46, true);
                   }});
    out.push_back({"star_center.png", 130, 130, [](cairo_t* cr, int, int) { goldStar(cr, 65, 65, 58, true); }});
    out.push_back({"star_right.png", 110, 110, [](cairo_t* cr, int, int) {
                       cairo_translate(cr, 55, 55);
                       // The opposite sign mirrors the left star; both use the same constant as
                       // the slots, so star and slot stay aligned if the angle changes.
                       cairo_rotate(cr, kSideStarTurn);
                       goldStar(cr, 0, 0, 46, true);
                   }});
}

} // namespace art
