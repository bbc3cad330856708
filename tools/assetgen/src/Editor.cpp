#include "Art.h"

#include <cmath>

// The level editor: its tool card, palette tiles, cell marks, steppers and round tool buttons, drawn like the
// level scene's dialogs so the editor looks like part of the game.

namespace art {

namespace {

enum ToolIcon { Undo, Redo, Test, Robot, Save };

// The tools' icons, white with the dark outline of the dialog buttons, centred on (cx, cy), about 2s wide.
void toolIcon(cairo_t* cr, ToolIcon ic, double cx, double cy, double s)
{
    const Rgb ink = hex(0x2b1d3a);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    switch (ic) {
    case Undo:
    case Redo: {
        // A hooked arrow turning back (undo) or forward (redo).
        const double dir = ic == Undo ? 1 : -1;
        for (int pass = 0; pass < 2; ++pass) {
            cairo_new_path(cr);
            cairo_move_to(cr, cx - dir * s * 0.55, cy - s * 0.2);
            cairo_line_to(cr, cx + dir * s * 0.25, cy - s * 0.2);
            cairo_curve_to(cr, cx + dir * s * 0.95, cy - s * 0.2, cx + dir * s * 0.95, cy + s * 0.7,
                           cx + dir * s * 0.2, cy + s * 0.7);
            setColor(cr, pass ? hex(0xffffff) : ink);
            cairo_set_line_width(cr, pass ? s * 0.3 : s * 0.3 + 5);
            cairo_stroke(cr);
        }
        cairo_move_to(cr, cx - dir * s * 0.95, cy - s * 0.2);
        cairo_line_to(cr, cx - dir * s * 0.35, cy - s * 0.72);
        cairo_line_to(cr, cx - dir * s * 0.35, cy + s * 0.32);
        cairo_close_path(cr);
        break;
    }
    case Test:
        dialogIcon(cr, DialogIcon::Play, cx, cy, s);
        return;
    case Robot: {
        // A boxy robot head with an antenna and two round eyes.
        cairo_move_to(cr, cx, cy - s * 0.62);
        cairo_line_to(cr, cx, cy - s * 0.92);
        outline(cr, ink, s * 0.16 + 4);
        cairo_move_to(cr, cx, cy - s * 0.62);
        cairo_line_to(cr, cx, cy - s * 0.92);
        outline(cr, hex(0xffffff), s * 0.16);
        ellipse(cr, cx, cy - s * 0.95, s * 0.16, s * 0.16);
        setColor(cr, hex(0xffd84a));
        cairo_fill_preserve(cr);
        outline(cr, ink, 2.5);
        roundRect(cr, cx - s * 0.8, cy - s * 0.6, s * 1.6, s * 1.3, s * 0.3);
        setColor(cr, hex(0xffffff));
        cairo_fill_preserve(cr);
        outline(cr, ink, 2.5);
        for (int side = -1; side <= 1; side += 2) {
            ellipse(cr, cx + side * s * 0.36, cy - s * 0.05, s * 0.2, s * 0.2);
            setColor(cr, hex(0x4aa8ff));
            cairo_fill_preserve(cr);
            outline(cr, ink, 2);
        }
        roundRect(cr, cx - s * 0.4, cy + s * 0.33, s * 0.8, s * 0.16, s * 0.08);
        setColor(cr, ink);
        cairo_fill(cr);
        return;
    }
    case Save:
        // A floppy disk: body with a cut corner, a shutter on top and a label below.
        cairo_move_to(cr, cx - s * 0.8, cy - s * 0.8);
        cairo_line_to(cr, cx + s * 0.55, cy - s * 0.8);
        cairo_line_to(cr, cx + s * 0.8, cy - s * 0.55);
        cairo_line_to(cr, cx + s * 0.8, cy + s * 0.8);
        cairo_line_to(cr, cx - s * 0.8, cy + s * 0.8);
        cairo_close_path(cr);
        setColor(cr, hex(0xffffff));
        cairo_fill_preserve(cr);
        outline(cr, ink, 2.5);
        roundRect(cr, cx - s * 0.45, cy - s * 0.8, s * 0.9, s * 0.5, 2);
        setColor(cr, hex(0x9aa4b8));
        cairo_fill_preserve(cr);
        outline(cr, ink, 2);
        roundRect(cr, cx - s * 0.55, cy + s * 0.08, s * 1.1, s * 0.62, 3);
        setColor(cr, hex(0xffe08a));
        cairo_fill_preserve(cr);
        outline(cr, ink, 2);
        return;
    }
    setColor(cr, hex(0xffffff));
    cairo_fill_preserve(cr);
    outline(cr, ink, 2.5);
}

// 44 x 44: the round minus and plus of a stepper.
void stepButton(cairo_t* cr, bool plus, bool pressed)
{
    roundButton(cr, 22, 22, 19, hex(0xff9a2a), pressed);
    const double dy = pressed ? 2 : 0;
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        cairo_move_to(cr, 13, 21 + dy);
        cairo_line_to(cr, 31, 21 + dy);
        if (plus) {
            cairo_move_to(cr, 22, 12 + dy);
            cairo_line_to(cr, 22, 30 + dy);
        }
        setColor(cr, pass ? hex(0xffffff) : hex(0x7a3000));
        cairo_set_line_width(cr, pass ? 5 : 9);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
}

// 62 x 62: a palette tile; the chosen one glows with a golden rim.
void paletteTile(cairo_t* cr, int w, int h, bool chosen)
{
    if (chosen) {
        roundRect(cr, 1.5, 1.5, w - 3, h - 3, 16);
        setColor(cr, hex(0xffc21a));
        cairo_fill_preserve(cr);
        outline(cr, hex(0xb86a00), 3);
        roundRect(cr, 6, 6, w - 12, h - 12, 12);
        fillVertical(cr, hex(0xfffbe8), hex(0xffe7a0), 6, h - 6);
        return;
    }
    roundRect(cr, 4, 4, w - 8, h - 8, 13);
    fillVertical(cr, hex(0xfff6e0), hex(0xf2d9ae), 4, h - 4);
    outline(cr, hex(0xd0a062), 2);
}

// 55 x 55: a pink eraser lying across a cell.
void eraser(cairo_t* cr, int w, int h)
{
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_rotate(cr, -0.6);
    roundRect(cr, -22, -11, 44, 22, 6);
    fillVertical(cr, hex(0xffb4c8), hex(0xf07898), -11, 11);
    outline(cr, hex(0x8a2a48), 2.5);
    roundRect(cr, 6, -11, 16, 22, 5);
    fillVertical(cr, hex(0x8ad0ff), hex(0x3a8ad8), -11, 11);
    outline(cr, hex(0x1a4a88), 2.5);
    gloss(cr, -6, -5, 12, 3, 0.6);
}

TextStyle captionStyle(double size)
{
    TextStyle st;
    st.size = size;
    st.top = hex(0xffffff);
    st.bottom = hex(0xffe0b0);
    st.stroke = hex(0x7a3000);
    st.strokeWidth = 3;
    return st;
}

} // namespace

void addEditorFrames(std::vector<FrameDef>& out)
{
    // The tool card under the board: the dialogs' cream card, full width.
    // The editor places on it, from the top: the steppers, the message window, the palette, the tool buttons.
    out.push_back({"editor_panel.png", 540, 344, [](cairo_t* cr, int w, int h) {
                       panel(cr, 4, 4, w - 8, h - 8, hex(0x7ac94a), 26);
                       roundRect(cr, 20, 62, w - 40, 48, 12);
                       setColor(cr, hex(0xfff1d6));
                       cairo_fill_preserve(cr);
                       outline(cr, hex(0xe2c08a), 2);
                       roundRect(cr, 18, 114, w - 36, 126, 16);
                       setColor(cr, hex(0xf5dcb0), 0.7);
                       cairo_fill(cr);
                   }});
    struct Tool {
        const char* name;
        ToolIcon ic;
        const char* word;
        std::uint32_t color;
    };
    static const Tool tools[] = {
        {"editor_undo", Undo, "Undo", 0x4aa8ff}, {"editor_redo", Redo, "Redo", 0x4aa8ff},
        {"editor_test", Test, "Test", 0x52c41a}, {"editor_robot", Robot, "Robot", 0xa77cf0},
        {"editor_save", Save, "Save", 0xff9a2a},
    };
    static const char* const kStates[] = {".png", "_select.png", "_gray.png"};
    for (const Tool& t : tools)
        for (int state = 0; state < 3; ++state)
            out.push_back({std::string(t.name) + kStates[state], 100, 110, [t, state](cairo_t* cr, int, int) {
                               captionButton(cr, [cr, &t](double x, double y, double s) { toolIcon(cr, t.ic, x, y, s); },
                                             t.word, t.color, state);
                           }});
    for (int pressed = 0; pressed < 2; ++pressed) {
        out.push_back({pressed ? "editor_minus_select.png" : "editor_minus.png", 44, 44,
                       [pressed](cairo_t* cr, int, int) { stepButton(cr, false, pressed); }});
        out.push_back({pressed ? "editor_plus_select.png" : "editor_plus.png", 44, 44,
                       [pressed](cairo_t* cr, int, int) { stepButton(cr, true, pressed); }});
    }
    out.push_back({"editor_mincol.png", 96, 34, [](cairo_t* cr, int w, int h) {
                       drawText(cr, "MinCol", w / 2.0, h / 2.0, captionStyle(22), w - 4);
                   }});
    out.push_back({"editor_maxcol.png", 96, 34, [](cairo_t* cr, int w, int h) {
                       drawText(cr, "MaxCol", w / 2.0, h / 2.0, captionStyle(22), w - 4);
                   }});
    out.push_back({"editor_slot.png", 62, 62, [](cairo_t* cr, int w, int h) { paletteTile(cr, w, h, false); }});
    out.push_back({"editor_slot_select.png", 62, 62, [](cairo_t* cr, int w, int h) { paletteTile(cr, w, h, true); }});
    out.push_back({"editor_eraser.png", 55, 55, eraser});
    // An empty cell of the board: a faint dashed ring, so the grid shows where bubbles can go.
    out.push_back({"editor_cell.png", 55, 55, [](cairo_t* cr, int w, int h) {
                       ellipse(cr, w / 2.0, h / 2.0, 24, 24);
                       setColor(cr, hex(0xffffff), 0.18);
                       cairo_fill_preserve(cr);
                       const double dash[] = {5, 4};
                       cairo_set_dash(cr, dash, 2, 0);
                       outline(cr, hex(0xffffff), 2, 0.7);
                       cairo_set_dash(cr, nullptr, 0, 0);
                   }});
    // A broken rule: a red ring around the cell with a warning dot.
    out.push_back({"editor_mark.png", 66, 66, [](cairo_t* cr, int w, int h) {
                       ellipse(cr, w / 2.0, h / 2.0, 29, 29);
                       outline(cr, hex(0x7a0a0a), 7);
                       ellipse(cr, w / 2.0, h / 2.0, 29, 29);
                       outline(cr, hex(0xff4a4a), 4);
                       ellipse(cr, w - 12, 12, 9, 9);
                       setColor(cr, hex(0xff4a4a));
                       cairo_fill_preserve(cr);
                       outline(cr, hex(0x7a0a0a), 2);
                       TextStyle st;
                       st.size = 14;
                       st.stroke = hex(0x7a0a0a);
                       st.strokeWidth = 0;
                       st.shine = false;
                       drawText(cr, "!", w - 12, 12.5, st);
                   }});
    // The robot's verdict card, laid over the bottom of the board.
    out.push_back({"editor_card.png", 512, 112, [](cairo_t* cr, int w, int h) {
                       panel(cr, 3, 3, w - 6, h - 6, hex(0xa77cf0), 22);
                   }});
    // The scroll bar's handle at the right edge of the board.
    out.push_back({"editor_scroll.png", 14, 80, [](cairo_t* cr, int w, int h) {
                       roundRect(cr, 2, 2, w - 4, h - 4, (w - 4) / 2.0);
                       fillVertical(cr, hex(0xfff6e0), hex(0xf2d9ae), 2, h - 2);
                       outline(cr, hex(0xb07a3a), 2);
                   }});
}

} // namespace art
