/*
 * Trims pictures, places them in one texture and describes the result as plist text. packSheet
 * sorts by name, cuts each picture with trimBox and tries growing texture sizes with maxRectsPack
 * until everything fits, then copies the pixels. frames, rects and order run in parallel there, so
 * index k means the same picture in all three. sheetPlist writes out the placements, and
 * extractFrame reverses the copying, so its pixel mapping must stay in step with packSheet. render
 * stands apart and produces a picture that packSheet can take.
 */
#include "Packer.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <stdexcept>

namespace art {

void trimBox(const Image& img, int& x, int& y, int& w, int& h)
{
    // Starts as an inverted box, so an x1 still at -1 after the scan means no pixel had alpha.
    int x0 = img.w, y0 = img.h, x1 = -1, y1 = -1;
    for (int yy = 0; yy < img.h; ++yy)
        for (int xx = 0; xx < img.w; ++xx)
            if (img.at(xx, yy) >> 24) {
                x0 = std::min(x0, xx);
                x1 = std::max(x1, xx);
                y0 = std::min(y0, yy);
                y1 = std::max(y1, yy);
            }
    if (x1 < 0) {
        x = img.w / 2;
        y = img.h / 2;
        w = h = 1;
        return;
    }
    x = x0;
    y = y0;
    // Both edges are inclusive, hence the + 1: columns 2 to 5 give a width of 4.
    w = x1 - x0 + 1;
    h = y1 - y0 + 1;
}

namespace {

// An unused area of the bin. Entries may overlap, since each is kept as large as possible; placing
// a rectangle therefore has to cut every entry it touches.
struct Free {
    int x, y, w, h;
};

bool contains(const Free& a, const Free& b)
{
    return b.x >= a.x && b.y >= a.y && b.x + b.w <= a.x + a.w && b.y + b.h <= a.y + a.h;
}

} // namespace

bool maxRectsPack(std::vector<PackRect>& rects, int binW, int binH, int gap)
{
    // Every rectangle claims its size plus the gap on the right and bottom; the bin grows by the gap so a
    // rectangle may still touch the right and bottom edges.
    std::vector<Free> free{{0, 0, binW + gap, binH + gap}};
    // Sorting indices leaves rects in the caller's order, so results can be matched by position.
    std::vector<std::size_t> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    // Large pieces go first, by longer side and then by area, while there is still room for them.
    // The stable sort keeps equal ones in input order, which makes the placement repeatable.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        int ma = std::max(rects[a].w, rects[a].h), mb = std::max(rects[b].w, rects[b].h);
        if (ma != mb)
            return ma > mb;
        return rects[a].w * rects[a].h > rects[b].w * rects[b].h;
    });
    for (std::size_t idx : order) {
        PackRect& r = rects[idx];
        int bestShort = 1 << 30, bestLong = 1 << 30, bx = -1, by = -1;
        bool brot = false;
        for (const Free& f : free) {
            for (int rot = 0; rot < 2; ++rot) {
                int w = (rot ? r.h : r.w) + gap, h = (rot ? r.w : r.h) + gap;
                if (w > f.w || h > f.h)
                    continue;
                // Best short side fit: the smaller leftover decides, then the larger. A 50 x 30
                // picture with gap 2 in a 130 x 130 area leaves 78 and 98 upright and the same
                // pair turned, so it stays upright.
                int ls = std::min(f.w - w, f.h - h), ll = std::max(f.w - w, f.h - h);
                // Prefer the upright form on a tie so only frames that gain from it are turned.
                if (ls < bestShort || (ls == bestShort && ll < bestLong)) {
                    bestShort = ls;
                    bestLong = ll;
                    bx = f.x;
                    by = f.y;
                    brot = rot == 1;
                }
            }
        }
        // Rectangles placed before this one keep their new positions, so after a false the list is
        // only partly filled.
        if (bx < 0)
            return false;
        r.x = bx;
        r.y = by;
        r.rotated = brot;
        Free used{bx, by, (brot ? r.h : r.w) + gap, (brot ? r.w : r.h) + gap};
        std::vector<Free> next;
        next.reserve(free.size() * 2);
        // Each area that overlaps the new rectangle is replaced by up to four strips around it,
        // each spanning the area's full width or height. A 52 x 32 claim in the corner of 130 x
        // 130 leaves 78 x 130 on the right and 130 x 98 below, which share their far corner. Areas
        // that merely touch stay whole.
        for (const Free& f : free) {
            if (used.x >= f.x + f.w || used.x + used.w <= f.x || used.y >= f.y + f.h || used.y + used.h <= f.y) {
                next.push_back(f);
                continue;
            }
            if (used.x > f.x)
                next.push_back({f.x, f.y, used.x - f.x, f.h});
            if (used.x + used.w < f.x + f.w)
                next.push_back({used.x + used.w, f.y, f.x + f.w - used.x - used.w, f.h});
            if (used.y > f.y)
                next.push_back({f.x, f.y, f.w, used.y - f.y});
            if (used.y + used.h < f.y + f.h)
                next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - used.y - used.h});
        }
        // Drop free rectangles held inside others.
        std::vector<Free> pruned;
        // Without this step the overlapping strips would pile up and slow later searches. Equal
        // areas contain each other, so the index test is needed to keep one of them; otherwise
        // both would go and the space would be lost.
        pruned.reserve(next.size());
        for (std::size_t i = 0; i < next.size(); ++i) {
            bool inside = false;
            for (std::size_t j = 0; j < next.size() && !inside; ++j) {
                if (i == j)
                    continue;
                if (contains(next[j], next[i]) &&
                    (!contains(next[i], next[j]) || j < i)) // of two equal ones keep the first
                    inside = true;
            }
            if (!inside)
                pruned.push_back(next[i]);
        }
        free.swap(pruned);
    }
    return true;
}

PackedSheet packSheet(const std::vector<std::string>& names, const std::vector<Image>& images, int maxSize, int gap)
{
    // names and images are matched by index, so both must have the same length.
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });

    PackedSheet sheet;
    std::vector<PackRect> rects;
    for (std::size_t i : order) {
        Placement p;
        p.name = names[i];
        p.srcW = images[i].w;
        p.srcH = images[i].h;
        trimBox(images[i], p.trimX, p.trimY, p.w, p.h);
        sheet.frames.push_back(p);
        rects.push_back({p.w, p.h});
    }
    // Listed by growing area, so the first size that fits is the smallest. A maxSize below 128
    // leaves nothing to try and ends in the exception.
    static const int sizes[][2] = {{128, 128},   {256, 128},   {256, 256},   {512, 256},  {512, 512},
                                   {1024, 512},  {1024, 1024}, {2048, 1024}, {1024, 2048}, {2048, 2048}};
    int binW = 0, binH = 0;
    for (const auto& s : sizes) {
        if (s[0] > maxSize || s[1] > maxSize)
            continue;
        // Each attempt works on a copy, because a failed one leaves some rectangles already
        // placed.
        std::vector<PackRect> trial = rects;
        if (maxRectsPack(trial, s[0], s[1], gap)) {
            rects = trial;
            binW = s[0];
            binH = s[1];
            break;
        }
    }
    if (!binW)
        throw std::runtime_error("frames do not fit into one texture of " + std::to_string(maxSize));

    sheet.texture.w = binW;
    sheet.texture.h = binH;
    sheet.texture.px.assign(std::size_t(binW) * std::size_t(binH), 0);
    for (std::size_t k = 0; k < order.size(); ++k) {
        Placement& p = sheet.frames[k];
        const Image& src = images[order[k]];
        p.x = rects[k].x;
        p.y = rects[k].y;
        p.rotated = rects[k].rotated;
        for (int yy = 0; yy < p.h; ++yy)
            for (int xx = 0; xx < p.w; ++xx) {
                // For a picture 3 wide and 2 high, turned, source pixel (0, 0) goes to column 1 of
                // row 0 and (2, 1) to column 0 of row 2, filling an area 2 wide and 3 high.
                std::uint32_t v = src.at(p.trimX + xx, p.trimY + yy);
                if (p.rotated) // turned clockwise: the picture's left column becomes the top row
                    sheet.texture.at(p.x + (p.h - 1 - yy), p.y + xx) = v;
                else
                    sheet.texture.at(p.x + xx, p.y + yy) = v;
            }
    }
    return sheet;
}

Image extractFrame(const PackedSheet& sheet, const Placement& p)
{
    Image img;
    img.w = p.srcW;
    img.h = p.srcH;
    // Pixels outside the trimmed box stay 0, which is fully transparent.
    img.px.assign(std::size_t(img.w) * std::size_t(img.h), 0);
    for (int yy = 0; yy < p.h; ++yy)
        for (int xx = 0; xx < p.w; ++xx)
            img.at(p.trimX + xx, p.trimY + yy) =
                p.rotated ? sheet.texture.at(p.x + (p.h - 1 - yy), p.y + xx) : sheet.texture.at(p.x + xx, p.y + yy);
    return img;
}

namespace {

// %g drops trailing zeros, so whole numbers print as 12 and half-pixel offsets as 2.5.
std::string num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Covers text between tags; quotes pass through unchanged, so the result is not suited to
// attribute values.
std::string xmlEscape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

} // namespace

std::string sheetPlist(const PackedSheet& sheet, const std::string& textureFileName)
{
    std::string s;
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
    s += "<plist version=\"1.0\">\n<dict>\n\t<key>frames</key>\n\t<dict>\n";
    for (const Placement& p : sheet.frames) {
        // Offset: from the middle of the source picture to the middle of the kept pixels, y up.
        double ox = p.trimX + p.w / 2.0 - p.srcW / 2.0;
        // A 40 x 30 box at (10, 20) in a 100 x 80 picture gives ox = 10 + 20 - 50 = -20 and oy =
        // 40 - 35 = 5: left of the middle and above it.
        double oy = p.srcH / 2.0 - (p.trimY + p.h / 2.0);
        s += "\t\t<key>" + xmlEscape(p.name) + "</key>\n\t\t<dict>\n";
        // Width and height are the upright ones even for a turned frame, so a reader has to swap
        // them when rotated is true.
        s += "\t\t\t<key>frame</key>\n\t\t\t<string>{{" + num(p.x) + "," + num(p.y) + "},{" + num(p.w) + "," +
             num(p.h) + "}}</string>\n";
        s += "\t\t\t<key>offset</key>\n\t\t\t<string>{" + num(ox) + "," + num(oy) + "}</string>\n";
        s += std::string("\t\t\t<key>rotated</key>\n\t\t\t<") + (p.rotated ? "true" : "false") + "/>\n";
        s += "\t\t\t<key>sourceColorRect</key>\n\t\t\t<string>{{" + num(p.trimX) + "," + num(p.trimY) + "},{" +
             num(p.w) + "," + num(p.h) + "}}</string>\n";
        s += "\t\t\t<key>sourceSize</key>\n\t\t\t<string>{" + num(p.srcW) + "," + num(p.srcH) + "}</string>\n";
        s += "\t\t</dict>\n";
    }
    s += "\t</dict>\n\t<key>metadata</key>\n\t<dict>\n";
    s += "\t\t<key>format</key>\n\t\t<integer>2</integer>\n";
    s += "\t\t<key>realTextureFileName</key>\n\t\t<string>" + xmlEscape(textureFileName) + "</string>\n";
    s += "\t\t<key>size</key>\n\t\t<string>{" + num(sheet.texture.w) + "," + num(sheet.texture.h) + "}</string>\n";
    s += "\t\t<key>textureFileName</key>\n\t\t<string>" + xmlEscape(textureFileName) + "</string>\n";
    s += "\t</dict>\n</dict>\n</plist>\n";
    return s;
}

Image render(const FrameDef& f)
{
    Surface s(f.w, f.h);
    // paint must be set, since calling an empty std::function throws.
    f.paint(s.cr, f.w, f.h);
    return s.finish();
}

} // namespace art
