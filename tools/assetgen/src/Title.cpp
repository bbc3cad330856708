/*
 * Supplies drawing routines for the pictures and registers them as named frames, each with a pixel
 * size and a callback. addTitleFrames and addLogoFrames only append to the caller's list; the
 * cairo work happens when a callback runs with a context and the frame's size. Lambdas fix the
 * extra choices, such as pressed state or animation step, so one routine serves several pictures.
 * Within a routine the order of calls is the stacking order, and a fill helper leaves its path in
 * place for the outline that follows.
 */
#include "Art.h"

#include <cmath>
#include <cstdio>

// Title screen, information page and the studio logo.

namespace art {

namespace {

// Paints from back to front: sky, rays, clouds, hills, trees, bubbles. Most positions are fixed
// numbers chosen for a 540 by 960 picture; only the sky, the hills' extent and the bubble ranges
// follow w and h.
void sunnyBackground(cairo_t* cr, int w, int h)
{
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.30, 0.68, 0.98);
    cairo_pattern_add_color_stop_rgb(p, 0.5, 0.62, 0.86, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.98, 0.93, 0.78);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the source pattern, so this releases just the one
    // created here.
    cairo_pattern_destroy(p);
    // Sun rays from behind the name.
    cairo_save(cr);
    // With the origin at the centre of the rays, the wedges and the radial gradient can both be
    // written around 0, 0.
    cairo_translate(cr, 270, 230);
    // Each wedge is pi/16 wide and starts pi/8 after the last, so light and gap are equal: wedge 1
    // runs from 22.5 to 33.75 degrees. All 16 join one path and are filled together.
    for (int i = 0; i < 16; ++i) {
        cairo_move_to(cr, 0, 0);
        cairo_arc(cr, 0, 0, 900, i * M_PI / 8, i * M_PI / 8 + M_PI / 16);
        cairo_close_path(cr);
    }
    // The light fades to nothing at radius 700, inside the wedges' 900, so their curved ends never
    // show.
    cairo_pattern_t* rp = cairo_pattern_create_radial(0, 0, 20, 0, 0, 700);
    cairo_pattern_add_color_stop_rgba(rp, 0, 1, 1, 0.9, 0.35);
    cairo_pattern_add_color_stop_rgba(rp, 1, 1, 1, 0.9, 0);
    cairo_set_source(cr, rp);
    cairo_fill(cr);
    cairo_pattern_destroy(rp);
    cairo_restore(cr);
    // Clouds.
    auto cloud = [&](double x, double y, double s) {
        // The first pass strokes all five circles, the second fills them in white over the
        // strokes. That hides the lines inside the cloud and leaves a rim around the joined shape.
        for (int pass = 0; pass < 2; ++pass) {
            double dx[] = {0, 32, 64, 22, 46}, dy[] = {10, -4, 10, 18, 20}, rr[] = {22, 28, 22, 20, 20};
            for (int i = 0; i < 5; ++i)
                ellipse(cr, x + dx[i] * s, y + dy[i] * s, rr[i] * s, rr[i] * s);
            if (pass == 0) {
                outline(cr, hex(0x9ab8e8), 4 * s, 0.8);
            } else {
                fillVertical(cr, hex(0xffffff), hex(0xe3eeff), y - 30 * s, y + 40 * s);
                // No outline follows this fill, so the path has to be dropped by hand or it would
                // run into the next shape.
                cairo_new_path(cr);
            }
        }
    };
    cloud(30, 90, 1.0);
    cloud(390, 60, 0.8);
    cloud(420, 420, 0.7);
    cloud(20, 560, 0.6);
    // Rolling hills with depth.
    static const std::uint32_t hill[3][2] = {{0xb7e6a6, 0x96d38a}, {0x8fd46a, 0x66b84a}, {0x6cc24a, 0x3f9a2e}};
    for (int layer = 0; layer < 3; ++layer) {
        // Bases fall at 640, 735 and 830, so each nearer hill covers the foot of the one behind.
        // Wave height, wavelength and phase also change with the layer, which keeps the crests
        // from lining up.
        double base = 640 + layer * 95;
        cairo_move_to(cr, 0, h);
        // 540 is a multiple of 6, so the last sample lands exactly on the right edge. With another
        // width the crest would end short and slope straight to the bottom corner.
        for (int x = 0; x <= w; x += 6)
            cairo_line_to(cr, x, base - (50 - layer * 8) * std::sin(x / (120.0 + layer * 40) + layer * 1.9));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        // The gradient starts 60 above the base, just over the highest crest of 50.
        fillVertical(cr, hex(hill[layer][0]), hex(hill[layer][1]), base - 60, h);
        outline(cr, shade(hex(hill[layer][1]), -0.4), 2.5, 0.6);
    }
    // Trees on the middle hill.
    for (int i = 0; i < 5; ++i) {
        // Gives x = 40, 175, 270, 405, 500. The height comes from its own sine, not from the
        // hill's curve, so a change to the hill needs a matching change here.
        double x = 40 + i * 115 + (i % 2) * 20, y = 715 + 25 * std::sin(i * 1.3);
        roundRect(cr, x - 5, y, 10, 30, 3);
        setColor(cr, hex(0x8a5a2b));
        cairo_fill_preserve(cr);
        outline(cr, hex(0x4a2a12), 2);
        ellipse(cr, x, y - 10, 24, 26);
        fillRadial(cr, hex(0x9be36a), hex(0x2f8a2a), x - 8, y - 20, x, y - 10, 28);
        outline(cr, hex(0x1e5a1a), 2.5);
        gloss(cr, x - 7, y - 22, 9, 6, 0.5);
    }
    // Bubbles drifting.
    Rng rng(5);
    for (int i = 0; i < 22; ++i) {
        // The three values are drawn in the order x, y, r; adding or reordering a draw changes
        // every bubble after it. A centre may lie 10 from the side with a radius up to 22, so some
        // bubbles are cut by the edge.
        double x = rng.range(10, w - 10), y = rng.range(30, h - 40), r = rng.range(6, 22);
        drawShell(cr, x, y, r, 0.75);
    }
}

void nameLogo(cairo_t* cr, int w, int)
{
    // "Critter Pop" in two lines of chunky, candy-coloured letters.
    static const std::uint32_t colors[] = {0xff5f5f, 0xffa53f, 0xffd83f, 0x6fd84a, 0x4fb8ff, 0xa77cf0, 0xff7fc0};
    const char* word1 = "Critter";
    const char* word2 = "Pop!";
    // Letters are drawn singly so that each has its own colour and tilt. The word is measured
    // first, because its total width is needed to find the starting x.
    auto letters = [&](const char* word, double cy, double size, int c0) {
        TextStyle st;
        st.size = size;
        double total = 0;
        std::vector<double> widths;
        for (const char* p = word; *p; ++p) {
            double lw, lh;
            measureText(cr, std::string(1, *p), st, lw, lh);
            // The factor 0.92 pulls the letters together. Width and total must use the same
            // factor, or the word would be off centre.
            widths.push_back(lw * 0.92);
            total += lw * 0.92;
        }
        double x = w / 2.0 - total / 2;
        int i = 0;
        for (const char* p = word; *p; ++p, ++i) {
            // c0 shifts the start in the palette: "Critter" uses all seven colours from index 0,
            // "Pop!" takes indices 3 to 6.
            Rgb c = hex(colors[(c0 + i) % 7]);
            st.top = shade(c, 0.55);
            st.bottom = c;
            st.stroke = outlineOf(c);
            st.strokeWidth = size * 0.09;
            st.shadowDy = size * 0.07;
            cairo_save(cr);
            // Even letters sit 5 higher and lean left, odd ones 5 lower and lean right. Moving the
            // origin to the letter's centre first makes it turn in place.
            double lx = x + widths[std::size_t(i)] / 2, ly = cy + (i % 2 ? 5 : -5);
            cairo_translate(cr, lx, ly);
            cairo_rotate(cr, (i % 2 ? 0.07 : -0.07));
            drawText(cr, std::string(1, *p), 0, 0, st);
            cairo_restore(cr);
            x += widths[std::size_t(i)];
        }
    };
    // The top edge stays clear around x 290-320: the badge of Name_Mark settles there.
    letters(word1, 100, 92, 0);
    letters(word2, 182, 108, 3);
    sparkle(cr, 30, 50, 14);
    sparkle(cr, w - 40, 150, 12);
    drawShell(cr, w - 44, 56, 18, 0.9);
    drawShell(cr, 56, 190, 14, 0.9);
}

// Draws a round face, then the symbol chosen by kind, then a slash if off is set. Symbol
// coordinates are fixed offsets from the centre, so they suit a 72 pixel button and do not scale
// with w.
void iconButton(cairo_t* cr, int w, int h, std::uint32_t color, bool pressed, int kind, bool off)
{
    double cx = w / 2.0, cy = h / 2.0;
    roundButton(cr, cx, cy, w / 2.0 - 3, hex(color), pressed);
    // The symbol rests 2 above the centre and goes to 3 below when pressed, a travel of 5.
    double dy = pressed ? 3 : -2;
    cairo_save(cr);
    cairo_translate(cr, cx, cy + dy);
    // Starts the symbol from an empty path, whatever the face left behind.
    cairo_new_path(cr);
    Rgb ink = hex(0x2b1d3a);
    switch (kind) {
    case 0: // speaker
        cairo_move_to(cr, -14, -6);
        cairo_line_to(cr, -6, -6);
        cairo_line_to(cr, 4, -15);
        cairo_line_to(cr, 4, 15);
        cairo_line_to(cr, -6, 6);
        cairo_line_to(cr, -14, 6);
        cairo_close_path(cr);
        setColor(cr, hex(0xffffff));
        cairo_fill_preserve(cr);
        outline(cr, ink, 2.5);
        if (!off) {
            cairo_arc(cr, 4, 0, 9, -0.8, 0.8);
            outline(cr, hex(0xffffff), 3);
            cairo_arc(cr, 4, 0, 15, -0.8, 0.8);
            outline(cr, hex(0xffffff), 3);
        }
        break;
    case 1: // music note
        ellipse(cr, -7, 10, 6.5, 5);
        ellipse(cr, 9, 6, 6.5, 5);
        cairo_move_to(cr, -1.5, 10);
        cairo_line_to(cr, -1.5, -14);
        cairo_line_to(cr, 14.5, -18);
        cairo_line_to(cr, 14.5, 6);
        setColor(cr, hex(0xffffff));
        cairo_set_line_width(cr, 3.5);
        cairo_stroke_preserve(cr);
        cairo_new_path(cr);
        // The heads are built again because the path was just cleared; the stroke drew their rims,
        // and this fill makes them solid.
        ellipse(cr, -7, 10, 6.5, 5);
        ellipse(cr, 9, 6, 6.5, 5);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
        cairo_move_to(cr, -1.5, -14);
        cairo_line_to(cr, 14.5, -18);
        outline(cr, hex(0xffffff), 5);
        break;
    case 2: { // information
        TextStyle st;
        st.size = 34;
        st.stroke = ink;
        st.strokeWidth = 2.5;
        drawText(cr, "i", 0, 0, st);
        break;
    }
    case 3: // close cross
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, -11, -11 * s);
            cairo_line_to(cr, 11, 11 * s);
        }
        outline(cr, ink, 10);
        // The same cross again, narrower: 5.5 over 10 leaves a dark border of 2.25 on either side.
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, -11, -11 * s);
            cairo_line_to(cr, 11, 11 * s);
        }
        outline(cr, hex(0xffffff), 5.5);
        break;
    }
    // Still inside the shifted coordinates, so the slash moves with the symbol, and drawn last so
    // it crosses it.
    if (off) { // red slash
        cairo_move_to(cr, -17, -17);
        cairo_line_to(cr, 17, 17);
        outline(cr, hex(0x7a0a0a), 8);
        cairo_move_to(cr, -17, -17);
        cairo_line_to(cr, 17, 17);
        outline(cr, hex(0xff4a4a), 4.5);
    }
    cairo_restore(cr);
}

void exitTab(cairo_t* cr, int w, int h, bool pressed)
{
    // Side tab that sticks out of the left edge.
    Rgb base = pressed ? hex(0xd8702a) : hex(0xff8f3f);
    double dx = pressed ? 3 : 0;
    // Starting at -30 puts the left rounded corners outside the picture, so the tab seems to come
    // from the screen edge. At width 100 the right end is at 94, or 97 when pressed.
    roundRect(cr, -30 + dx, 4, w + 24, h - 8, 22);
    fillVertical(cr, shade(base, 0.35), shade(base, -0.1), 4, h - 4);
    outline(cr, outlineOf(hex(0xff8f3f)), 3);
    roundRect(cr, 4 + dx, 10, w - 22, (h - 20) * 0.35, 8);
    cairo_set_source_rgba(cr, 1, 1, 1, pressed ? 0.2 : 0.35);
    cairo_fill(cr);
    TextStyle st;
    st.size = 24;
    st.bottom = hex(0xfff0d8);
    st.stroke = outlineOf(hex(0xff8f3f));
    st.strokeWidth = 3;
    drawText(cr, "Exit", w / 2.0 - 4 + dx, h / 2.0 + 1, st, w - 20);
}

void namedMark(cairo_t* cr, int w, int h)
{
    // A badge beside the name: a golden burst with a heart.
    double cx = w / 2.0, cy = h / 2.0;
    star(cr, cx, cy, w * 0.48, w * 0.38, 12, 0);
    fillRadial(cr, hex(0xfff3a0), hex(0xffa800), cx - 8, cy - 10, cx, cy, w * 0.5);
    outline(cr, hex(0x9a4a00), 3);
    // The heart is laid out for a width of 90; at 72 the scale is 0.8, which puts its tip 11.2
    // below the centre.
    double k = w / 90.0;
    cairo_move_to(cr, cx, cy + 14 * k);
    cairo_curve_to(cr, cx - 26 * k, cy - 4 * k, cx - 12 * k, cy - 24 * k, cx, cy - 10 * k);
    cairo_curve_to(cr, cx + 12 * k, cy - 24 * k, cx + 26 * k, cy - 4 * k, cx, cy + 14 * k);
    cairo_close_path(cr);
    fillVertical(cr, hex(0xff9ab8), hex(0xff3f6f), cy - 22 * k, cy + 14 * k);
    outline(cr, hex(0x7a0a2a), 2.5);
    gloss(cr, cx - 7 * k, cy - 10 * k, 5 * k, 3.5 * k, 0.8);
}

// The information page: how to play, the special bubbles, the props and the credits.
void infoPage(cairo_t* cr, int w, int h)
{
    panel(cr, 14, 14, w - 28, h - 28, hex(0x6fb8ff), 36);
    // A running cursor: heading and para capture it by reference and move it down past what they
    // draw. Added text pushes down everything after it, but the picture's height is fixed where
    // the frame is registered.
    double y = 36;
    auto heading = [&](const char* text, std::uint32_t color) {
        TextStyle st;
        st.size = 34;
        Rgb c = hex(color);
        st.top = shade(c, 0.5);
        st.bottom = c;
        st.stroke = outlineOf(c);
        st.strokeWidth = 3.5;
        y += 20; // drawText centres on y
        drawText(cr, text, w / 2.0, y, st);
        y += 30;
    };
    const Rgb ink = hex(0x4a3226);
    auto para = [&](const std::string& text, double x = 50, double width = 440) {
        y += drawParagraph(cr, text, x, y, width, 17, ink) + 7;
    };
    heading("How to Play", 0xff7a2a);
    para("Drag your finger to aim and let go to shoot the loaded critter bubble. Shots bounce off the side "
         "walls, so you can bank them around corners.");
    para("Join <b>three or more</b> bubbles of the same animal and they pop. Anything left hanging without a hold "
         "on the top row drops too!");
    // The six animals in a row.
    for (int a = 0; a < AnimalCount; ++a) {
        double cx = 70 + a * 80;
        drawAnimal(cr, Animal(a), cx, y + 30, 1.05, Neutral, 0);
        drawShell(cr, cx, y + 29, 29, 1.0);
    }
    // The shells end 58 below y, so this leaves 14 before the next paragraph.
    y += 72;
    para("Falling animals score when they land in the baskets at the bottom. Pop again and again without a miss "
         "to build a <b>combo</b>: every bubble that falls during a combo is worth more.");
    para("The board sinks slowly. Clear every bubble before it reaches the danger line, and before you run out "
         "of shots. A big score earns up to <b>three stars</b>.");
    y += 8;
    heading("Special Bubbles", 0x7a5cff);
    // kind is the index into icons below and also decides which animal lies underneath, so it must
    // stay within that table.
    struct Special {
        const char* title;
        const char* text;
        int kind;
    };
    static const Special specials[] = {
        {"Frozen ball", "Land next to it and it freezes everything around. Frozen bubbles will not pop; hit them "
                        "twice to thaw them.", 0},
        {"Bomb", "Land next to it to light the fuse. A few shots later it blows up with its neighbours.", 1},
        {"Poison", "Spreads to the bubbles beside it. Poisoned bubbles cost points until you clear them.", 2},
        {"Swirl", "Pulls your shots towards it while it still has room around it.", 3},
        {"Cobweb", "A spider lives here! Land beside it and the spider eats a nearby bubble.", 4},
    };
    for (const Special& s : specials) {
        double cx = 72, cy = y + 28;
        // The frozen ball and the cobweb are overlays: show them over an animal, as on the board.
        if (s.kind == 0)
            drawAnimal(cr, Duck, cx, cy + 1, 1.0, Neutral, 0);
        else if (s.kind == 4)
            drawAnimal(cr, Pig, cx, cy + 1, 1.0, Neutral, 0);
        static const char* icons[] = {"buff_frozen_ball.png", "bomb.png", "poison_ball.png", "swirl.png",
                                      "buff_cob_web.png"};
        paintNamed(cr, icons[s.kind], cx, cy, 1.0);
        double ty = y;
        TextStyle st;
        st.size = 21;
        st.top = hex(0x5a3aa8);
        st.bottom = hex(0x5a3aa8);
        st.strokeWidth = 0;
        st.shine = false;
        double tw, th;
        measureText(cr, s.title, st, tw, th);
        // drawText centres on x too, so half the measured width is added to line the title's left
        // edge up with the text at 120.
        drawText(cr, s.title, 120 + tw / 2, ty + 12, st);
        double used = drawParagraph(cr, s.text, 120, ty + 26, 380, 15, ink);
        // A row is at least 62 high to make room for the icon; longer text stretches it. A text
        // height of 20 advances y by 63, one of 40 by 71.
        y += std::max(62.0, 30 + used) + 1;
    }
    y += 4;
    heading("Props", 0x2fa84a);
    para("Spend coins in the shop. A <b>white sheep</b> adds a tenth to the points of every falling bubble for "
         "a whole level; a <b>golden sheep</b> makes them two and a half times as much. Tap a <b>gift</b> by the "
         "shooter for 100 coins, an <b>ice pop</b> to hold the board 10 seconds or a <b>spider</b> to eat the "
         "lowest bubble you aim at.");
    heading("Credits", 0xff5f8f);
    y += drawParagraph(cr, "Made with love by the Critter Pop team.\nThanks for playing!", 50, y, 440, 17, ink, false,
                       true);
}

// t is the animation step: 0 to 3 show the bubble, from 4 on the paw grows, the pop ring shows at
// 4 to 6, and the name fades in from 6.
void studioLogo(cairo_t* cr, int w, int t)
{
    // A bubble bounces in, pops, and the paw and the studio name appear.
    double cx = w / 2.0, cy = 105;
    if (t < 4) {
        double drop[] = {-35, 15, 0, 0};
        double sq[] = {1.0, 0.85, 1.1, 1.25};
        cairo_save(cr);
        cairo_translate(cr, cx, cy + drop[t]);
        // Width is scaled by the inverse of the height, so the bubble squashes without changing
        // area: step 1 is 1.18 wide and 0.85 tall. Step 3 is widened by 1.3 as well, giving 1.04
        // by 1.25, swollen just before the pop.
        cairo_scale(cr, 1.0 / sq[t] * (t == 3 ? 1.3 : 1), sq[t] * (t == 3 ? 1.0 : 1));
        drawShell(cr, 0, 0, 60, 1.0);
        cairo_restore(cr);
    } else {
        double f = std::min(1.0, (t - 4) / 3.0);
        if (t < 7) // pop ring
            for (int i = 0; i < 10; ++i) {
                double a = i * M_PI / 5;
                // The ring spreads through 78, 96 and 114 while its sparkles shrink through 10, 7
                // and 4.
                double d = 60 + (t - 3) * 18;
                sparkle(cr, cx + std::cos(a) * d, cy + std::sin(a) * d * 0.8, 10 - (t - 4) * 3, 1.0);
            }
        // Grows through 0.6, 0.81, 0.87 and 1.0 at steps 4 to 7; the extra 0.08 at step 5 gives an
        // early kick.
        double s = 0.6 + 0.4 * f + (t == 5 ? 0.08 : 0);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, s, s);
        Rgb paw = hex(0xff8f3f);
        ellipse(cr, 0, 18, 34, 28);
        fillRadial(cr, shade(paw, 0.5), paw, -8, 8, 0, 18, 36);
        outline(cr, outlineOf(paw), 4);
        for (int i = 0; i < 4; ++i) {
            // Fans the four toes evenly about straight up, at roughly 18 and 53 degrees to either
            // side.
            double a = -M_PI / 2 + (i - 1.5) * 0.62;
            ellipse(cr, std::cos(a) * 50, 10 + std::sin(a) * 46, 13, 15);
            fillRadial(cr, shade(paw, 0.5), paw, std::cos(a) * 50 - 4, 4 + std::sin(a) * 46, std::cos(a) * 50,
                       10 + std::sin(a) * 46, 16);
            outline(cr, outlineOf(paw), 4);
        }
        cairo_restore(cr);
        if (t >= 6) {
            double a = std::min(1.0, (t - 5) / 3.0);
            TextStyle st;
            st.size = 40;
            st.top = hex(0xffffff);
            st.bottom = hex(0xffe0c0);
            st.stroke = hex(0x7a3000);
            st.strokeWidth = 4;
            // The name is drawn into a group and faded as one picture, at 1/3, 2/3, then full from
            // step 8. Fading its stroke and fill separately would let one show through the other.
            cairo_push_group(cr);
            drawText(cr, "Pawprint Games", cx, 222, st, w - 20);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, a);
        }
    }
}

} // namespace

void addTitleFrames(std::vector<FrameDef>& out)
{
    out.push_back({"BackGround.png", 540, 960, sunnyBackground});
    // t counts from 0 while the names count from 0001. The callback captures t by value since it
    // runs after the loop has moved on.
    for (int t = 0; t < 8; ++t) {
        char name[40];
        std::snprintf(name, sizeof name, "Bird_Start_%04d.png", t + 1);
        out.push_back({name, 180, 180, [t](cairo_t* cr, int, int) { drawCharacter(cr, Bird, 90, 80, 2.1, t); }});
    }
    out.push_back({"Dolphin_Start.png", 200, 210, [](cairo_t* cr, int, int) { drawCharacter(cr, Dolphin, 100, 70, 2.2, 1); }});
    out.push_back({"Rabbit_Start.png", 200, 230, [](cairo_t* cr, int, int) { drawCharacter(cr, Rabbit, 100, 84, 2.2, 3); }});
    out.push_back({"Pig_Start.png", 190, 200, [](cairo_t* cr, int, int) { drawCharacter(cr, Pig, 95, 64, 2.1, 5); }});
    out.push_back({"Name_Start.png", 480, 232, nameLogo});
    out.push_back({"Name_Mark.png", 72, 72, namedMark});
    for (int pressed = 0; pressed < 2; ++pressed) {
        out.push_back({pressed ? "Started.png" : "Start.png", 220, 100, [pressed](cairo_t* cr, int w, int h) {
                           buttonFace(cr, 4, 4, w - 8, h - 8, hex(0x52c41a), pressed, "Play", 48);
                       }});
        // The names do not describe the pictures: the Logo pair carries the information symbol,
        // and the MoreGame pair below is the Exit tab.
        out.push_back({pressed ? "Logoed.png" : "Logo.png", 72, 72, [pressed](cairo_t* cr, int w, int h) {
                           iconButton(cr, w, h, 0x4aa8ff, pressed, 2, false);
                       }});
        out.push_back({pressed ? "MoreGamed.png" : "MoreGame.png", 100, 64, [pressed](cairo_t* cr, int w, int h) {
                           exitTab(cr, w, h, pressed);
                       }});
        out.push_back({pressed ? "Closed.png" : "Close.png", 72, 72, [pressed](cairo_t* cr, int w, int h) {
                           iconButton(cr, w, h, 0xff5f5f, pressed, 3, false);
                       }});
    }
    // Toggles: the plain picture is "on", the -d picture "off".
    out.push_back({"Voice.png", 72, 72, [](cairo_t* cr, int w, int h) { iconButton(cr, w, h, 0xffa53f, false, 0, false); }});
    // An off toggle is also drawn grey and pressed in, so its symbol sits 5 lower than in the on
    // picture.
    out.push_back({"Voiced.png", 72, 72, [](cairo_t* cr, int w, int h) { iconButton(cr, w, h, 0xb0a8b8, true, 0, true); }});
    out.push_back({"Music.png", 72, 72, [](cairo_t* cr, int w, int h) { iconButton(cr, w, h, 0xa77cf0, false, 1, false); }});
    out.push_back({"Musiced.png", 72, 72, [](cairo_t* cr, int w, int h) { iconButton(cr, w, h, 0xb0a8b8, true, 1, true); }});
    out.push_back({"LogoLayer.png", 540, 1260, infoPage});
}

void addLogoFrames(std::vector<FrameDef>& out)
{
    // Steps 8 and 9 draw the same finished logo, since growth and fade have both reached their
    // limits by then.
    for (int t = 0; t < 10; ++t) {
        char name[32];
        std::snprintf(name, sizeof name, "logo_%04d.png", t + 1);
        out.push_back({name, 360, 260, [t](cairo_t* cr, int w, int) { studioLogo(cr, w, t); }});
    }
}

} // namespace art
