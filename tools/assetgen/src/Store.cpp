#include "Art.h"

#include <cmath>
#include <cstdio>

// The store: both page pictures, the tabs, the not-enough-coins dialog and every picture the catalogues name.

namespace art {

namespace {

const Rgb kInk = hex(0x4a3226);

// The plate the coin count is shown on; the count is right-aligned 18 points before its right end.
void coinPlate(cairo_t* cr, double x, double cy)
{
    roundRect(cr, x, cy - 24, 190, 48, 24);
    fillVertical(cr, hex(0x3a2a60), hex(0x5a4a88), cy - 24, cy + 24);
    outline(cr, hex(0x1a1230), 3);
    coin(cr, x + 22, cy, 20);
}

// Page picture: full screen and transparent outside the card, so it lines up with the screen's own
// coordinates. `coinsPage` draws the coins tab as the selected one.
void storePage(cairo_t* cr, int h, bool coinsPage)
{
    auto yTop = [h](double yUp) { return h - yUp; };
    double top = 812, bottom = coinsPage ? 70 : 150;
    double x0 = 26, x1 = 454;
    Rgb border = coinsPage ? hex(0xffb52a) : hex(0x4fb8ff);
    // Selected tab, drawn as part of the card.
    double tabX = coinsPage ? 177 : 365;
    roundRect(cr, tabX - 86, yTop(870), 172, 70, 20);
    fillVertical(cr, shade(border, 0.3), shade(border, -0.1), yTop(870), yTop(800));
    outline(cr, outlineOf(border), 4);
    panel(cr, x0, yTop(top), x1 - x0, top - bottom, border, 30);
    // Cover the seam between tab and card so they read as one piece.
    roundRect(cr, tabX - 80, yTop(822), 160, 18, 6);
    fillVertical(cr, shade(border, 0.22), shade(border, 0.18), yTop(822), yTop(804));
    cairo_new_path(cr);
    TextStyle st;
    st.size = 28;
    st.top = hex(0xffffff);
    st.bottom = hex(0xfff0d8);
    st.stroke = outlineOf(border);
    st.strokeWidth = 3.5;
    drawText(cr, coinsPage ? "Coins" : "Props", tabX, yTop(838), st);
    if (!coinsPage) {
        // Coin count plate; the count is right-aligned at x 290.
        coinPlate(cr, 118, yTop(707));
        TextStyle hs;
        hs.size = 18;
        hs.top = hs.bottom = kInk;
        hs.strokeWidth = 0;
        hs.shine = false;
        drawText(cr, "Tap a price to buy", 240, yTop(178), hs);
    } else {
        // The coin count on this page too, right-aligned at x 325, in the band above the list.
        coinPlate(cr, 153, yTop(762));
    }
}

void tabButton(cairo_t* cr, int w, int h, const char* text, std::uint32_t color)
{
    Rgb c = mix(hex(color), hex(0xb0a8c0), 0.35);
    roundRect(cr, 4, 4, w - 8, h - 4, 20);
    fillVertical(cr, shade(c, 0.25), shade(c, -0.2), 4, h);
    outline(cr, outlineOf(c), 3.5);
    TextStyle st;
    st.size = 26;
    st.top = hex(0xffffff);
    st.bottom = hex(0xe8e0f0);
    st.stroke = outlineOf(c);
    st.strokeWidth = 3;
    drawText(cr, text, w / 2.0, h / 2.0 + 2, st);
}

void giftBox(cairo_t* cr, double cx, double cy, double s)
{
    Rgb box = hex(0xff5f8f), rib = hex(0xffd83f);
    roundRect(cr, cx - 22 * s, cy - 8 * s, 44 * s, 32 * s, 5 * s);
    fillVertical(cr, shade(box, 0.3), box, cy - 8 * s, cy + 24 * s);
    outline(cr, outlineOf(box), 2.5);
    roundRect(cr, cx - 25 * s, cy - 17 * s, 50 * s, 12 * s, 4 * s);
    fillVertical(cr, shade(box, 0.45), shade(box, 0.1), cy - 17 * s, cy - 5 * s);
    outline(cr, outlineOf(box), 2.5);
    cairo_rectangle(cr, cx - 5 * s, cy - 17 * s, 10 * s, 41 * s);
    fillVertical(cr, shade(rib, 0.4), rib, cy - 17 * s, cy + 24 * s);
    outline(cr, outlineOf(rib), 1.8);
    for (int side = -1; side <= 1; side += 2) {
        ellipse(cr, cx + side * 9 * s, cy - 22 * s, 9 * s, 6 * s);
        fillVertical(cr, shade(rib, 0.4), rib, cy - 28 * s, cy - 16 * s);
        outline(cr, outlineOf(rib), 1.8);
    }
}

} // namespace

void drawPropIcon(cairo_t* cr, int kind, double cx, double cy)
{
    switch (kind) {
    case 0: giftBox(cr, cx, cy, 1.0); break;
    case 1: paintNamed(cr, "WSheep0001.png", cx, cy, 0.95); break;
    case 2: paintNamed(cr, "YSheep0001.png", cx, cy, 0.95); break;
    case 3: paintNamed(cr, "buff_frozen_thorn.png", cx, cy, 1.0); break;
    default: paintNamed(cr, "Spider/Spider0002.png", cx, cy, 1.15); break;
    }
}

namespace {

void propCard(cairo_t* cr, int w, int h, int kind)
{
    static const char* names[] = {"Lucky Gift", "White Sheep", "Golden Sheep", "Ice Pop", "Spider Pal"};
    static const char* lines[] = {"100 coins when you win, one a level", "Points x1.1 all level", "Points x2.5 all level",
                                  "Holds the board 10 s", "Eats a low bubble"};
    static const std::uint32_t colors[] = {0xff5f8f, 0x8fa8c8, 0xffb52a, 0x4fb8ff, 0xa77cf0};
    Rgb c = hex(colors[kind]);
    roundRect(cr, 2, 4, w - 4, h - 8, 18);
    fillVertical(cr, hex(0xffffff), hex(0xfff0dc), 4, h - 4);
    outline(cr, shade(c, -0.2), 3);
    ellipse(cr, 42, h / 2.0, 33, 33);
    fillRadial(cr, shade(c, 0.7), shade(c, 0.2), 34, h / 2.0 - 10, 42, h / 2.0, 36);
    outline(cr, outlineOf(c), 2.5);
    drawPropIcon(cr, kind, 42, h / 2.0);
    TextStyle st;
    st.size = 22;
    st.top = shade(c, 0.1);
    st.bottom = shade(c, -0.25);
    st.stroke = hex(0xffffff);
    st.strokeWidth = 0;
    st.shine = false;
    double tw, th;
    measureText(cr, names[kind], st, tw, th);
    // The buy button covers the right end of the card, so the words keep to the middle.
    const double textW = 124;
    drawText(cr, names[kind], 82 + std::min(tw, textW) / 2, h / 2.0 - 12, st, textW);
    drawParagraph(cr, lines[kind], 82, h / 2.0 + 2, textW + 10, 13, kInk);
}

void buyButton(cairo_t* cr, int w, int h, const std::string& label, bool pressed, bool withCoin, std::uint32_t color)
{
    buttonFace(cr, 2, 2, w - 4, h - 4, hex(color), pressed, "", 0);
    double dy = pressed ? 3 : 0;
    TextStyle st;
    st.size = 24;
    st.top = hex(0xffffff);
    st.bottom = hex(0xfff0d8);
    st.stroke = outlineOf(hex(color));
    st.strokeWidth = 3;
    double cy = (h - 4) * 0.45 + dy + 1;
    if (withCoin) {
        double tw, th;
        measureText(cr, label, st, tw, th);
        double total = tw + 26;
        coin(cr, w / 2.0 - total / 2 + 11, cy, 11);
        drawText(cr, label, w / 2.0 - total / 2 + 26 + tw / 2, cy, st, w - 34);
    } else {
        drawText(cr, label, w / 2.0, cy, st, w - 12);
    }
}

void coinStack(cairo_t* cr, int w, int h, int size)
{
    // Bigger packs show bigger piles.
    int coins = 1 + size;
    // The pile is centred in its frame: the row sits on its centre line, so a small pack does not sink below it.
    int rows = (coins + 2) / 3;
    double rise = (rows - 1) * 11 + (coins > 1 ? 4 : 0);
    double cx = w / 2.0, base = h / 2.0 + rise / 2;
    for (int i = 0; i < coins; ++i) {
        int col = i % 3, row = i / 3;
        double x = cx + (col - 1) * 15 + (row % 2) * 6 - 3, y = base - row * 11 - (col == 1 ? 4 : 0);
        coin(cr, x, y, 12.5);
    }
    if (size >= 6)
        sparkle(cr, w - 12, 14, 10);
}

void coinDesc(cairo_t* cr, int w, int h, const std::string& text, const std::string& sub)
{
    TextStyle st;
    st.size = 26;
    st.top = hex(0xfff6d0);
    st.bottom = hex(0xffb21f);
    st.stroke = hex(0x7a3000);
    st.strokeWidth = 3;
    drawText(cr, text, w / 2.0, h * 0.38, st, w - 8);
    TextStyle ss;
    ss.size = 14;
    ss.top = ss.bottom = kInk;
    ss.strokeWidth = 0;
    ss.shine = false;
    drawText(cr, sub, w / 2.0, h * 0.8, ss, w - 8);
}

void noCoinDialog(cairo_t* cr, int w, int h)
{
    // The No and Yes buttons sit on the card's lowest 70 points, centred 46 points above its bottom edge.
    panel(cr, 4, 4, w - 8, h - 8, hex(0xffb52a), 26);
    TextStyle st;
    st.size = 26;
    st.top = hex(0xfff6d0);
    st.bottom = hex(0xffb21f);
    st.stroke = hex(0x7a3000);
    st.strokeWidth = 3;
    drawText(cr, "Not enough coins!", w / 2.0, 40, st, w - 56);
    coin(cr, 60, 86, 20);
    coin(cr, 78, 94, 16);
    drawParagraph(cr, "Get more coins now?", 106, 74, w - 126, 19, kInk, true);
}

// The owned count of a prop: a dark pill with a small cross; the count is written after it.
void ownedPill(cairo_t* cr, int w, int h)
{
    roundRect(cr, 1.5, 1.5, w - 3, h - 3, (h - 3) / 2.0);
    fillVertical(cr, hex(0x3a2a60), hex(0x5a4a88), 1.5, h - 1.5);
    outline(cr, hex(0xffd84a), 2);
    const double cx = 11, cy = h / 2.0, s = 4;
    cairo_move_to(cr, cx - s, cy - s);
    cairo_line_to(cr, cx + s, cy + s);
    cairo_move_to(cr, cx + s, cy - s);
    cairo_line_to(cr, cx - s, cy + s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    outline(cr, hex(0xffe9a0), 2.6);
}

} // namespace

void addStoreFrames(std::vector<FrameDef>& out, const Catalog& cat)
{
    out.push_back({"Store_BackGround.png", 540, 960, [](cairo_t* cr, int, int h) { storePage(cr, h, false); }});
    out.push_back({"Coin_BackGround.png", 540, 960, [](cairo_t* cr, int, int h) { storePage(cr, h, true); }});
    out.push_back({"CoinBtn.png", 172, 64, [](cairo_t* cr, int w, int h) { tabButton(cr, w, h, "Coins", 0xffb52a); }});
    out.push_back({"StoreBtn.png", 172, 64, [](cairo_t* cr, int w, int h) { tabButton(cr, w, h, "Props", 0x4fb8ff); }});
    out.push_back({"NoCoin.png", 291, 200, noCoinDialog});
    out.push_back({"Owned.png", 56, 26, ownedPill});
    for (int pressed = 0; pressed < 2; ++pressed) {
        out.push_back({pressed ? "Noed.png" : "No.png", 112, 58, [pressed](cairo_t* cr, int w, int h) {
                           buttonFace(cr, 2, 2, w - 4, h - 4, hex(0xff5f5f), pressed, "No", 28);
                       }});
        out.push_back({pressed ? "Yesed.png" : "Yes.png", 112, 58, [pressed](cairo_t* cr, int w, int h) {
                           buttonFace(cr, 2, 2, w - 4, h - 4, hex(0x52c41a), pressed, "Yes", 28);
                       }});
    }
    std::map<std::string, bool> buttons; // price text -> drawn with a coin
    for (std::size_t i = 0; i < cat.props.size(); ++i) {
        int kind = int(i);
        out.push_back({cat.props[i].background, 250, 82, [kind](cairo_t* cr, int w, int h) { propCard(cr, w, h, kind); }});
        buttons[cat.props[i].price] = true;
    }
    static const char* amounts[] = {"100", "300", "500", "1000", "2000", "5000", "Endless"};
    static const char* subs[] = {"a handful", "a small pouch", "a full pouch", "a chest", "a big chest",
                                 "a treasure", "coins forever"};
    for (std::size_t i = 0; i < cat.packs.size(); ++i) {
        int size = int(i);
        out.push_back({cat.packs[i].background, 72, 72, [size](cairo_t* cr, int w, int h) { coinStack(cr, w, h, size); }});
        std::string text = std::string(amounts[i]) + (i < 6 ? " coins" : "");
        std::string sub = subs[i];
        out.push_back({cat.packs[i].description, 170, 64,
                       [text, sub](cairo_t* cr, int w, int h) { coinDesc(cr, w, h, text, sub); }});
        if (!buttons.count(cat.packs[i].price))
            buttons[cat.packs[i].price] = false;
    }
    for (const auto& b : buttons) {
        std::string label = b.second ? b.first : "$" + b.first;
        bool withCoin = b.second;
        std::uint32_t color = withCoin ? 0xff8f3f : 0x52c41a;
        for (int pressed = 0; pressed < 2; ++pressed)
            // The coin list's cells end 45 points right of the button's centre, so the button stays within 90.
            out.push_back({b.first + (pressed ? "ed.png" : ".png"), 88, 52,
                           [label, withCoin, color, pressed](cairo_t* cr, int w, int h) {
                               buyButton(cr, w, h, label, pressed, withCoin, color);
                           }});
    }
}

} // namespace art
