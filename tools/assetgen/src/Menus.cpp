/*
 * Draws the frames for story and level selection with cairo and registers them in a list.
 * addLevelFrames pairs a file name and pixel size with a callable taking a context, width and
 * height; painters that need more, such as a story index or a locked flag, are wrapped in lambdas
 * that capture it. A painter works back to front, so the order of its calls decides what covers
 * what. The story table is the shared data: its row number picks the name, the colours, the hero
 * and the landscape branch. Scattered details come from random generators with constant seeds, so
 * adding or moving a draw shifts the details after it.
 */
#include "Art.h"

#include <cmath>
#include <cstdio>

// Story and level selection: night-sky backdrop, planet, top bar buttons, level buttons, digits and the six
// story pictures.

namespace art {

namespace {

// Paints sky, stars and hills in that order, because the hills must cover whatever lies behind
// them. The horizontal layout follows w, but the hills sit at fixed heights chosen for the
// 960-pixel frame, so a different frame height needs new hill values.
void nightSky(cairo_t* cr, int w, int h)
{
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.10, 0.10, 0.32);
    cairo_pattern_add_color_stop_rgb(p, 0.55, 0.28, 0.22, 0.58);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.85, 0.48, 0.62);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // cairo_set_source takes its own reference to the pattern, so the local one can be dropped
    // here. Every pattern created in these painters needs such a matching destroy.
    cairo_pattern_destroy(p);
    Rng rng(21);
    for (int i = 0; i < 120; ++i) {
        // Star centres stop at 0.8 of the height, which is 768 in a 960-pixel frame, while the
        // highest hill crest is at 800. The three draws happen left to right, so swapping them
        // gives a different sky.
        double x = rng.range(0, w), y = rng.range(0, h * 0.8), r = rng.range(0.6, 2.0);
        ellipse(cr, x, y, r, r);
        cairo_set_source_rgba(cr, 1, 1, 0.9, rng.range(0.4, 0.95));
        cairo_fill(cr);
    }
    for (int i = 0; i < 10; ++i)
        sparkle(cr, rng.range(20, w - 20), rng.range(20, h * 0.6), rng.range(4, 9), 0.9);
    // Distant glowing hills so the planet rises from behind them.
    for (int layer = 0; layer < 2; ++layer) {
        // Layer 0 swings 30 pixels either side of 830 and layer 1 does the same around 880, so
        // their crests reach up to 800 and 850. The nearer hill is painted second and covers the
        // foot of the farther one.
        double base = 830 + layer * 50;
        cairo_move_to(cr, 0, h);
        // Traces the crest left to right from the bottom left corner. A width of 540 is a multiple
        // of 6, so the last sample lands exactly on the right edge before the path drops to the
        // bottom corner.
        for (int x = 0; x <= w; x += 6)
            cairo_line_to(cr, x, base - 30 * std::sin(x / (90.0 + layer * 50) + layer * 2.5));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        fillVertical(cr, layer ? hex(0x3a2a6a) : hex(0x5a3f8a), layer ? hex(0x24184a) : hex(0x3a2a6a), base - 40, h);
        // fillVertical leaves its path in place so that an outline can follow it. Where no outline
        // does, the path has to be cleared or it would join the next shape.
        cairo_new_path(cr);
    }
}

// Builds the disc in layers: glow, ocean, land, clouds, shading, then the rim. At 420 by 420 the
// centre is 210, the disc radius 204 and the glow radius 210, so the glow fades to nothing exactly
// at the frame edge.
void planet(cairo_t* cr, int w, int h)
{
    double cx = w / 2.0, cy = h / 2.0, r = w / 2.0 - 6;
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, r * 0.9, cx, cy, r + 6);
    cairo_pattern_add_color_stop_rgba(glow, 0, 0.6, 0.9, 1, 0.5);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.6, 0.9, 1, 0);
    cairo_arc(cr, cx, cy, r + 6, 0, 2 * M_PI);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    ellipse(cr, cx, cy, r, r);
    fillRadial(cr, hex(0x9fe0ff), hex(0x2a68c8), cx - r * 0.3, cy - r * 0.3, cx, cy, r * 1.1);
    cairo_save(cr);
    // Turns the ocean disc, whose path the radial fill kept, into the clip and consumes that path.
    // Land, clouds and shading may then run past the rim and still be cut to the circle until the
    // restore.
    cairo_clip(cr);
    // Continents all round, so the slow turn keeps showing land.
    Rng rng(3);
    for (int i = 0; i < 9; ++i) {
        // Nine land masses sit 40 degrees apart, each shifted by at most 0.2 radians, about 11
        // degrees, so neighbouring centres stay at least 17 degrees apart. With r at 204 their
        // distance from the middle is 51 to about 163.
        double a = i * 2 * M_PI / 9 + rng.range(-0.2, 0.2), d = rng.range(0.25, 0.8) * r;
        double x = cx + std::cos(a) * d, y = cy + std::sin(a) * d, s = rng.range(0.12, 0.22) * r;
        cairo_new_path(cr);
        // Six overlapping ovals placed 60 degrees apart around one centre give a land mass its
        // lumpy shape. They gather in one path, which is why the path is cleared before the loop.
        for (int k = 0; k < 6; ++k) {
            double b = k * M_PI / 3;
            ellipse(cr, x + std::cos(b) * s * 0.6, y + std::sin(b) * s * 0.5, s * rng.range(0.5, 0.8), s * 0.55);
        }
        setColor(cr, hex(0x6fd84a));
        cairo_fill_preserve(cr);
        outline(cr, hex(0x2f8a2a), 3);
    }
    for (int i = 0; i < 5; ++i) {
        double a = rng.range(0, 2 * M_PI), d = rng.range(0.2, 0.85) * r;
        ellipse(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, r * 0.14, r * 0.05);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
        cairo_fill(cr);
    }
    // Terminator shading and rim light.
    ellipse(cr, cx, cy, r, r);
    // The inner circle is moved up and left, like the highlight of the ocean fill, so both suggest
    // the same light. A faint white fades out at 0.7 of the gradient and dark blue grows from
    // there towards the far rim.
    cairo_pattern_t* sh = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.2, cx, cy, r * 1.05);
    cairo_pattern_add_color_stop_rgba(sh, 0, 1, 1, 1, 0.15);
    cairo_pattern_add_color_stop_rgba(sh, 0.7, 0, 0, 0.2, 0);
    cairo_pattern_add_color_stop_rgba(sh, 1, 0, 0, 0.25, 0.35);
    cairo_set_source(cr, sh);
    cairo_fill(cr);
    cairo_pattern_destroy(sh);
    cairo_restore(cr);
    // The rim is traced again after the restore because the clip would have cut off the outer half
    // of its 4-pixel line.
    ellipse(cr, cx, cy, r, r);
    outline(cr, hex(0x14306a), 4);
}

void cloud(cairo_t* cr, int w, int h)
{
    // The first pass strokes all five puffs and the second fills them. The nearly opaque fill
    // hides the strokes inside the cloud and leaves only the outer half of the line showing around
    // it.
    for (int pass = 0; pass < 2; ++pass) {
        double xs[] = {40, 85, 135, 175, 105}, ys[] = {55, 38, 42, 58, 62}, rs[] = {30, 36, 32, 26, 30};
        // Centres are given for a 213 by 90 frame and scale with the real size, but the radii do
        // not. In a frame twice as large the puffs would drift apart.
        for (int i = 0; i < 5; ++i)
            ellipse(cr, xs[i] * w / 213.0, ys[i] * h / 90.0, rs[i], rs[i] * 0.85);
        if (pass == 0) {
            outline(cr, hex(0x8a7ab8), 4, 0.8);
        } else {
            fillVertical(cr, hex(0xffffff), hex(0xd8d0f0), 0, h, 0.95);
            cairo_new_path(cr);
        }
    }
}

void coinPanel(cairo_t* cr, int w, int h)
{
    // The corner radius is half the bar's height, which makes the ends full half circles: a
    // 44-pixel frame gives a bar 32 high with radius 16. The coin comes last because it overlaps
    // the left end.
    roundRect(cr, 14, 6, w - 18, h - 12, (h - 12) / 2.0);
    fillVertical(cr, hex(0x3a2a60), hex(0x5a4a88), 6, h - 6);
    outline(cr, hex(0x1a1230), 3);
    coin(cr, 20, h / 2.0, 18);
}

void levelButton(cairo_t* cr, int w, int h, bool locked)
{
    // A rounded tile with a star tray at the bottom; the game draws the number and stars on it.
    Rgb base = locked ? hex(0x8a84a0) : hex(0x4fb8ff);
    roundRect(cr, 3, 3, w - 6, h - 6, 16);
    fillVertical(cr, shade(base, 0.4), shade(base, -0.15), 3, h - 3);
    outline(cr, outlineOf(base), 3);
    roundRect(cr, 10, 8, w - 20, 22, 10);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    roundRect(cr, 6, h - 24, w - 12, 18, 8); // star tray
    setColor(cr, shade(base, -0.45), 0.55);
    cairo_fill(cr);
    if (locked) {
        double cx = w / 2.0, cy = h / 2.0 - 6;
        // Angles grow clockwise on screen because y points down, so going from pi to two pi draws
        // the upper half circle. The shackle is stroked 7 wide in dark and then 3.5 in light,
        // leaving a dark border of 1.75 on each side; the path is built again because outline uses
        // it up.
        cairo_arc(cr, cx, cy - 4, 10, M_PI, 2 * M_PI);
        outline(cr, hex(0x3a3450), 7);
        cairo_arc(cr, cx, cy - 4, 10, M_PI, 2 * M_PI);
        outline(cr, hex(0xd8d4e8), 3.5);
        // The lock body follows the shackle so that it covers the open ends. In a 90-pixel tile it
        // runs from 35 to 59 and so stays clear of the star tray, which starts at 66.
        roundRect(cr, cx - 15, cy - 4, 30, 24, 6);
        fillVertical(cr, hex(0xffe27a), hex(0xe0a020), cy - 4, cy + 20);
        outline(cr, hex(0x7a4a00), 2.5);
        ellipse(cr, cx, cy + 6, 3.5, 3.5);
        setColor(cr, hex(0x7a4a00));
        cairo_fill(cr);
    }
}

// Centres a short text in the frame, with the colours given as 0xRRGGBB. The stroke grows with the
// letters: size 37 gives a stroke of about 4.
void digit(cairo_t* cr, int w, int h, const std::string& ch, double size, std::uint32_t top, std::uint32_t bottom,
           std::uint32_t stroke)
{
    TextStyle st;
    st.size = size;
    st.top = hex(top);
    st.bottom = hex(bottom);
    st.stroke = hex(stroke);
    st.strokeWidth = size * 0.11;
    drawText(cr, ch, w / 2.0, h / 2.0, st);
}

// Only the horizontal centre follows the frame. The heights are fixed, with the body ending at
// 116, so the frame must be taller than that; it is registered at 124.
void padlock(cairo_t* cr, int w, int)
{
    double cx = w / 2.0;
    cairo_arc(cr, cx, 46, 26, M_PI, 2 * M_PI);
    // The arc ends at its right side, so this line continues down as the right leg, while the left
    // leg needs a move and its own line. Both reach 62, below the body's top at 56, so the body
    // hides their ends.
    cairo_line_to(cr, cx + 26, 62);
    cairo_move_to(cr, cx - 26, 62);
    cairo_line_to(cr, cx - 26, 46);
    outline(cr, hex(0x3a3450), 15);
    // The same path again, 8 wide over the dark 15, which leaves a dark border of 3.5 on each
    // side. The two copies must stay identical or the border becomes uneven.
    cairo_arc(cr, cx, 46, 26, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + 26, 62);
    cairo_move_to(cr, cx - 26, 62);
    cairo_line_to(cr, cx - 26, 46);
    outline(cr, hex(0xd8d4e8), 8);
    roundRect(cr, cx - 42, 56, 84, 60, 14);
    fillVertical(cr, hex(0xffe27a), hex(0xe09a20), 56, 116);
    outline(cr, hex(0x7a4a00), 3.5);
    gloss(cr, cx - 14, 68, 20, 6, 0.6);
    ellipse(cr, cx, 82, 8, 8);
    setColor(cr, hex(0x7a4a00));
    cairo_fill(cr);
    cairo_move_to(cr, cx, 84);
    cairo_line_to(cr, cx, 100);
    outline(cr, hex(0x7a4a00), 6);
}

// ---- stories -----------------------------------------------------------------------------------------------

struct Story {
    // Serves both as the start of the story's file names and as the text on its title picture, so
    // renaming a story changes both.
    const char* name;
    std::uint32_t skyTop, skyBottom, ground, accent;
    Animal hero;
};

// A row's position is its story index and must match the case number in scene. Swapping two rows
// alone would put one story's name, colours and hero on the other's landscape.
const Story kStories[6] = {
    {"Forest", 0x7fd0ff, 0xd8f4ff, 0x4fae3a, 0x2f8a2a, Bird},
    {"Desert", 0xffc46a, 0xfff0c0, 0xf0b050, 0xc07a20, Crocodile},
    {"Icemount", 0x8fd0ff, 0xeef8ff, 0xe8f6ff, 0x5aa8e8, Rabbit},
    {"Swamp", 0x7a5ab0, 0xc0a8d8, 0x5a8a3a, 0x3a5a2a, Duck},
    {"Ocean", 0x4fb0ff, 0xc8ecff, 0x2a78d8, 0x1a4aa0, Dolphin},
    {"Volcano", 0xd8503a, 0xffb070, 0x6a3a3a, 0x3a1a1a, Pig},
};

// Draws one landscape from the origin of the current transform to w by h and relies on the caller
// to clip what sticks out. In a 520 by 330 story picture that area is 476 by 286. An index without
// a case would leave just the sky.
void scene(cairo_t* cr, const Story& s, int idx, double w, double h)
{
    cairo_rectangle(cr, 0, 0, w, h);
    fillVertical(cr, hex(s.skyTop), hex(s.skyBottom), 0, h * 0.7);
    cairo_new_path(cr);
    Rng rng(std::uint32_t(100 + idx));
    switch (idx) {
    case 0: { // forest: hills and round trees, mushrooms
        for (int layer = 0; layer < 2; ++layer) {
            double base = h * (0.6 + layer * 0.15);
            cairo_move_to(cr, 0, h);
            for (int x = 0; x <= w; x += 8)
                cairo_line_to(cr, x, base - 25 * std::sin(x / 70.0 + layer * 2));
            cairo_line_to(cr, w, h);
            cairo_close_path(cr);
            fillVertical(cr, layer ? hex(0x6fc24a) : hex(0x9fd88a), layer ? hex(0x3f9a2e) : hex(0x6fb86a), base - 30, h);
            cairo_new_path(cr);
        }
        // Trees stand 75 apart from 30 to 480, give or take 10, so the last one is cut by the
        // right edge of a 476-wide scene. Odd ones stand 30 lower, which breaks up the row.
        for (int i = 0; i < 7; ++i) {
            double x = 30 + i * 75 + rng.range(-10, 10), y = h * 0.62 + (i % 2) * 30, s2 = rng.range(0.8, 1.2);
            roundRect(cr, x - 6 * s2, y, 12 * s2, 50 * s2, 4);
            setColor(cr, hex(0x8a5a2b));
            cairo_fill_preserve(cr);
            outline(cr, hex(0x4a2a12), 2);
            ellipse(cr, x, y - 16 * s2, 34 * s2, 40 * s2);
            fillRadial(cr, hex(0x9be36a), hex(0x2f8a2a), x - 10, y - 30 * s2, x, y - 16 * s2, 44 * s2);
            outline(cr, hex(0x1e5a1a), 2.5);
            gloss(cr, x - 10 * s2, y - 36 * s2, 12 * s2, 8 * s2, 0.45);
        }
        for (int i = 0; i < 4; ++i) {
            double x = 60 + i * 130, y = h * 0.9;
            roundRect(cr, x - 5, y - 12, 10, 16, 3);
            setColor(cr, hex(0xfff0d8));
            cairo_fill_preserve(cr);
            outline(cr, hex(0x6a4a30), 1.5);
            cairo_arc(cr, x, y - 12, 15, M_PI, 2 * M_PI);
            // Closing the half circle draws the flat underside of the cap, so the outline goes all
            // the way round.
            cairo_close_path(cr);
            setColor(cr, hex(0xff4a4a));
            cairo_fill_preserve(cr);
            outline(cr, hex(0x7a0a0a), 2);
            ellipse(cr, x - 5, y - 20, 3, 2.5);
            ellipse(cr, x + 6, y - 17, 2.5, 2);
            setColor(cr, hex(0xffffff));
            cairo_fill(cr);
        }
        break;
    }
    case 1: { // desert: sun, dunes, cacti, pyramid
        ellipse(cr, w * 0.8, h * 0.22, 40, 40);
        fillRadial(cr, hex(0xffffe0), hex(0xffb030), w * 0.8, h * 0.2, w * 0.8, h * 0.22, 42);
        cairo_new_path(cr);
        cairo_move_to(cr, w * 0.2, h * 0.62);
        cairo_line_to(cr, w * 0.35, h * 0.3);
        cairo_line_to(cr, w * 0.5, h * 0.62);
        cairo_close_path(cr);
        fillVertical(cr, hex(0xffd88a), hex(0xd09a40), h * 0.3, h * 0.62);
        outline(cr, hex(0x8a5a20), 2.5);
        // The shaded side reuses the pyramid's apex and right corner and moves only the third
        // point, to 0.4 of the width. A change to the pyramid's corners has to be repeated here.
        cairo_move_to(cr, w * 0.35, h * 0.3);
        cairo_line_to(cr, w * 0.4, h * 0.62);
        cairo_line_to(cr, w * 0.5, h * 0.62);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 0.5, 0.3, 0.1, 0.25);
        cairo_fill(cr);
        for (int layer = 0; layer < 2; ++layer) {
            // The first dune line swings 22 pixels around 0.62 of the height, the same level as
            // the pyramid's foot. Being painted later, it buries that foot wherever the sand rises
            // above it.
            double base = h * (0.62 + layer * 0.14);
            cairo_move_to(cr, 0, h);
            for (int x = 0; x <= w; x += 8)
                cairo_line_to(cr, x, base - 22 * std::sin(x / 90.0 + layer * 1.5));
            cairo_line_to(cr, w, h);
            cairo_close_path(cr);
            fillVertical(cr, layer ? hex(0xf5c060) : hex(0xffe0a0), layer ? hex(0xd8903a) : hex(0xf0b860), base - 25, h);
            cairo_new_path(cr);
        }
        for (int i = 0; i < 3; ++i) {
            double x = 90 + i * 170, y = h * 0.82 - (i % 2) * 20;
            Rgb g = hex(0x5fb84a);
            roundRect(cr, x - 9, y - 60, 18, 64, 9);
            fillVertical(cr, shade(g, 0.3), g, y - 60, y);
            outline(cr, outlineOf(g), 2.5);
            roundRect(cr, x - 26, y - 40, 10, 24, 5);
            roundRect(cr, x + 16, y - 48, 10, 26, 5);
            fillVertical(cr, shade(g, 0.3), g, y - 50, y);
            outline(cr, outlineOf(g), 2.5);
        }
        break;
    }
    case 2: { // ice mountain
        // Each row holds the summit's x, the summit's y and half the base width, as fractions of
        // the scene. The first gives a summit at 71 and a base from -71 to 214 in a 476-wide
        // scene, so its left slope leaves the picture.
        static const double peaks[][3] = {{0.15, 0.35, 0.3}, {0.45, 0.15, 0.38}, {0.8, 0.3, 0.3}};
        for (const auto& p : peaks) {
            double px = w * p[0], py = h * p[1], pw = w * p[2];
            cairo_move_to(cr, px - pw, h * 0.8);
            cairo_line_to(cr, px, py);
            cairo_line_to(cr, px + pw, h * 0.8);
            cairo_close_path(cr);
            fillVertical(cr, hex(0xb8d8f0), hex(0x6a98c8), py, h * 0.8);
            outline(cr, hex(0x2a5a8a), 2.5);
            // Going 0.3 of the half width sideways and 0.3 of the height down lands exactly on the
            // slope, so the snow cap's outer corners meet the mountain's edges. The two inner
            // points, at 0.25 and 0.35, make the ragged lower edge.
            cairo_move_to(cr, px - pw * 0.3, py + (h * 0.8 - py) * 0.3);
            cairo_line_to(cr, px, py);
            cairo_line_to(cr, px + pw * 0.3, py + (h * 0.8 - py) * 0.3);
            cairo_line_to(cr, px + pw * 0.1, py + (h * 0.8 - py) * 0.25);
            cairo_line_to(cr, px - pw * 0.05, py + (h * 0.8 - py) * 0.35);
            cairo_close_path(cr);
            setColor(cr, hex(0xffffff));
            cairo_fill_preserve(cr);
            outline(cr, hex(0x2a5a8a), 1.5);
        }
        // The snow field starts at 0.78 of the height, slightly above the mountains' base line at
        // 0.8, and so covers that line.
        cairo_rectangle(cr, 0, h * 0.78, w, h * 0.22);
        fillVertical(cr, hex(0xffffff), hex(0xcfe8ff), h * 0.78, h);
        cairo_new_path(cr);
        for (int i = 0; i < 24; ++i) {
            double x = rng.range(0, w), y = rng.range(0, h * 0.8);
            sparkle(cr, x, y, rng.range(3, 7), 0.9);
        }
        break;
    }
    case 3: { // swamp at dusk
        ellipse(cr, w * 0.25, h * 0.25, 30, 30);
        setColor(cr, hex(0xfff0c0), 0.9);
        cairo_fill(cr);
        cairo_rectangle(cr, 0, h * 0.6, w, h * 0.4);
        fillVertical(cr, hex(0x4a7a4a), hex(0x2a4a2a), h * 0.6, h);
        cairo_new_path(cr);
        for (int i = 0; i < 6; ++i) {
            double x = rng.range(30, w - 30), y = rng.range(h * 0.7, h * 0.95);
            ellipse(cr, x, y, 28, 9);
            setColor(cr, hex(0x7ac84a));
            cairo_fill_preserve(cr);
            outline(cr, hex(0x2a5a1a), 2);
        }
        for (int i = 0; i < 14; ++i) {
            // Dividing by 13 spreads the 14 reeds from edge to edge: the first stands at 0 and the
            // last at w, each shifted by up to 8.
            double x = i * w / 13.0 + rng.range(-8, 8);
            cairo_move_to(cr, x, h * 0.66);
            // The stem ends at x + 6, right behind the head drawn next. At a height of 286 the tip
            // falls between 103 and 123 and the head spans about 104 to 124, so the head covers
            // nearly all of that random range.
            cairo_curve_to(cr, x + 4, h * 0.5, x - 3, h * 0.42, x + 6, h * 0.36 + rng.range(0, 20));
            outline(cr, hex(0x3a5a2a), 4);
            ellipse(cr, x + 6, h * 0.4, 4, 10);
            setColor(cr, hex(0x8a5a2b));
            cairo_fill(cr);
        }
        for (int i = 0; i < 14; ++i) {
            double x = rng.range(10, w - 10), y = rng.range(h * 0.15, h * 0.6);
            // The glow reaches zero opacity at radius 8, the same as the arc being filled, so no
            // hard edge shows. If one radius changes, the other must follow.
            cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, 8);
            cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.6, 0.95);
            cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 0.6, 0);
            cairo_arc(cr, x, y, 8, 0, 2 * M_PI);
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
        }
        break;
    }
    case 4: { // ocean
        ellipse(cr, w * 0.78, h * 0.2, 34, 34);
        fillRadial(cr, hex(0xffffe0), hex(0xffd040), w * 0.78, h * 0.18, w * 0.78, h * 0.2, 36);
        cairo_new_path(cr);
        // Every layer is filled down to the bottom and the next one covers its lower part, so only
        // a band of each stays visible. In a 286-high scene the water lines lie near 143, 186 and
        // 229.
        for (int layer = 0; layer < 3; ++layer) {
            double base = h * (0.5 + layer * 0.15);
            cairo_move_to(cr, 0, h);
            for (int x = 0; x <= w; x += 6)
                cairo_line_to(cr, x, base - 8 * std::sin(x / 30.0 + layer * 1.3));
            cairo_line_to(cr, w, h);
            cairo_close_path(cr);
            static const std::uint32_t sea[3] = {0x6ac8ff, 0x3a9ae8, 0x2a6ac8};
            fillVertical(cr, hex(sea[layer]), shade(hex(sea[layer]), -0.25), base - 10, h);
            outline(cr, hex(0xffffff), 2.5, 0.6);
        }
        for (int i = 0; i < 5; ++i) {
            double x = 50 + i * 110, y = h * 0.8 + (i % 2) * 20;
            Rgb f = hex(i % 2 ? 0xffa53f : 0xff6f9f);
            ellipse(cr, x, y, 14, 9);
            setColor(cr, f);
            cairo_fill_preserve(cr);
            outline(cr, outlineOf(f), 2);
            // The tail's point lies 2 pixels inside the body, whose half length is 14, so the two
            // join without a gap. With the eye on the other side, the fish faces left.
            cairo_move_to(cr, x + 12, y);
            cairo_line_to(cr, x + 22, y - 8);
            cairo_line_to(cr, x + 22, y + 8);
            cairo_close_path(cr);
            setColor(cr, f);
            cairo_fill_preserve(cr);
            outline(cr, outlineOf(f), 2);
            ellipse(cr, x - 6, y - 2, 2, 2);
            setColor(cr, hex(0x2b1d3a));
            cairo_fill(cr);
        }
        for (int i = 0; i < 10; ++i)
            drawShell(cr, rng.range(20, w - 20), rng.range(h * 0.55, h * 0.95), rng.range(4, 10), 0.9);
        break;
    }
    case 5: { // volcano
        cairo_move_to(cr, w * 0.15, h * 0.85);
        cairo_line_to(cr, w * 0.42, h * 0.3);
        cairo_line_to(cr, w * 0.58, h * 0.3);
        cairo_line_to(cr, w * 0.85, h * 0.85);
        cairo_close_path(cr);
        fillVertical(cr, hex(0x8a4a3a), hex(0x4a2a2a), h * 0.3, h * 0.85);
        outline(cr, hex(0x2a1010), 3);
        // Lava streams and the eruption.
        for (int d = -1; d <= 1; d += 2) {
            cairo_move_to(cr, w * 0.5 + d * 10, h * 0.31);
            cairo_curve_to(cr, w * 0.5 + d * 30, h * 0.45, w * 0.5 + d * 10, h * 0.55, w * 0.5 + d * 45, h * 0.72);
            outline(cr, hex(0xff7a1a), 9);
            cairo_move_to(cr, w * 0.5 + d * 10, h * 0.31);
            cairo_curve_to(cr, w * 0.5 + d * 30, h * 0.45, w * 0.5 + d * 10, h * 0.55, w * 0.5 + d * 45, h * 0.72);
            outline(cr, hex(0xffe04a), 4);
        }
        for (int i = 0; i < 9; ++i) {
            // Minus pi / 2 points straight up. The nine lumps fan out from there in steps of 0.22
            // radians, up to 0.88, about 50 degrees, to either side.
            double a = -M_PI / 2 + (i - 4) * 0.22;
            double d = rng.range(40, 90);
            double x = w * 0.5 + std::cos(a) * d, y = h * 0.28 + std::sin(a) * d;
            ellipse(cr, x, y, rng.range(6, 12), rng.range(6, 12));
            fillRadial(cr, hex(0xffe04a), hex(0xff4a1a), x - 2, y - 2, x, y, 12);
            outline(cr, hex(0x7a1a0a), 2);
        }
        for (int i = 0; i < 3; ++i) {
            ellipse(cr, w * 0.5 + (i - 1) * 30, h * 0.16 - i * 8, 30, 20);
            setColor(cr, hex(0x6a5a5a), 0.6);
            cairo_fill(cr);
        }
        cairo_rectangle(cr, 0, h * 0.85, w, h * 0.15);
        fillVertical(cr, hex(0x4a2a2a), hex(0x2a1414), h * 0.85, h);
        cairo_new_path(cr);
        break;
    }
    }
}

// Paints a coloured frame, the clipped landscape with its hero, the fog if locked, and the inner
// edge last. Locked and open pictures differ only in the fog and a weaker gloss, so they line up
// exactly.
void storyPicture(cairo_t* cr, int w, int h, int idx, bool locked)
{
    const Story& s = kStories[idx];
    double x = 8, y = 8, pw = w - 16, ph = h - 16;
    shadow(cr, w / 2.0, h / 2.0 + 8, w * 0.55, h * 0.55, 0.35);
    roundRect(cr, x, y, pw, ph, 34);
    fillVertical(cr, shade(hex(s.accent), 0.35), shade(hex(s.accent), -0.2), y, y + ph);
    outline(cr, outlineOf(hex(s.accent)), 4);
    double in = 14;
    cairo_save(cr);
    roundRect(cr, x + in, y + in, pw - 2 * in, ph - 2 * in, 24);
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    // The clip is set before the origin moves, because its rectangle is in frame coordinates while
    // scene and the hero count from the window's corner. For a 520 by 330 picture that corner is
    // at 22, 22.
    cairo_translate(cr, x + in, y + in);
    scene(cr, s, idx, pw - 2 * in, ph - 2 * in);
    // The story's hero greets the player.
    drawCharacter(cr, s.hero, (pw - 2 * in) * 0.5, (ph - 2 * in) * 0.45, 1.9, 2);
    if (locked) {
        // Locked: the picture sinks into a cold grey fog.
        cairo_identity_matrix(cr);
        // This operator keeps the hue and brightness underneath but takes the saturation of the
        // source. Grey has none, so the window turns to shades of grey; the clip keeps the
        // coloured frame out of it.
        cairo_set_operator(cr, CAIRO_OPERATOR_HSL_SATURATION);
        cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
        cairo_paint(cr);
        // Back to normal blending, otherwise the next paint would change saturation again instead
        // of laying a dark violet veil over the picture.
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cairo_set_source_rgba(cr, 0.16, 0.12, 0.28, 0.45);
        cairo_paint(cr);
    }
    // Ends the clip and the shifted origin together. The window's edge is then traced in frame
    // coordinates and at full width, over the seam left by the clip.
    cairo_restore(cr);
    roundRect(cr, x + in, y + in, pw - 2 * in, ph - 2 * in, 24);
    outline(cr, outlineOf(hex(s.accent)), 3);
    gloss(cr, x + pw * 0.3, y + in + 14, pw * 0.22, 10, locked ? 0.2 : 0.45);
}

void storyTitle(cairo_t* cr, int w, int h, int idx)
{
    const Story& s = kStories[idx];
    Rgb c = hex(s.accent);
    roundRect(cr, 20, 10, w - 40, h - 20, (h - 20) / 2.0);
    fillVertical(cr, shade(c, 0.3), shade(c, -0.15), 10, h - 10);
    outline(cr, outlineOf(c), 3.5);
    roundRect(cr, 40, 16, w - 80, (h - 20) * 0.33, 10);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_fill(cr);
    TextStyle st;
    st.size = 46;
    st.top = hex(0xffffff);
    // The letters fade towards a light tint of the story's own lower sky colour, which ties the
    // title to its picture.
    st.bottom = shade(hex(s.skyBottom), 0.3);
    st.stroke = outlineOf(c);
    st.strokeWidth = 4;
    st.shadowDy = 3;
    drawText(cr, s.name, w / 2.0, h / 2.0, st, w - 80);
}

void msgBox(cairo_t* cr, int w, int h)
{
    panel(cr, 6, 30, w - 12, h - 36, hex(0x4aa8ff), 30);
    TextStyle st;
    st.size = 28;
    st.top = hex(0xffffff);
    st.bottom = hex(0xd8ecff);
    st.stroke = hex(0x1a4a88);
    st.strokeWidth = 3.5;
    // The title tab runs from 8 to 56 and the panel starts at 30, so the tab straddles the panel's
    // top edge and has to be painted after it.
    roundRect(cr, w / 2.0 - 130, 8, 260, 48, 20);
    fillVertical(cr, hex(0x7fc4ff), hex(0x2a78d8), 8, 56);
    outline(cr, hex(0x1a4a88), 3);
    drawText(cr, "Unlock Story", w / 2.0, 32, st);
    // The game writes its offer 30 points above the middle and puts its buttons 40 points above the bottom
    // edge; the price sits in the free band between the two.
    const double priceY = h / 2.0 + 4;
    // Coin and number sit either side of the centre, at 176 and 222 in a 420-wide box, with both
    // at height 129.
    coin(cr, w / 2.0 - 34, priceY, 12);
    TextStyle pst;
    pst.size = 22;
    pst.top = hex(0xfff6d0);
    pst.bottom = hex(0xffb21f);
    pst.stroke = hex(0x7a3000);
    pst.strokeWidth = 2.5;
    // The price is part of the picture, so a different price needs this frame drawn again.
    drawText(cr, "600", w / 2.0 + 12, priceY, pst);
}

} // namespace

// Appends to the list and leaves earlier entries alone. Nothing is drawn here: an entry just
// carries its painter, and the lambdas capture loop values by copy because the loop variables are
// gone once this returns.
void addLevelFrames(std::vector<FrameDef>& out)
{
    out.push_back({"Level_BackGround.png", 540, 960, nightSky});
    out.push_back({"Celestial_Body.png", 420, 420, planet});
    out.push_back({"Cloud.png", 213, 90, cloud});
    // Each pass adds one state of five buttons, normal first and then pressed. Both states share
    // size, colour and label, so one can replace the other without moving anything.
    for (int pressed = 0; pressed < 2; ++pressed) {
        out.push_back({pressed ? "Quick_Buyed.png" : "Quick_Buy.png", 60, 44, [pressed](cairo_t* cr, int w, int h) {
                           buttonFace(cr, 2, 1, w - 4, h - 2, hex(0x52c41a), pressed, "+", 30, 14);
                       }});
        out.push_back({pressed ? "Shoped.png" : "Shop.png", 104, 72, [pressed](cairo_t* cr, int w, int h) {
                           buttonFace(cr, 2, 2, w - 4, h - 4, hex(0xff8f3f), pressed, "Shop", 28);
                       }});
        out.push_back({pressed ? "Backed.png" : "Back.png", 124, 66, [pressed](cairo_t* cr, int w, int h) {
                           buttonFace(cr, 2, 2, w - 4, h - 4, hex(0x4aa8ff), pressed, "Back", 30);
                       }});
        out.push_back({pressed ? "Confirmed.png" : "Confirm.png", 150, 62, [pressed](cairo_t* cr, int w, int h) {
                           buttonFace(cr, 2, 2, w - 4, h - 4, hex(0x52c41a), pressed, "Open", 30);
                       }});
        out.push_back({pressed ? "Canceled.png" : "Cancel.png", 150, 62, [pressed](cairo_t* cr, int w, int h) {
                           buttonFace(cr, 2, 2, w - 4, h - 4, hex(0xff5f5f), pressed, "Cancel", 28);
                       }});
    }
    out.push_back({"Coin.png", 165, 44, coinPanel});
    out.push_back({"UnLock.png", 70, 90, [](cairo_t* cr, int w, int h) { levelButton(cr, w, h, false); }});
    out.push_back({"Lock.png", 70, 90, [](cairo_t* cr, int w, int h) { levelButton(cr, w, h, true); }});
    // The story page sets two-digit counts 33 points apart, edge to edge, so a digit fills a 33-point cell;
    // its ink must nearly reach both edges or the pair looks wider spaced than the rest of the count.
    for (int d = 0; d < 10; ++d)
        out.push_back({std::to_string(d) + ".png", 33, 42, [d](cairo_t* cr, int w, int h) {
                           digit(cr, w, h, std::to_string(d), 37, 0xffffff, 0xffe08a, 0x5a2a00);
                       }});
    // Large enough to count at a glance: three side by side span a level button.
    out.push_back({"Star_Small.png", 22, 22, [](cairo_t* cr, int, int) { goldStar(cr, 11, 11.3, 10, true); }});
    out.push_back({"Slash.png", 144, 40, [](cairo_t* cr, int w, int h) {
                       // The won and total counts stand on either side; the slash sits between them.
                       roundRect(cr, 1, 1, w - 2, h - 2, (h - 2) / 2.0);
                       setColor(cr, hex(0x1a1230), 0.45);
                       cairo_fill(cr);
                       // The stroke leans from 80 at the top to 66 at the bottom, with its middle
                       // at 73, close to the centre of the 144-wide frame.
                       cairo_move_to(cr, 80, 6);
                       cairo_line_to(cr, 66, h - 6);
                       outline(cr, hex(0x5a2a00), 8);
                       cairo_move_to(cr, 80, 6);
                       cairo_line_to(cr, 66, h - 6);
                       outline(cr, hex(0xffe08a), 4);
                   }});
    out.push_back({"Point.png", 140, 20, [](cairo_t* cr, int, int h) {
                       // Six dots, as many as there are stories, with centres from 12.5 to 127.5
                       // in steps of 23. That leaves the same 12.5 margin at both ends of the
                       // 140-wide strip, so another count needs a new width or step.
                       for (int i = 0; i < 6; ++i) {
                           ellipse(cr, 12.5 + i * 23, h / 2.0, 6.5, 6.5);
                           setColor(cr, hex(0xffffff), 0.45);
                           cairo_fill_preserve(cr);
                           outline(cr, hex(0x1a1230), 2, 0.6);
                       }
                   }});
    // With radius 8 against 6.5, this dot fully covers one from the strip when both share a
    // centre.
    out.push_back({"Pointed.png", 20, 20, [](cairo_t* cr, int, int) {
                       ellipse(cr, 10, 10, 8, 8);
                       fillRadial(cr, hex(0xfff6c0), hex(0xffb21f), 7, 7, 10, 10, 9);
                       outline(cr, hex(0x7a3000), 2);
                   }});
    out.push_back({"Story_Lock.png", 120, 124, padlock});
    out.push_back({"MsgBox.png", 420, 250, msgBox});
    for (int i = 0; i < 6; ++i) {
        std::string n = kStories[i].name;
        // Just the index is captured; the story table is static, so looking the row up later is
        // still valid. For row 0 the three names are Forest_Open.png, Forest_Lock.png and
        // Forest_Title.png.
        out.push_back({n + "_Open.png", 520, 330, [i](cairo_t* cr, int w, int h) { storyPicture(cr, w, h, i, false); }});
        out.push_back({n + "_Lock.png", 520, 330, [i](cairo_t* cr, int w, int h) { storyPicture(cr, w, h, i, true); }});
        out.push_back({n + "_Title.png", 360, 96, [i](cairo_t* cr, int w, int h) { storyTitle(cr, w, h, i); }});
    }
}

} // namespace art
