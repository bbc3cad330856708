/*
 * Paints the animals, their bodies and a glass bubble as cairo vector art, and lists the mood
 * frames to be rendered. A face and a frame number first become a Look, a small set of angles,
 * offsets and lid values; paintHead hands it to one painter per animal, which draws from back to
 * front and calls the shared eye, mouth and blush helpers. drawAnimal and drawCharacter set up the
 * transform and round line style that the painters count on. The cairo context is the shared
 * state: a path built by one call is filled and stroked by the next, so the order of calls decides
 * both what is painted and what covers it.
 */
#include "Art.h"

#include <cmath>
#include <cstdio>

// The six animals. Every head is drawn in a 60 x 60 box centred on (30, 31) and scaled from there, so the same
// painter serves the board bubbles, the mood animations and the big title characters.

namespace art {

namespace {

// Used for eyes, brows, mouths and teeth on all the animals, while the body outlines take a colour
// derived from the animal's own.
const Rgb kInk = hex(0x2b1d3a);

// The pose of one head for one frame. The painters read it and never change it, so the features of
// a head move together. Aggregate initialisation is used in lookOf and rabbit, so the order of the
// fields matters.
struct Look {
    Face face;
    int t;        // frame 0-5
    double ph;    // phase 0..2pi over the six frames
    double sway;  // -1..1
    double ear;   // ear / crest / fin angle in radians
    double dx;    // head shake
    double lidL, lidR; // 0 open .. 1 closed
};

// Turns a mood and a frame into a pose. The frame must be 0 to 5, because the blink and wink
// tables are indexed with it unchecked. Fields that a mood does not set stay 0, so Neutral has
// open eyes and still ears but keeps its phase and sway.
Look lookOf(Face face, int t)
{
    // Dividing by 6, not 5, makes frame 6 equal frame 0, so the loop has no doubled frame. Frame 1
    // gives a phase of 60 degrees and a sway of 0.87.
    Look k{face, t, t / 6.0 * 2 * M_PI, 0, 0, 0, 0, 0};
    k.sway = std::sin(k.ph);
    switch (face) {
    case Angry:
        // Doubling the phase fits two shakes into six frames: dx runs 0, 1.2, -1.2, 0, 1.2, -1.2.
        k.ear = 0.22 * std::sin(2 * k.ph);
        k.dx = 1.4 * std::sin(2 * k.ph);
        k.lidL = k.lidR = 0.25;
        break;
    case Smile: {
        // One blink per loop: frame 3 is closing, frame 4 is fully shut and frame 5 is nearly open
        // again, ready for frame 0.
        static const double blink[6] = {0, 0, 0, 0.6, 1, 0.2};
        k.ear = 0.16 * k.sway;
        k.lidL = k.lidR = blink[t];
        break;
    }
    case Sorrow:
        // The negative base keeps the ears drooped through the whole loop, between about -0.42 and
        // -0.28 radians.
        k.ear = -0.35 + 0.08 * k.sway;
        k.lidL = k.lidR = (t == 4) ? 0.5 : 0.15;
        break;
    case Wink: {
        static const double wink[6] = {0, 0.5, 1, 1, 0.5, 0};
        k.ear = 0.2 * std::sin(k.ph);
        // Only the right lid moves; the left keeps its 0 and stays wide open.
        k.lidR = wink[t];
        break;
    }
    case Neutral:
        break;
    }
    return k;
}

// ---- features ----------------------------------------------------------------------------------------------

void blush(cairo_t* cr, double x, double y, double r, double a = 0.5)
{
    // The scale is in force while both the gradient and the circle are made, so they flatten
    // together into a soft oval that fades out exactly at its edge. Callers must leave no open
    // path, since cairo_arc would join a line from the current point to the circle.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1, 0.6);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.35, 0.45, a);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.35, 0.45, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    cairo_fill(cr);
    // The context holds its own reference to the source pattern, so dropping this one releases it
    // once the state is restored.
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

// One eye: a glossy dark oval with two lights; `lid` closes it (a happy arc when fully shut), `mood` tilts it.
void eye(cairo_t* cr, double x, double y, double r, double lid, Face face, bool left)
{
    double ry = r * 1.18;
    // A lid this far down would leave only a sliver of the oval, so a single curve replaces the
    // eye. Smile reaches it on frame 4 and Wink, for the right eye, on frames 2 and 3.
    if (lid >= 0.95) {
        cairo_new_path(cr);
        if (face == Sorrow) { // shut tight, turned down
            cairo_move_to(cr, x - r, y - r * 0.1);
            cairo_curve_to(cr, x - r * 0.3, y + r * 0.5, x + r * 0.3, y + r * 0.5, x + r, y - r * 0.1);
        } else {
            cairo_move_to(cr, x - r, y + r * 0.25);
            cairo_curve_to(cr, x - r * 0.4, y - r * 0.75, x + r * 0.4, y - r * 0.75, x + r, y + r * 0.25);
        }
        outline(cr, kInk, r * 0.55);
        return;
    }
    cairo_save(cr);
    // Lid: keep only the part of the eye below the lid line; angry lids slope toward the nose, sad ones away.
    double top = y - ry + lid * ry * 2;
    double tilt = 0;
    if (face == Angry)
        tilt = left ? 0.55 : -0.55;
    else if (face == Sorrow)
        tilt = left ? -0.35 : 0.35;
    // The clip shape is wider and deeper than the oval, so only its slanted top edge cuts anything
    // off. The oval, the lights and the watery shine are all drawn inside it, so a lowered lid
    // hides them too.
    cairo_move_to(cr, x - r * 1.5, top - tilt * r * 1.5);
    cairo_line_to(cr, x + r * 1.5, top + tilt * r * 1.5);
    cairo_line_to(cr, x + r * 1.5, y + ry * 2);
    cairo_line_to(cr, x - r * 1.5, y + ry * 2);
    cairo_close_path(cr);
    cairo_clip(cr);
    ellipse(cr, x, y, r, ry);
    fillRadial(cr, hex(0x4a3a70), hex(0x140c24), x - r * 0.3, y - r * 0.4, x, y, ry * 1.1);
    // The gradient fill leaves the oval on the path. Without this reset the white light below
    // would be filled over the whole eye.
    cairo_new_path(cr);
    double big = face == Sorrow ? 0.5 : 0.4;
    ellipse(cr, x - r * 0.32, y - ry * 0.38, r * big, r * big * 1.05);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill(cr);
    ellipse(cr, x + r * 0.35, y + ry * 0.4, r * 0.18, r * 0.18);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_fill(cr);
    if (face == Sorrow) { // watery shine along the bottom
        ellipse(cr, x, y + ry * 0.75, r * 0.7, r * 0.22);
        cairo_set_source_rgba(cr, 0.6, 0.85, 1, 0.7);
        cairo_fill(cr);
    }
    // Ends the clip before the lid edge is stroked; otherwise the upper half of that line would be
    // cut away.
    cairo_restore(cr);
    if (lid > 0.05) { // the lid edge
        cairo_move_to(cr, x - r * 1.05, top - tilt * r * 1.05);
        cairo_line_to(cr, x + r * 1.05, top + tilt * r * 1.05);
        outline(cr, kInk, r * 0.35);
    }
}

// Draws slanted brows for Angry and Sorrow only. The sign s swaps which end is low: for Angry the
// inner end sits at y - 1.4r and the outer at y - 2.25r, while for Sorrow the inner end rises to y
// - 2.4r and the outer drops to y - 1.55r.
void brows(cairo_t* cr, double lx, double rx, double y, double r, Face face)
{
    if (face != Angry && face != Sorrow)
        return;
    double s = face == Angry ? 1 : -1;
    for (int side = 0; side < 2; ++side) {
        double x = side ? rx : lx;
        double inner = side ? -1 : 1; // towards the nose
        cairo_move_to(cr, x - inner * r * 1.1, y - r * 1.9 - s * r * 0.35);
        cairo_line_to(cr, x + inner * r * 0.9, y - r * 1.9 + s * r * 0.5);
        outline(cr, kInk, r * 0.55);
    }
}

// One drop falls per loop. Frame 0 places it 1.2r below y at full opacity and frame 5 places it
// 4.2r below at 0.4, so the jump back to the top is softened by the fade.
void tear(cairo_t* cr, double x, double y, double r, int t)
{
    double fall = (t % 6) / 5.0;
    double ty = y + r * (1.2 + 3.0 * fall);
    double a = 1.0 - 0.6 * fall;
    cairo_move_to(cr, x, ty - r * 0.9);
    cairo_curve_to(cr, x + r * 0.7, ty, x + r * 0.55, ty + r * 0.6, x, ty + r * 0.6);
    cairo_curve_to(cr, x - r * 0.55, ty + r * 0.6, x - r * 0.7, ty, x, ty - r * 0.9);
    cairo_close_path(cr);
    fillVertical(cr, hex(0xe6f8ff), hex(0x5cc6ff), ty - r, ty + r, a);
    outline(cr, hex(0x2a78b8), 0.9, a);
}

// A plain cartoon mouth under the nose line at (x, y) with width w.
void mouth(cairo_t* cr, const Look& k, double x, double y, double w)
{
    switch (k.face) {
    case Smile:
    case Neutral: {
        // Mouth height as a share of its width. Smile goes 0.55, 0.8, 0.55 over frames 0 to 2 and
        // then rests at 0.35; Neutral gets 0 and takes the closed curve below.
        double open = k.face == Smile ? (k.t < 3 ? 0.55 + 0.25 * std::sin(k.ph * 1.5) : 0.35) : 0;
        if (open <= 0.05) {
            cairo_move_to(cr, x - w / 2, y);
            cairo_curve_to(cr, x - w / 4, y + w * 0.35, x + w / 4, y + w * 0.35, x + w / 2, y);
            outline(cr, kInk, 1.6);
            return;
        }
        double h = w * open;
        cairo_move_to(cr, x - w / 2, y);
        cairo_curve_to(cr, x - w / 3, y + h * 1.3, x + w / 3, y + h * 1.3, x + w / 2, y);
        cairo_close_path(cr);
        setColor(cr, hex(0x7a1f35));
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        ellipse(cr, x, y + h * 1.0, w * 0.3, h * 0.45);
        setColor(cr, hex(0xff7a95));
        cairo_fill(cr);
        cairo_restore(cr);
        outline(cr, kInk, 1.5);
        return;
    }
    case Wink: {
        cairo_move_to(cr, x - w / 2, y);
        cairo_curve_to(cr, x - w / 4, y + w * 0.4, x + w / 4, y + w * 0.4, x + w / 2, y - w * 0.08);
        outline(cr, kInk, 1.6);
        // Tongue poking out on the wink.
        double out = (k.t >= 1 && k.t <= 4) ? 1.0 : 0.4;
        double tx = x + w * 0.12, ty = y + w * 0.25;
        ellipse(cr, tx, ty + w * 0.12 * out, w * 0.16, w * 0.2 * out + 0.5);
        setColor(cr, hex(0xff6f8c));
        cairo_fill_preserve(cr);
        outline(cr, kInk, 1.1);
        return;
    }
    case Sorrow: {
        // The wobble is added to one control point and taken from the other, so the lip trembles
        // from side to side while its corners stay put.
        double wob = 0.6 * std::sin(k.ph * 2);
        cairo_move_to(cr, x - w / 2, y + w * 0.3);
        cairo_curve_to(cr, x - w / 4, y - w * 0.05 + wob, x + w / 4, y - w * 0.05 - wob, x + w / 2, y + w * 0.3);
        outline(cr, kInk, 1.7);
        return;
    }
    case Angry: {
        // The inner term maps the sine to 0..1, which keeps the opening between 0.35 and 0.6 of
        // the width. Frame 0 gives 0.475, or 6.65 units for a width of 14.
        double open = 0.35 + 0.25 * (0.5 + 0.5 * std::sin(2 * k.ph));
        double h = w * open;
        roundRect(cr, x - w / 2, y - h * 0.2, w, h, h * 0.35);
        setColor(cr, hex(0xffffff));
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        cairo_move_to(cr, x - w / 2, y - h * 0.2 + h / 2);
        cairo_line_to(cr, x + w / 2, y - h * 0.2 + h / 2);
        for (int i = 1; i < 4; ++i) {
            cairo_move_to(cr, x - w / 2 + w * i / 4, y - h * 0.2);
            cairo_line_to(cr, x - w / 2 + w * i / 4, y + h);
        }
        setColor(cr, hex(0xb0a0b8));
        cairo_set_line_width(cr, 0.9);
        cairo_stroke(cr);
        cairo_restore(cr);
        outline(cr, kInk, 1.5);
        return;
    }
    }
}

// Four short curves, a quarter turn apart, make the comic anger sign. It pulses by switching
// between scale 0.8 on even frames and 1.05 on odd ones.
void angerMark(cairo_t* cr, double x, double y, double r, int t)
{
    double s = 0.8 + 0.25 * ((t % 2) ? 1 : 0);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    for (int i = 0; i < 4; ++i) {
        cairo_save(cr);
        cairo_rotate(cr, i * M_PI / 2 + M_PI / 4);
        cairo_move_to(cr, r * 0.25, -r * 0.45);
        cairo_curve_to(cr, r * 0.25, -r * 0.15, r * 0.15, -r * 0.2, r * 0.45, -r * 0.25);
        // Restoring undoes the rotation but not the path, since cairo does not save the path with
        // the state. The four curves therefore gather up and are stroked together after the loop.
        cairo_restore(cr);
    }
    outline(cr, hex(0xe8203a), r * 0.3);
    cairo_restore(cr);
}

// Draws what all the animals share around the eyes. Painters must call it after the head fill, or
// the head would cover it. The tear belongs to the left eye only, and the sparkle shows on the two
// frames where the right eye is fully shut.
void eyesAndBrows(cairo_t* cr, const Look& k, double lx, double rx, double y, double r)
{
    eye(cr, lx, y, r, k.lidL, k.face, true);
    eye(cr, rx, y, r, k.lidR, k.face, false);
    brows(cr, lx, rx, y, r, k.face);
    if (k.face == Sorrow)
        tear(cr, lx - r * 0.2, y, r * 0.75, k.t);
    if (k.face == Wink && k.lidR > 0.9)
        sparkle(cr, rx + r * 2.1, y - r * 1.6, r * 0.9, 1.0);
}

// Body fill for a head path already on the context.
void bodyFill(cairo_t* cr, const Rgb& c, double cx, double cy, double r)
{
    fillRadial(cr, shade(c, 0.45), shade(c, -0.18), cx - r * 0.35, cy - r * 0.45, cx, cy, r * 1.25);
}

void headOutline(cairo_t* cr, const Rgb& c)
{
    outline(cr, outlineOf(c), 2.2);
}

// ---- the six animals ----------------------------------------------------------------------------------------

void bird(cairo_t* cr, const Look& k, double wing, double wingSize)
{
    const Rgb c = animalColor(Bird);
    // Crest: three feathers that sway with the mood.
    cairo_save(cr);
    cairo_translate(cr, 30, 11);
    cairo_rotate(cr, k.ear * 0.6);
    for (int i = -1; i <= 1; ++i) {
        cairo_save(cr);
        cairo_rotate(cr, i * 0.45);
        ellipse(cr, 0, -5, 3.2, 7);
        bodyFill(cr, shade(c, 0.05), 0, -5, 7);
        headOutline(cr, c);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    // Wings.
    for (int s = -1; s <= 1; s += 2) {
        cairo_save(cr);
        cairo_translate(cr, 30 + s * 22, 36);
        // Multiplying by the side mirrors the angle, so both wings spread or fold at once.
        cairo_rotate(cr, s * (0.5 + wing));
        cairo_scale(cr, wingSize, wingSize);
        ellipse(cr, 0, 5, 5, 10);
        bodyFill(cr, shade(c, -0.1), 0, 5, 10);
        headOutline(cr, c);
        cairo_restore(cr);
    }
    ellipse(cr, 30, 33, 23, 22);
    bodyFill(cr, c, 30, 33, 23);
    headOutline(cr, c);
    // Pale face patch.
    ellipse(cr, 30, 38, 15, 12);
    setColor(cr, hex(0xfff1e0), 0.85);
    cairo_fill(cr);
    blush(cr, 17, 37, 4.5);
    blush(cr, 43, 37, 4.5);
    eyesAndBrows(cr, k, 22.5, 37.5, 29, 4.2);
    // Beak: opens with the mood.
    double open = 0;
    if (k.face == Smile)
        open = k.t < 3 ? 2.8 : 1.4;
    else if (k.face == Angry)
        open = 1.5 + 1.5 * (0.5 + 0.5 * std::sin(2 * k.ph));
    else if (k.face == Wink)
        open = 1.2;
    Rgb beak = hex(0xffa21f);
    if (open > 0.3) {
        cairo_move_to(cr, 24, 40 + open);
        cairo_line_to(cr, 36, 40 + open);
        cairo_line_to(cr, 30, 46 + open * 1.4);
        cairo_close_path(cr);
        fillVertical(cr, shade(beak, -0.05), shade(beak, -0.3), 40, 47);
        outline(cr, outlineOf(beak), 1.6);
        ellipse(cr, 30, 40.5 + open * 0.5, 4, open * 0.6);
        setColor(cr, hex(0x7a1f35));
        cairo_fill(cr);
    }
    // Lowers the corners and the tip but not the top control points, which gives a sad beak a
    // longer, drooping shape.
    double down = k.face == Sorrow ? 1.5 : 0;
    cairo_move_to(cr, 23.5, 38 + down);
    cairo_curve_to(cr, 26, 35, 34, 35, 36.5, 38 + down);
    cairo_line_to(cr, 30, 44 + down);
    cairo_close_path(cr);
    fillVertical(cr, shade(beak, 0.35), beak, 35, 44);
    outline(cr, outlineOf(beak), 1.6);
    if (k.face == Angry)
        angerMark(cr, 46, 16, 7, k.t);
}

void dolphin(cairo_t* cr, const Look& k)
{
    const Rgb c = animalColor(Dolphin);
    // Dorsal fin on top, leaning back and forth.
    cairo_save(cr);
    cairo_translate(cr, 32, 12);
    // Fin and flippers take their motion from the same ear angle that moves ears on the other
    // animals, each with its own factor.
    cairo_rotate(cr, k.ear * 0.7);
    cairo_move_to(cr, -8, 4);
    cairo_curve_to(cr, -4, -4, 2, -9, 9, -10);
    cairo_curve_to(cr, 5, -5, 5, 0, 8, 5);
    cairo_close_path(cr);
    bodyFill(cr, shade(c, -0.1), 0, 0, 10);
    headOutline(cr, c);
    cairo_restore(cr);
    // Flippers.
    for (int s = -1; s <= 1; s += 2) {
        cairo_save(cr);
        cairo_translate(cr, 30 + s * 21, 42);
        cairo_rotate(cr, s * (0.9 + k.ear * 0.8));
        ellipse(cr, 0, 4, 4, 8);
        bodyFill(cr, shade(c, -0.12), 0, 4, 8);
        headOutline(cr, c);
        cairo_restore(cr);
    }
    // Head: a wide rounded dome.
    cairo_new_path(cr);
    cairo_move_to(cr, 6, 36);
    cairo_curve_to(cr, 5, 18, 17, 11, 30, 11);
    cairo_curve_to(cr, 44, 11, 55, 18, 54, 36);
    cairo_curve_to(cr, 54, 50, 43, 54, 30, 54);
    cairo_curve_to(cr, 17, 54, 6, 50, 6, 36);
    cairo_close_path(cr);
    bodyFill(cr, c, 30, 32, 25);
    headOutline(cr, c);
    // Pale belly-snout.
    ellipse(cr, 30, 43, 15, 9.5);
    fillVertical(cr, hex(0xf2fbff), hex(0xc4e8f7), 34, 52);
    outline(cr, outlineOf(c), 1.5);
    // Blowhole.
    ellipse(cr, 30, 17, 2.2, 1.2);
    setColor(cr, outlineOf(c));
    cairo_fill(cr);
    blush(cr, 15, 36, 4.2);
    blush(cr, 45, 36, 4.2);
    eyesAndBrows(cr, k, 20.5, 39.5, 29, 4.2);
    mouth(cr, k, 30, 44, 14);
    if (k.face == Angry)
        angerMark(cr, 47, 15, 7, k.t);
}

void duck(cairo_t* cr, const Look& k)
{
    const Rgb c = animalColor(Duck);
    // Curl of hair on top.
    cairo_save(cr);
    cairo_translate(cr, 30, 12);
    cairo_rotate(cr, k.ear);
    cairo_move_to(cr, 0, 2);
    cairo_curve_to(cr, -2, -6, 6, -9, 7, -4);
    cairo_curve_to(cr, 7.5, -1, 3, -1, 3.5, -3.5);
    // The curl is an open line, so its outline is made with two strokes of the same curve: a dark
    // one 5.5 wide, then a lighter one 3 wide, leaving a dark rim of 1.25 on each side. The two
    // curves must stay identical.
    outline(cr, outlineOf(c), 5.5);
    cairo_move_to(cr, 0, 2);
    cairo_curve_to(cr, -2, -6, 6, -9, 7, -4);
    cairo_curve_to(cr, 7.5, -1, 3, -1, 3.5, -3.5);
    outline(cr, shade(c, 0.1), 3);
    cairo_restore(cr);
    ellipse(cr, 30, 31, 22, 21);
    bodyFill(cr, c, 30, 31, 22);
    headOutline(cr, c);
    blush(cr, 15, 36, 4.5);
    blush(cr, 45, 36, 4.5);
    eyesAndBrows(cr, k, 22, 38, 26, 4.1);
    // The broad bill sticks out past the head on both sides.
    Rgb bill = hex(0xff8a1f);
    double open = 0;
    if (k.face == Smile)
        open = k.t < 3 ? 3.2 : 1.6;
    else if (k.face == Angry)
        open = 1.8 + 1.6 * (0.5 + 0.5 * std::sin(2 * k.ph));
    else if (k.face == Wink)
        open = 1.2;
    double droop = k.face == Sorrow ? 2.0 : 0;
    // The lower bill hangs from fixed corners and only its middle moves: an opening of 3.2 brings
    // its lowest point to about y = 48.9. The upper bill, drawn later, covers the top of it.
    if (open > 0.3) {
        cairo_move_to(cr, 13, 42);
        cairo_curve_to(cr, 16, 48 + open, 44, 48 + open, 47, 42);
        cairo_close_path(cr);
        fillVertical(cr, shade(bill, -0.1), shade(bill, -0.35), 42, 50);
        outline(cr, outlineOf(bill), 1.6);
        ellipse(cr, 30, 43.5, 11, open * 0.55);
        setColor(cr, hex(0x7a1f35));
        cairo_fill(cr);
    }
    cairo_move_to(cr, 9, 40 + droop);
    cairo_curve_to(cr, 9, 33, 51, 33, 51, 40 + droop);
    cairo_curve_to(cr, 51, 45 + droop, 9, 45 + droop, 9, 40 + droop);
    cairo_close_path(cr);
    fillVertical(cr, shade(bill, 0.35), bill, 34, 45);
    outline(cr, outlineOf(bill), 1.8);
    ellipse(cr, 25, 38, 1.3, 0.8);
    ellipse(cr, 35, 38, 1.3, 0.8);
    setColor(cr, outlineOf(bill));
    cairo_fill(cr);
    gloss(cr, 24, 36.5, 7, 1.6, 0.6);
    if (k.face == Angry)
        angerMark(cr, 47, 14, 7, k.t);
}

void crocodile(cairo_t* cr, const Look& k)
{
    const Rgb c = animalColor(Crocodile);
    const Rgb belly = hex(0xd6ef8a);
    // Eye bumps on top that bob with the mood.
    double bob = k.ear * 5;
    for (int s = -1; s <= 1; s += 2) {
        ellipse(cr, 30 + s * 11, 15 - bob * 0.4 * s, 8, 7.5);
        bodyFill(cr, c, 30 + s * 11, 15, 8);
        headOutline(cr, c);
    }
    // Head and a long, wide snout that reaches past the cheeks: the crocodile's flat, toothy outline.
    cairo_new_path(cr);
    cairo_move_to(cr, 9, 30);
    cairo_curve_to(cr, 9, 19, 20, 17, 30, 17);
    cairo_curve_to(cr, 40, 17, 51, 19, 51, 30);
    cairo_line_to(cr, 51, 33);
    cairo_curve_to(cr, 57, 34, 58, 40, 58, 45);
    cairo_curve_to(cr, 58, 52, 52, 55, 45, 55);
    cairo_line_to(cr, 15, 55);
    cairo_curve_to(cr, 8, 55, 2, 52, 2, 45);
    cairo_curve_to(cr, 2, 40, 3, 34, 9, 33);
    cairo_close_path(cr);
    bodyFill(cr, c, 30, 32, 28);
    headOutline(cr, c);
    for (int s = -1; s <= 1; s += 2) { // fill the seam under the bumps
        ellipse(cr, 30 + s * 11, 18 - bob * 0.4 * s, 6.5, 4.5);
        bodyFill(cr, c, 30 + s * 11, 15, 8);
        // Drops the patch without stroking it, since an outline here would draw the very seam that
        // the patch is hiding.
        cairo_new_path(cr);
    }
    // Back scales between the bumps and spots on the cheeks.
    for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, 30 + i * 5 - 2.2, 21);
        cairo_line_to(cr, 30 + i * 5, 17.5);
        cairo_line_to(cr, 30 + i * 5 + 2.2, 21);
        cairo_close_path(cr);
        setColor(cr, shade(c, -0.25));
        cairo_fill(cr);
    }
    for (int s = -1; s <= 1; s += 2) {
        ellipse(cr, 30 + s * 17, 30, 1.6, 1.2);
        ellipse(cr, 30 + s * 14, 33, 1.2, 1.0);
        setColor(cr, shade(c, -0.3), 0.7);
        cairo_fill(cr);
    }
    // Lower jaw: pale belly colour.
    double open = 0;
    if (k.face == Smile)
        open = k.t < 3 ? 3.0 : 1.2;
    else if (k.face == Angry)
        open = 1.5 + 2.0 * (0.5 + 0.5 * std::sin(2 * k.ph));
    else if (k.face == Wink)
        open = 1.5;
    // Base height of the mouth. The jaw, the teeth, the mouth line and the tongue are all placed
    // from it, so a sad mouth moves down by 1 as a whole.
    double my = 45 + (k.face == Sorrow ? 1 : 0);
    cairo_move_to(cr, 5, my - 1);
    // Only the middle of the jaw's upper edge sinks as the mouth opens; the corners at x = 5 and
    // 55 stay fixed and meet the mouth line.
    cairo_curve_to(cr, 15, my + 1 + open, 45, my + 1 + open, 55, my - 1);
    cairo_curve_to(cr, 56, 51, 52, 54, 45, 54);
    cairo_line_to(cr, 15, 54);
    cairo_curve_to(cr, 8, 54, 4, 51, 5, my - 1);
    cairo_close_path(cr);
    fillVertical(cr, shade(belly, 0.3), belly, my, 54);
    cairo_new_path(cr);
    if (open > 0.2) { // the inside of the mouth
        cairo_move_to(cr, 8, my - 1);
        cairo_curve_to(cr, 18, my + open * 1.2, 42, my + open * 1.2, 52, my - 1);
        cairo_curve_to(cr, 42, my, 18, my, 8, my - 1);
        setColor(cr, hex(0x7a1f35));
        cairo_fill(cr);
    }
    // Zigzag teeth along the upper jaw, pointing down.
    for (int i = 0; i < 8; ++i) {
        // The sine is 0 at x = 5 and 55 and greatest at 30, so the row of teeth sags like the jaw
        // line. With my = 45, the first tooth at x = 11 hangs from about 44.8 and the fourth, at
        // 27.2, from about 46.2.
        double tx = 11 + i * 5.4, ty = my - 1 + std::sin((tx - 5) / 50.0 * M_PI) * 2.2;
        cairo_move_to(cr, tx - 2.2, ty - 0.6);
        cairo_line_to(cr, tx, ty + 3.0);
        cairo_line_to(cr, tx + 2.2, ty - 0.6);
        cairo_close_path(cr);
        setColor(cr, hex(0xffffff));
        cairo_fill_preserve(cr);
        outline(cr, kInk, 0.8);
    }
    // Mouth line.
    cairo_move_to(cr, 5, my - 1.5);
    cairo_curve_to(cr, 15, my + (k.face == Sorrow ? -1.5 : 2.5), 45, my + (k.face == Sorrow ? -1.5 : 2.5), 55, my - 1.5);
    outline(cr, kInk, 1.6);
    // Nostrils on a ridge at the front of the snout.
    for (int s = -1; s <= 1; s += 2) {
        ellipse(cr, 30 + s * 5, 37.5, 2.6, 1.9);
        bodyFill(cr, shade(c, 0.1), 30 + s * 5, 37, 3);
        outline(cr, outlineOf(c), 1.1);
        ellipse(cr, 30 + s * 5, 37.8, 1.1, 0.8);
        setColor(cr, outlineOf(c));
        cairo_fill(cr);
    }
    if (k.face == Wink) {
        ellipse(cr, 36, my + 3.5, 3, 2.5);
        setColor(cr, hex(0xff6f8c));
        cairo_fill_preserve(cr);
        outline(cr, kInk, 1);
    }
    eyesAndBrows(cr, k, 19, 41, 15.5, 3.8);
    blush(cr, 12, 38, 4);
    blush(cr, 48, 38, 4);
    if (k.face == Angry)
        angerMark(cr, 52, 8, 7, k.t);
}

void rabbit(cairo_t* cr, const Look& k)
{
    const Rgb c = animalColor(Rabbit);
    // Two tall ears; they flop with the mood.
    for (int s = -1; s <= 1; s += 2) {
        cairo_save(cr);
        cairo_translate(cr, 30 + s * 8, 22);
        // The ears lean outward by 0.18 and swing in opposite directions, the right one by only
        // 0.7 as much, so that the pair does not look mechanical.
        double a = s * 0.18 + (s < 0 ? k.ear : -k.ear * 0.7);
        if (k.face == Sorrow)
            a = s * (0.55 - k.ear * 0.5);
        cairo_rotate(cr, a);
        ellipse(cr, 0, -11, 5.8, 13);
        bodyFill(cr, c, 0, -11, 13);
        headOutline(cr, c);
        ellipse(cr, 0, -10.5, 2.8, 9.5);
        setColor(cr, hex(0xffa6c4));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    ellipse(cr, 30, 37, 21, 19);
    bodyFill(cr, c, 30, 37, 21);
    headOutline(cr, c);
    ellipse(cr, 30, 45, 9, 6);
    setColor(cr, hex(0xffffff), 0.8);
    cairo_fill(cr);
    blush(cr, 16, 42, 4.5);
    blush(cr, 44, 42, 4.5);
    eyesAndBrows(cr, k, 22, 38, 34, 4.0);
    // Nose and buck teeth.
    ellipse(cr, 30, 42, 2.4, 1.7);
    setColor(cr, hex(0xff5f8a));
    cairo_fill_preserve(cr);
    outline(cr, kInk, 1);
    // The friendly moods share the buck teeth and a split lip; Angry and Sorrow go to the common
    // mouth and show no buck teeth.
    if (k.face == Smile || k.face == Neutral || k.face == Wink) {
        roundRect(cr, 27.5, 46.5, 5, 4.5, 1.2);
        setColor(cr, hex(0xffffff));
        cairo_fill_preserve(cr);
        outline(cr, kInk, 1);
        cairo_move_to(cr, 24.5, 45);
        cairo_curve_to(cr, 27, 47.5, 29, 46.5, 30, 44);
        cairo_curve_to(cr, 31, 46.5, 33, 47.5, 35.5, 45);
        outline(cr, kInk, 1.4);
        if (k.face == Smile && k.t < 3) {
            ellipse(cr, 30, 52, 3.5, 1.6 + k.t * 0.5);
            setColor(cr, hex(0x7a1f35));
            cairo_fill(cr);
        }
    } else {
        mouth(cr, k, 30, 47, 10);
    }
    if (k.face == Wink)
        mouth(cr, Look{Wink, k.t, k.ph, 0, 0, 0, 0, 0}, 36, 49, 0.1);
    if (k.face == Angry)
        angerMark(cr, 47, 22, 6.5, k.t);
}

void pig(cairo_t* cr, const Look& k)
{
    const Rgb c = animalColor(Pig);
    // Floppy triangle ears at the top corners.
    for (int s = -1; s <= 1; s += 2) {
        cairo_save(cr);
        cairo_translate(cr, 30 + s * 14, 16);
        // Both terms change sign with the side, so the ears mirror each other. For Sorrow, 0.35 +
        // 0.6 - 0.35 leaves them turned about 0.6 radians outward.
        cairo_rotate(cr, s * (0.35 + (k.face == Sorrow ? 0.6 : 0)) + (s < 0 ? -k.ear : k.ear));
        cairo_move_to(cr, -7, 5);
        cairo_curve_to(cr, -6, -4, -2, -10, 1, -11);
        cairo_curve_to(cr, 4, -8, 7, -2, 7, 5);
        cairo_close_path(cr);
        bodyFill(cr, c, 0, -2, 10);
        headOutline(cr, c);
        cairo_move_to(cr, -3.5, 3);
        cairo_curve_to(cr, -3, -3, -1, -6, 0.8, -7);
        cairo_curve_to(cr, 2.5, -5, 4, -1, 4, 3);
        cairo_close_path(cr);
        setColor(cr, hex(0xff86a8));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    ellipse(cr, 30, 33, 23, 21);
    bodyFill(cr, c, 30, 33, 23);
    headOutline(cr, c);
    blush(cr, 14, 38, 4.8, 0.6);
    blush(cr, 46, 38, 4.8, 0.6);
    eyesAndBrows(cr, k, 21, 39, 27, 4.0);
    // Big snout.
    double sy = 38 + (k.face == Angry ? 0.6 * std::sin(2 * k.ph) : 0);
    ellipse(cr, 30, sy, 9, 6.5);
    fillRadial(cr, hex(0xffc3d4), hex(0xff8fb0), 27, sy - 3, 30, sy, 9);
    outline(cr, outlineOf(c), 1.6);
    ellipse(cr, 26.8, sy, 1.6, 2.3);
    ellipse(cr, 33.2, sy, 1.6, 2.3);
    setColor(cr, hex(0xa8365c));
    cairo_fill(cr);
    mouth(cr, k, 30, 47.5, 10);
    if (k.face == Angry)
        angerMark(cr, 48, 12, 7, k.t);
}

// Picks the painter. Only the bird uses wing and wingSize, and a value that is none of the six
// draws nothing.
void paintHead(cairo_t* cr, Animal a, const Look& k, double wing, double wingSize = 1.0)
{
    switch (a) {
    case Bird: bird(cr, k, wing, wingSize); break;
    case Dolphin: dolphin(cr, k); break;
    case Duck: duck(cr, k); break;
    case Crocodile: crocodile(cr, k); break;
    case Rabbit: rabbit(cr, k); break;
    case Pig: pig(cr, k); break;
    default: break;
    }
}

} // namespace

// Indexed directly by the enum value, as are the two tables below. All three must follow the enum
// order, and the argument must be one of the six animals, never the count.
const char* animalFolder(Animal a)
{
    static const char* names[] = {"Bird", "Dolphin", "Duck", "Crocodile", "Rabbit", "Pig"};
    return names[a];
}

const char* animalBubbleName(Animal a)
{
    static const char* names[] = {"xiaoniao.png", "haitun.png", "yazi.png", "eyu.png", "tuzi.png", "xiaozhu.png"};
    return names[a];
}

// The base colour of each animal, from which its outlines, shading and darker parts are derived.
// Changing an entry recolours the head, the body and the limbs together.
Rgb animalColor(Animal a)
{
    static const std::uint32_t colors[] = {0xf0473f, 0x3f9cf2, 0xffd12e, 0x4fb83a, 0xa77cf0, 0xff9fbf};
    return hex(colors[a]);
}

// Draws one mood frame of a head with box point (30, 31) at (cx, cy). The frame must be 0 to 5, as
// lookOf requires. The context's transform and line style are put back at the end.
void drawAnimal(cairo_t* cr, Animal a, double cx, double cy, double scale, Face face, int frame)
{
    Look k = lookOf(face, frame);
    cairo_save(cr);
    // The transforms apply to the drawing in reverse order: the box centre moves to the origin, is
    // scaled, then moved into place. The shake is multiplied by the scale because it is added
    // before scaling, so it stays in proportion to the head.
    cairo_translate(cr, cx + k.dx * scale, cy);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -30, -31);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    paintHead(cr, a, k, face == Angry ? 0.25 * std::sin(2 * k.ph) : 0.12 * k.sway);
    cairo_restore(cr);
}

// Draws an animal with its body, in a cycle of eight poses numbered from 0. The feet reach about
// 45 units below box point (30, 31), so the canvas needs at least 45 * scale of room under cy.
void drawCharacter(cairo_t* cr, Animal a, double cx, double cy, double scale, int pose)
{
    const Rgb c = animalColor(a);
    double ph = pose / 8.0 * 2 * M_PI;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -30, -31);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    shadow(cr, 30, 76, 20, 4, 0.3);
    // Body under the head: round belly, little feet and arms.
    if (a != Bird) {
        for (int s = -1; s <= 1; s += 2) {
            ellipse(cr, 30 + s * 9, 72, 7, 4.2);
            bodyFill(cr, shade(c, -0.05), 30 + s * 9, 72, 7);
            headOutline(cr, c);
        }
        ellipse(cr, 30, 60, 17, 15);
        bodyFill(cr, c, 30, 60, 17);
        headOutline(cr, c);
        ellipse(cr, 30, 63, 10, 9);
        setColor(cr, hex(0xffffff), 0.55);
        cairo_fill(cr);
        for (int s = -1; s <= 1; s += 2) {
            cairo_save(cr);
            cairo_translate(cr, 30 + s * 15, 55);
            // Adding the side to the phase sets the two arms 2 radians apart, so they do not swing
            // in step.
            cairo_rotate(cr, s * (0.7 + 0.25 * std::sin(ph + s)));
            ellipse(cr, 0, 6, 4.2, 8);
            bodyFill(cr, c, 0, 6, 8);
            headOutline(cr, c);
            cairo_restore(cr);
        }
    } else {
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, 30 + s * 6, 52);
            cairo_line_to(cr, 30 + s * 7, 60);
            outline(cr, hex(0xe07a10), 2.4);
        }
    }
    // The eight poses are folded into the six frames that lookOf accepts. Lids, frame and ear
    // angle are overwritten below, but the phase is kept, so a mouth drawn by mouth() still
    // changes: 0.8 of its width in pose 1 and 0.3 in pose 3.
    Look k = lookOf(a == Bird ? Smile : Neutral, pose % 6);
    if (a != Bird) { // a friendly open smile on the title characters
        k.face = Smile;
        k.t = 0;
        k.lidL = k.lidR = 0;
    } else {
        k.lidL = k.lidR = 0;
        k.t = 0;
    }
    // Uses the eight-pose phase rather than the six-frame one, so the ears close their cycle
    // together with the arms and wings.
    k.ear = 0.15 * std::sin(ph);
    // Big wings on the title bird, beating through the eight frames.
    paintHead(cr, a, k, 1.2 * std::sin(ph) - 0.1, 1.5);
    cairo_restore(cr);
}

// Paints a see-through bubble of radius r, leaving whatever is already behind it visible. Each
// opacity is multiplied by alpha, so the shell fades as a whole and 0 makes it vanish.
void drawShell(cairo_t* cr, double cx, double cy, double r, double alpha)
{
    // Clear glass: a faint tint that is stronger at the rim, a bright rim line, a big top-left gloss and a
    // small bottom-right reflection.
    ellipse(cr, cx, cy, r, r);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.2, cy - r * 0.25, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.85, 0.95, 1, 0.02 * alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.75, 0.75, 0.9, 1, 0.12 * alpha);
    cairo_pattern_add_color_stop_rgba(p, 0.93, 0.6, 0.85, 1, 0.45 * alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.9, 0.98, 1, 0.8 * alpha);
    cairo_set_source(cr, p);
    // Keeps the circle so that the rim stroke below follows the same edge.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColor(cr, hex(0x3a5f8f), 0.55 * alpha);
    cairo_set_line_width(cr, r * 0.05);
    cairo_stroke(cr);
    // Gloss arc.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_new_sub_path(cr);
    // Angles grow clockwise because y points down, so this range lies at the top left. The outer
    // arc runs forward and the shorter inner arc runs back, closing into a band with slanted ends.
    cairo_arc(cr, 0, 0, r * 0.78, M_PI * 1.05, M_PI * 1.48);
    cairo_arc_negative(cr, 0, 0, r * 0.6, M_PI * 1.42, M_PI * 1.1);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85 * alpha);
    cairo_fill(cr);
    cairo_restore(cr);
    ellipse(cr, cx - r * 0.18, cy - r * 0.72, r * 0.09, r * 0.07);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9 * alpha);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, r * 0.82, M_PI * 0.15, M_PI * 0.38);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55 * alpha);
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Appends one 60 x 60 frame for each animal, mood and step, without drawing anything yet; the
// painting happens when a frame's callback is run. Neutral gets no frames.
void addAnimalFrames(std::vector<FrameDef>& out)
{
    // These names must match Face values 0 to 3 in order, because the same index picks the file
    // name here and the mood in the callback.
    static const char* faces[] = {"Angry", "Smile", "Sorrow", "Wink"};
    for (int a = 0; a < AnimalCount; ++a)
        for (int f = 0; f < 4; ++f)
            for (int t = 0; t < 6; ++t) {
                char name[64];
                // File numbers start at 1 while frames start at 0, so the first entry for the bird
                // is Bird/Angry/Angry0001.png. The longest name has 31 characters and fits the
                // buffer easily.
                std::snprintf(name, sizeof name, "%s/%s/%s%04d.png", animalFolder(Animal(a)), faces[f], faces[f],
                              t + 1);
                // The indices are captured by value, so each callback keeps its own animal, mood
                // and step after the loops have moved on.
                out.push_back({name, 60, 60, [a, f, t](cairo_t* cr, int, int) {
                                   drawAnimal(cr, Animal(a), 30, 31, 1.0, Face(f), t);
                               }});
            }
}

} // namespace art
