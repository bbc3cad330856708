/*
 * Draws the special bubbles, their ice and web overlays, and the frames of the sheep, poison, web,
 * bomb, swirl, blast and spider animations with cairo. The body functions draw around a given
 * centre and take a frame index or a phase value where they animate. The three add functions wrap
 * them in lambdas with a name and a frame size, and the drawing happens when such a lambda is
 * called. The loop counts there and the divisors inside the body functions belong together,
 * because they decide whether an animation closes on itself.
 */
#include "Art.h"

#include <cmath>
#include <cstdio>

// Board bubbles, the special bubbles, their overlays and the looping buff animations.

namespace art {

namespace {

const double kC = 30;  // centre of a 60 x 60 bubble frame
// Leaves 2.5 units between the rim and the frame's edge, room for the outer half of a rim stroke.
const double kR = 27.5;

// The format must hold exactly one int conversion. Results longer than 63 characters are cut off;
// "Bomb%04d.png" with 1 gives "Bomb0001.png".
std::string numbered(const char* fmt, int n)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, n);
    return buf;
}

// Glow drives the halo, the red tint and the mouth, and spark sets the size of the flame on the
// fuse. Zero leaves out the halo or the flame. The halo reaches 1.35 r, the widest part of the
// bomb: with r = 22 that is 29.7 units, which still fits around (32, 34) in a 64 x 64 frame.
void bombBody(cairo_t* cr, double cx, double cy, double r, double glow, double spark)
{
    if (glow > 0) {
        cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, r * 0.6, cx, cy, r * 1.35);
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.25, 0.1, 0.7 * glow);
        cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.25, 0.1, 0);
        cairo_arc(cr, cx, cy, r * 1.35, 0, 2 * M_PI);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        // Cairo's context holds its own reference to the source pattern, so this only gives up the
        // one from the create call.
        cairo_pattern_destroy(p);
    }
    Rgb body = mix(hex(0x3b3550), hex(0xd02a2a), glow * 0.55);
    ellipse(cr, cx, cy + r * 0.08, r * 0.8, r * 0.8);
    fillRadial(cr, shade(body, 0.45), shade(body, -0.5), cx - r * 0.3, cy - r * 0.25, cx, cy, r);
    outline(cr, hex(0x17121f), 2.2);
    // Cap and fuse.
    roundRect(cr, cx - r * 0.22, cy - r * 0.86, r * 0.44, r * 0.26, 2);
    fillVertical(cr, hex(0xd7d2e0), hex(0x7d7690), cy - r * 0.86, cy - r * 0.6);
    outline(cr, hex(0x17121f), 1.6);
    cairo_move_to(cr, cx, cy - r * 0.86);
    cairo_curve_to(cr, cx + r * 0.05, cy - r * 1.05, cx + r * 0.3, cy - r * 1.05, cx + r * 0.38, cy - r * 0.95);
    outline(cr, hex(0x8a5a2b), 2.2);
    // The flame sits just beyond the fuse's end and grows with spark: at r = 22 and spark 1.2 its
    // outer radius is about 7.4 units.
    if (spark > 0) {
        double sx = cx + r * 0.4, sy = cy - r * 0.97;
        star(cr, sx, sy, r * 0.28 * spark, r * 0.1 * spark, 6, spark);
        setColor(cr, hex(0xffe066));
        cairo_fill_preserve(cr);
        outline(cr, hex(0xff7a00), 1.1);
        ellipse(cr, sx, sy, r * 0.07, r * 0.07);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
    gloss(cr, cx - r * 0.28, cy - r * 0.28, r * 0.3, r * 0.18, 0.55);
    // A friendly face so the bomb belongs to the same cast.
    for (int s = -1; s <= 1; s += 2) {
        ellipse(cr, cx + s * r * 0.25, cy + r * 0.02, r * 0.09, r * 0.12);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
    cairo_move_to(cr, cx - r * 0.18, cy + r * 0.28);
    // Y grows downwards, so control points at 0.4 r, below the corners at 0.28 r, make a smile,
    // and those at 0.2 r make a frown. Any glow above zero turns the smile over.
    cairo_curve_to(cr, cx - r * 0.05, cy + r * (glow > 0 ? 0.2 : 0.4), cx + r * 0.05,
                   cy + r * (glow > 0 ? 0.2 : 0.4), cx + r * 0.18, cy + r * 0.28);
    setColor(cr, hex(0xffffff));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
}

// Frame t moves the goo and the rising bubbles; the shell, face and gloss stay still. The still
// picture poison_ball.png uses t = 0.
void poisonBody(cairo_t* cr, double cx, double cy, double r, int t)
{
    Rgb g = hex(0x7bdc2a);
    ellipse(cr, cx, cy, r, r);
    fillRadial(cr, hex(0xd9ff8a), hex(0x3c8a12), cx - r * 0.3, cy - r * 0.35, cx, cy, r * 1.15);
    outline(cr, outlineOf(g), 2.2);
    // Swirling goo inside.
    cairo_save(cr);
    // Clipping one unit inside the rim keeps goo and bubbles off the outline. The surrounding save
    // and restore lift the clip again before the face is drawn.
    ellipse(cr, cx, cy, r - 1, r - 1);
    cairo_clip(cr);
    double rot = t * 0.35;
    for (int i = 0; i < 3; ++i) {
        // 2.1 radians is about a third of a turn, which spreads the three blobs evenly.
        double a = rot + i * 2.1;
        ellipse(cr, cx + std::cos(a) * r * 0.45, cy + std::sin(a) * r * 0.45, r * 0.32, r * 0.24);
        setColor(cr, hex(0x9a3fd0), 0.35);
        cairo_fill(cr);
    }
    // Rising bubbles.
    for (int i = 0; i < 4; ++i) {
        // Each bubble climbs from 0.7 r below the centre to 0.7 r above it in eight frames, a
        // quarter of the way ahead of its neighbour. Bubble 3 at t = 2 has 0.25 + 0.75 = 1, which
        // wraps to 0 and starts it at the bottom again.
        double ph = std::fmod(t / 8.0 + i * 0.25, 1.0);
        double bx = cx + (i - 1.5) * r * 0.32, by = cy + r * 0.7 - ph * r * 1.4;
        // The i % 2 term makes every second bubble one unit larger.
        ellipse(cr, bx, by, r * 0.09 + i % 2, r * 0.09 + i % 2);
        setColor(cr, hex(0xeaffc0), 0.85 * (1 - ph * 0.6));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // Skull-less warning face: crossed eyes and a wobbly mouth keep it friendly but clearly "bad".
    for (int s = -1; s <= 1; s += 2) {
        double ex = cx + s * r * 0.3, ey = cy - r * 0.08;
        cairo_move_to(cr, ex - r * 0.1, ey - r * 0.1);
        cairo_line_to(cr, ex + r * 0.1, ey + r * 0.1);
        cairo_move_to(cr, ex + r * 0.1, ey - r * 0.1);
        cairo_line_to(cr, ex - r * 0.1, ey + r * 0.1);
        outline(cr, hex(0x1e3d08), 2.0);
    }
    cairo_move_to(cr, cx - r * 0.3, cy + r * 0.35);
    cairo_curve_to(cr, cx - r * 0.15, cy + r * 0.22, cx - r * 0.05, cy + r * 0.48, cx, cy + r * 0.35);
    cairo_curve_to(cr, cx + r * 0.05, cy + r * 0.22, cx + r * 0.15, cy + r * 0.48, cx + r * 0.3, cy + r * 0.35);
    outline(cr, hex(0x1e3d08), 1.8);
    gloss(cr, cx - r * 0.3, cy - r * 0.5, r * 0.35, r * 0.2, 0.7);
}

// Only the arms and the hub turn with rot, given in radians. The gloss is drawn after the restore,
// so the highlight stays in place while the ball spins.
void swirlBody(cairo_t* cr, double cx, double cy, double r, double rot)
{
    Rgb c = hex(0x6a5cff);
    ellipse(cr, cx, cy, r, r);
    fillRadial(cr, hex(0x9be8ff), hex(0x3b2bb8), cx, cy, cx, cy, r * 1.05);
    outline(cr, outlineOf(c), 2.2);
    cairo_save(cr);
    // Translating before rotating makes the ball's centre the pivot; the other order would swing
    // the arms around the frame's corner.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rot);
    for (int arm = 0; arm < 3; ++arm) {
        cairo_save(cr);
        cairo_rotate(cr, arm * 2 * M_PI / 3);
        cairo_move_to(cr, 0, 0);
        // Each arm is a spiral of 24 straight pieces, turning 2.6 radians while its radius grows
        // evenly to 0.92 r. Half the stroke width adds 0.08 r, which brings the arm just to the
        // rim.
        for (int i = 1; i <= 24; ++i) {
            double f = i / 24.0;
            double a = f * 2.6, rr = f * r * 0.92;
            cairo_line_to(cr, rr * std::cos(a), rr * std::sin(a));
        }
        cairo_set_line_width(cr, r * 0.16);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    ellipse(cr, 0, 0, r * 0.18, r * 0.18);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
    cairo_restore(cr);
    gloss(cr, cx - r * 0.3, cy - r * 0.5, r * 0.35, r * 0.18, 0.55);
}

void iceBall(cairo_t* cr, double cx, double cy, double r)
{
    ellipse(cr, cx, cy, r, r);
    // The coat is thin in the middle, with alpha 0.25, and nearly solid at the rim, with 0.9, so
    // whatever lies under this overlay stays visible.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.9, 0.98, 1, 0.25);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 0.6, 0.88, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.85, 0.97, 1, 0.9);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    outline(cr, hex(0x2e7fb8), 2.2);
    // Frost facets.
    Rng rng(7);
    cairo_save(cr);
    ellipse(cr, cx, cy, r - 1.5, r - 1.5);
    cairo_clip(cr);
    for (int i = 0; i < 7; ++i) {
        double a = rng.range(0, 2 * M_PI), d = rng.range(r * 0.5, r * 0.95);
        double x = cx + std::cos(a) * d, y = cy + std::sin(a) * d;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + rng.range(-8, 8), y + rng.range(-8, 8));
        cairo_line_to(cr, x + rng.range(-8, 8), y + rng.range(-8, 8));
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // The left and right sparkles sit low and the middle one high, forming a triangle.
    for (int i = 0; i < 3; ++i)
        sparkle(cr, cx + (i - 1) * r * 0.55, cy + (i == 1 ? -r * 0.6 : r * 0.45), r * 0.16, 0.95);
    gloss(cr, cx - r * 0.35, cy - r * 0.45, r * 0.38, r * 0.2, 0.8);
}

void thornIce(cairo_t* cr, double cx, double cy, double r)
{
    // Ice spikes all round the bubble, then a glassy ice coat.
    for (int i = 0; i < 10; ++i) {
        // Ten spikes stand 0.628 radians apart and each covers 0.28 to either side at its base,
        // which leaves a narrow gap between neighbours.
        double a = i * 2 * M_PI / 10 + 0.2;
        double ca = std::cos(a), sa = std::sin(a);
        // Every second spike is longer. The bases lie at 0.8 r, inside the coat of 0.86 r drawn
        // afterwards, so the coat covers the roots of the spikes.
        double base = r * 0.8, tip = r * (i % 2 ? 1.08 : 1.0) + 1.5;
        cairo_move_to(cr, cx + ca * tip, cy + sa * tip);
        cairo_line_to(cr, cx + std::cos(a + 0.28) * base, cy + std::sin(a + 0.28) * base);
        cairo_line_to(cr, cx + std::cos(a - 0.28) * base, cy + std::sin(a - 0.28) * base);
        cairo_close_path(cr);
        fillVertical(cr, hex(0xf2fdff), hex(0x7fd0f5), cy - r, cy + r, 0.95);
        outline(cr, hex(0x2e7fb8), 1.4);
    }
    ellipse(cr, cx, cy, r * 0.86, r * 0.86);
    cairo_set_source_rgba(cr, 0.7, 0.92, 1, 0.4);
    cairo_fill_preserve(cr);
    outline(cr, hex(0x2e7fb8), 1.8);
    gloss(cr, cx - r * 0.3, cy - r * 0.4, r * 0.35, r * 0.18, 0.85);
    sparkle(cr, cx + r * 0.45, cy - r * 0.45, r * 0.18);
}

void crackedIce(cairo_t* cr, double cx, double cy, double r)
{
    iceBall(cr, cx, cy, r);
    // Cracks running from a hit point.
    double hx = cx + r * 0.25, hy = cy - r * 0.1;
    // The first pair of a row is the crack's end, the second its bend, both as fractions of r that
    // are scaled again below. The first row bends at (-0.275, -0.3825) r and ends at (-0.855,
    // -0.475) r from the centre.
    static const double rays[][4] = {{-0.9, -0.5, -0.5, -0.85}, {0.9, -0.6, 0.6, -0.95}, {0.2, 0.95, -0.3, 0.9},
                                     {0.95, 0.35, 0.7, 0.75},   {-0.95, 0.3, -0.7, 0.6}};
    for (const auto& ry : rays) {
        cairo_move_to(cr, hx, hy);
        cairo_line_to(cr, cx + ry[2] * r * 0.55, cy + ry[3] * r * 0.45);
        cairo_line_to(cr, cx + ry[0] * r * 0.95, cy + ry[1] * r * 0.95);
    }
    outline(cr, hex(0xffffff), 3.0, 0.9);
    // The same path is built again for a thin dark stroke on top of the wide white one, which
    // leaves a pale edge on both sides of each crack.
    for (const auto& ry : rays) {
        cairo_move_to(cr, hx, hy);
        cairo_line_to(cr, cx + ry[2] * r * 0.55, cy + ry[3] * r * 0.45);
        cairo_line_to(cr, cx + ry[0] * r * 0.95, cy + ry[1] * r * 0.95);
    }
    outline(cr, hex(0x1f6aa0), 1.3);
}

// Wobble shifts the rings in units, and glint places a sparkle as a fraction of a turn. A negative
// glint means no sparkle, as in the still picture buff_cob_web.png.
void cobweb(cairo_t* cr, double cx, double cy, double r, double wobble, double glint)
{
    drawShell(cr, cx, cy, r, 0.8);
    const int spokes = 8;
    cairo_save(cr);
    // The first pass lays a wide dark line and the second a narrow white one over it, so the web
    // shows on light and dark bubbles alike.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < spokes; ++i) {
            double a = i * 2 * M_PI / spokes + 0.2;
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + std::cos(a) * r * 0.98, cy + std::sin(a) * r * 0.98);
        }
        for (int ring = 1; ring <= 3; ++ring) {
            // Neighbouring rings move in opposite directions. With r = 27.5 and wobble 1.2 the
            // radii 8.25, 16.5 and 24.75 become 9.45, 15.3 and 25.95.
            double rr = r * (0.3 * ring) + wobble * (ring % 2 ? 1 : -1);
            // Runs to spokes inclusive: step 0 only sets the start, and step 8 returns to the
            // first spoke and closes the ring.
            for (int i = 0; i <= spokes; ++i) {
                double a = i * 2 * M_PI / spokes + 0.2;
                double x = cx + std::cos(a) * rr, y = cy + std::sin(a) * rr;
                if (i == 0) {
                    cairo_move_to(cr, x, y);
                } else {
                    double am = a - M_PI / spokes;
                    // A straight thread would pass at about 0.92 rr halfway between two spokes.
                    // Control points at 0.82 rr pull it towards the centre, so it sags.
                    double sag = rr * 0.82;
                    cairo_curve_to(cr, cx + std::cos(am) * sag, cy + std::sin(am) * sag,
                                   cx + std::cos(am) * sag, cy + std::sin(am) * sag, x, y);
                }
            }
        }
        if (pass == 0)
            outline(cr, hex(0x4a3a60), 2.6, 0.5);
        else
            outline(cr, hex(0xffffff), 1.2, 0.95);
    }
    cairo_restore(cr);
    if (glint >= 0) {
        double a = glint * 2 * M_PI;
        sparkle(cr, cx + std::cos(a) * r * 0.6, cy + std::sin(a) * r * 0.6, r * 0.22);
    }
}

// Draws frame t of a hop that lasts the given number of frames, which must not be zero. The wool
// colour is the only difference between the two sheep of addBuffFrames.
void sheep(cairo_t* cr, double cx, double cy, double r, const Rgb& wool, int t, int frames)
{
    double ph = t / double(frames);
    // With r = 26 and nine frames the hop is 0 at t = 0, about 9 units at t = 4 and 3.1 at t = 8.
    // The phase never reaches 1, so the landing is frame 0 of the next round.
    double hop = std::sin(ph * M_PI) * r * 0.35;
    double squash = t == 0 || t == frames - 1 ? 0.9 : 1.0;
    // From here on cy is the raised body. The shadow adds hop back to stay on the ground, and
    // narrows as the sheep rises.
    cy -= hop;
    shadow(cr, cx, cy + hop + r * 0.85, r * 0.7 * (1 - hop / r * 0.5), r * 0.12, 0.3);
    // Legs.
    for (int i = 0; i < 4; ++i) {
        double lx = cx - r * 0.45 + i * r * 0.3;
        cairo_move_to(cr, lx, cy + r * 0.3);
        // The feet spread by two units in alternating directions only while the sheep is clearly
        // off the ground.
        cairo_line_to(cr, lx + (hop > 1 ? (i % 2 ? 2 : -2) : 0), cy + r * 0.72);
        outline(cr, hex(0x3b2b35), r * 0.14);
    }
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Squashes the body and head about the body's centre; the legs are already drawn and keep
    // their length.
    cairo_scale(cr, 1, squash);
    // Woolly body: a ring of puffs.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 9; ++i) {
            double a = i * 2 * M_PI / 9;
            double px = std::cos(a) * r * 0.5, py = std::sin(a) * r * 0.38;
            ellipse(cr, px, py, r * 0.3, r * 0.3);
            // All outlines come before all fills, so the fills cover the lines inside the fleece
            // and only its outer contour remains.
            if (pass == 0) {
                outline(cr, outlineOf(wool), 4.2);
            } else {
                fillRadial(cr, shade(wool, 0.6), wool, px - r * 0.1, py - r * 0.1, px, py, r * 0.35);
                // No outline follows to use up the path, so it is dropped here; otherwise this
                // puff would be joined to the next shape.
                cairo_new_path(cr);
            }
        }
    ellipse(cr, 0, 0, r * 0.55, r * 0.42);
    fillRadial(cr, shade(wool, 0.6), wool, -r * 0.1, -r * 0.2, 0, 0, r * 0.6);
    cairo_new_path(cr);
    // Head.
    double hx = r * 0.55, hy = -r * 0.1;
    ellipse(cr, hx, hy, r * 0.26, r * 0.3);
    fillRadial(cr, hex(0x6b5060), hex(0x3b2b35), hx - 2, hy - 3, hx, hy, r * 0.3);
    outline(cr, hex(0x21151e), 1.6);
    ellipse(cr, hx - r * 0.05, hy - r * 0.28, r * 0.16, r * 0.1);
    setColor(cr, shade(wool, 0.5));
    cairo_fill(cr);
    ellipse(cr, hx + r * 0.1, hy - r * 0.02, r * 0.055, r * 0.07);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_restore(cr);
}

void spider(cairo_t* cr, double cx, double cy, double r, int t)
{
    // Five frames make one full turn, so t = 5 would equal t = 0 and the walk loops.
    double ph = t / 5.0 * 2 * M_PI;
    for (int s = -1; s <= 1; s += 2)
        for (int i = 0; i < 4; ++i) {
            // The legs of one side follow each other by 1.6 radians and the two sides are half a
            // turn apart, so left and right step in opposition.
            double swing = std::sin(ph + i * 1.6 + (s > 0 ? M_PI : 0)) * 0.25;
            double a = (i - 1.5) * 0.45 + swing;
            double kx = cx + s * r * 0.85, ky = cy + std::sin(a) * r * 0.7 - r * 0.35;
            double fx = cx + s * r * 1.25, fy = cy + std::sin(a) * r * 1.1 + r * 0.2;
            cairo_move_to(cr, cx + s * r * 0.3, cy + (i - 1.5) * r * 0.12);
            cairo_line_to(cr, kx, ky);
            cairo_line_to(cr, fx, fy);
            outline(cr, hex(0x1c1428), r * 0.16);
        }
    // The body bobs twice in each walk cycle. The legs leave bob out, so the feet don't bounce
    // with it.
    double bob = std::sin(ph * 2) * r * 0.05;
    ellipse(cr, cx, cy + r * 0.25 + bob, r * 0.55, r * 0.5);
    fillRadial(cr, hex(0x7a5aa0), hex(0x2a1c40), cx - r * 0.2, cy, cx, cy + r * 0.25, r * 0.6);
    outline(cr, hex(0x120c1c), 1.8);
    ellipse(cr, cx, cy - r * 0.3 + bob, r * 0.42, r * 0.38);
    fillRadial(cr, hex(0x8d6cb5), hex(0x33224f), cx - r * 0.15, cy - r * 0.45, cx, cy - r * 0.3, r * 0.45);
    outline(cr, hex(0x120c1c), 1.8);
    for (int s = -1; s <= 1; s += 2) {
        ellipse(cr, cx + s * r * 0.17, cy - r * 0.35 + bob, r * 0.13, r * 0.15);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
        ellipse(cr, cx + s * r * 0.15, cy - r * 0.33 + bob, r * 0.065, r * 0.08);
        setColor(cr, hex(0x120c1c));
        cairo_fill(cr);
    }
    cairo_move_to(cr, cx - r * 0.12, cy - r * 0.12 + bob);
    cairo_curve_to(cr, cx - r * 0.05, cy - r * 0.04 + bob, cx + r * 0.05, cy - r * 0.04 + bob, cx + r * 0.12,
                   cy - r * 0.12 + bob);
    outline(cr, hex(0xffffff), 1.2);
    gloss(cr, cx - r * 0.15, cy + r * 0.1 + bob, r * 0.22, r * 0.12, 0.45);
}

void boom(cairo_t* cr, double cx, double cy, int t)
{
    // Divides by the last frame's index, not the frame count, because the blast runs once from 0
    // to 1 and doesn't loop. The radius grows from 14 to 38.
    double f = t / 5.0;
    double r = 14 + 24 * f;
    // Fully opaque up to t = 3, then 0.6 at t = 4 and 0.2 at t = 5. A further frame would make the
    // alpha negative.
    double a = t < 4 ? 1.0 : 1.0 - (t - 3) * 0.4;
    // Smoke puffs drifting outwards.
    Rng rng(11);
    for (int i = 0; i < 8; ++i) {
        double ang = i * M_PI / 4 + rng.range(-0.3, 0.3);
        double d = r * (0.75 + 0.2 * f);
        double pr = 6 + 8 * f;
        ellipse(cr, cx + std::cos(ang) * d, cy + std::sin(ang) * d, pr, pr);
        setColor(cr, mix(hex(0xffb347), hex(0x8a7f90), f), 0.8 * a);
        cairo_fill(cr);
    }
    star(cr, cx, cy, r, r * 0.62, 10, t * 0.2);
    fillRadial(cr, hex(0xffffd0), hex(0xff6a00), cx, cy, cx, cy, r, a);
    outline(cr, hex(0xb33000), 2.2, a);
    // The inner star gets the opposite angle of the outer one, so the two turn against each other.
    star(cr, cx, cy, r * 0.62, r * 0.4, 8, -t * 0.2);
    setColor(cr, hex(0xfff3a0), a);
    cairo_fill(cr);
    if (t < 3)
        sparkle(cr, cx, cy, r * 0.5, 1.0);
}

} // namespace

void addBubbleFrames(std::vector<FrameDef>& out)
{
    // AnimalCount closes the enum and is no animal itself. The lambda copies a, because it is
    // called after the loop variable is gone.
    for (int a = 0; a < AnimalCount; ++a)
        out.push_back({animalBubbleName(Animal(a)), 60, 60,
                       [a](cairo_t* cr, int, int) { drawAnimal(cr, Animal(a), kC, kC + 1, 1.0, Neutral, 0); }});
    out.push_back({"bubble.png", 60, 60, [](cairo_t* cr, int, int) { drawShell(cr, kC, kC, kR); }});
    out.push_back({"poison_ball.png", 60, 60, [](cairo_t* cr, int, int) { poisonBody(cr, kC, kC, kR - 1, 0); }});
    out.push_back({"bomb.png", 60, 60, [](cairo_t* cr, int, int) {
                       drawShell(cr, kC, kC, kR, 0.7);
                       bombBody(cr, kC, kC + 2, 22, 0, 0.8);
                   }});
    out.push_back({"swirl.png", 60, 60, [](cairo_t* cr, int, int) { swirlBody(cr, kC, kC, kR - 1, 0); }});
    // The larger frame makes room for the spikes, which reach beyond a normal bubble's rim.
    out.push_back({"buff_frozen_thorn.png", 64, 64, [](cairo_t* cr, int, int) { thornIce(cr, 32, 32, kR + 2); }});
    out.push_back({"buff_cob_web.png", 60, 60, [](cairo_t* cr, int, int) { cobweb(cr, kC, kC, kR, 0, -1); }});
    out.push_back({"buff_frozen_ball.png", 60, 60, [](cairo_t* cr, int, int) { iceBall(cr, kC, kC, kR); }});
    out.push_back(
        {"buff_frozen_rupture.png", 60, 60, [](cairo_t* cr, int, int) { crackedIce(cr, kC, kC, kR); }});
}

void addBuffFrames(std::vector<FrameDef>& out)
{
    // The 9 passed to sheep must match this loop's count, or the hop would be cut short or go
    // below the ground. File numbers start at 1, frame indices at 0.
    for (int t = 0; t < 9; ++t) {
        out.push_back({numbered("YSheep%04d.png", t + 1), 72, 72,
                       [t](cairo_t* cr, int, int) { sheep(cr, 36, 40, 26, hex(0xffd84a), t, 9); }});
        out.push_back({numbered("WSheep%04d.png", t + 1), 72, 72,
                       [t](cairo_t* cr, int, int) { sheep(cr, 36, 40, 26, hex(0xf4f1ff), t, 9); }});
    }
    for (int t = 0; t < 8; ++t) {
        out.push_back({numbered("Poison%04d.png", t + 1), 64, 72, [t](cairo_t* cr, int, int) {
                           poisonBody(cr, 32, 40, kR - 1, t);
                           // Gas puffs curling up from the top.
                           for (int i = 0; i < 3; ++i) {
                               // The three puffs are a third of a cycle apart and repeat after
                               // eight frames. Each fades towards zero as it rises from y = 16 to
                               // 4, which hides its jump back down.
                               double ph = std::fmod(t / 8.0 + i / 3.0, 1.0);
                               double x = 32 + std::sin(ph * 6 + i) * 8, y = 16 - ph * 12;
                               ellipse(cr, x, y, 3 + ph * 4, 3 + ph * 4);
                               setColor(cr, hex(0x9be34a), 0.75 * (1 - ph));
                               cairo_fill(cr);
                           }
                       }});
        out.push_back({numbered("Cobweb%04d.png", t + 1), 60, 60, [t](cairo_t* cr, int, int) {
                           // Both values complete one cycle in eight frames: t = 2 gives the full
                           // wobble of 1.2 and a sparkle a quarter of the way round.
                           cobweb(cr, kC, kC, kR, std::sin(t / 8.0 * 2 * M_PI) * 1.2, t / 8.0);
                       }});
    }
    for (int t = 0; t < 2; ++t)
        out.push_back({numbered("Bomb%04d.png", t + 1), 64, 64, [t](cairo_t* cr, int, int) {
                           // The bomb alternates between a bright frame with a large flame and a
                           // dim one with a small flame. Both keep some glow, so both frown,
                           // unlike the still bomb.png.
                           drawShell(cr, 32, 32, kR, 0.7);
                           bombBody(cr, 32, 34, 22, t == 0 ? 1.0 : 0.35, t == 0 ? 1.2 : 0.7);
                       }});
    // Each frame turns the arms by 18 degrees, so twenty frames make a full turn and the loop
    // closes.
    for (int t = 0; t < 20; ++t)
        out.push_back({numbered("Swirl%04d.png", t + 1), 60, 60,
                       [t](cairo_t* cr, int, int) { swirlBody(cr, kC, kC, kR - 1, -t * 2 * M_PI / 20); }});
}

void addBlastFrames(std::vector<FrameDef>& out)
{
    // The folder is part of the frame name, so paintNamed needs "Special/Boom0001.png" in full.
    // The six frames match the division by 5 in boom.
    for (int t = 0; t < 6; ++t)
        out.push_back({numbered("Special/Boom%04d.png", t + 1), 96, 96,
                       [t](cairo_t* cr, int, int) { boom(cr, 48, 48, t); }});
    for (int t = 0; t < 5; ++t)
        out.push_back({numbered("Spider/Spider%04d.png", t + 1), 56, 56,
                       [t](cairo_t* cr, int, int) { spider(cr, 28, 28, 17, t); }});
}

} // namespace art
