/*
 * Fills two lists for the asset generator: text files with particle emitter settings, and
 * stand-alone pictures with the code that paints them. For the first, addParticleDescriptions
 * starts from the Emitter defaults, overrides what an effect needs and has plistOf turn the result
 * into plist XML. For the second, addFiles stores a path, a size and a painter per picture;
 * nothing is drawn until someone calls that painter. The two lists meet by name: each plist's
 * textureFileName is the bare name of a picture that addFiles puts in the same ParticleEffects
 * folder.
 */
#include "Art.h"

#include <cmath>
#include <cstdio>

// Separate picture files (digit sets, the character map, hint pictures) and the particle effects.

namespace art {

namespace {

// Centres one character across a cell of w by h that starts at the origin, so a caller laying out
// several cells must move the origin itself. The outline is a tenth of the font size: size 34 gets
// a stroke 3.4 wide.
void digitGlyph(cairo_t* cr, int w, int h, const std::string& ch, double size, std::uint32_t top,
                std::uint32_t bottom, std::uint32_t stroke)
{
    TextStyle st;
    st.size = size;
    st.top = hex(top);
    st.bottom = hex(bottom);
    st.stroke = hex(stroke);
    st.strokeWidth = size * 0.1;
    double cy = h / 2.0;
    // Measured up from the cell's bottom: at size 34 in a cell 38 high this gives 38 - 10.2 =
    // 27.8, against 19 for the digits.
    if (ch == ".") // the point sits on the baseline
        cy = h - size * 0.3;
    drawText(cr, ch, w / 2.0, cy, st);
}

// The core is a fraction of the radius, not a pixel count, and must lie between 0 and 1. With r =
// 16 and core = 0.35, alpha falls from 1 to 0.8 over the first 5.6 pixels and then to 0 at the
// rim.
void softDot(cairo_t* cr, double cx, double cy, double r, double core)
{
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, core, 1, 1, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    // cairo_arc joins itself by a line to a current point if there is one, so the path must be
    // empty here. Painters that draw something first end it with a fill or stroke, which clears
    // the path.
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // cairo_set_source holds its own reference, so ours can go once the dot is filled; keeping it
    // would leak one pattern per call.
    cairo_pattern_destroy(p);
}

// ---- particle descriptions ------------------------------------------------------------------------------------

struct Emitter {
    // An effect sets just what differs from these defaults, but plistOf writes every field. A
    // changed default therefore reaches each effect that does not override it.
    int maxParticles = 50;
    double angle = 90, angleVariance = 360, duration = 0.5;
    double life = 1.0, lifeVar = 0.2;
    // Colours are red, green, blue and alpha from 0 to 1. Start is opaque white and finish is
    // transparent white, so particles fade out unless an effect says otherwise.
    double start[4] = {1, 1, 1, 1}, startVar[4] = {0, 0, 0, 0};
    double finish[4] = {1, 1, 1, 0}, finishVar[4] = {0, 0, 0, 0};
    double startSize = 20, startSizeVar = 5, finishSize = 5, finishSizeVar = 0;
    double posVarX = 0, posVarY = 0;
    double rotStart = 0, rotStartVar = 0, rotEnd = 0, rotEndVar = 0;
    // In the particle plist format, 0 moves particles by speed, gravity and acceleration, while 1
    // turns them around the emitter on a changing radius. The fields of the mode not chosen are
    // written too but have no effect.
    int emitterType = 0;
    double gravityX = 0, gravityY = 0, speed = 100, speedVar = 20;
    double radialAcc = 0, radialAccVar = 0, tangAcc = 0, tangAccVar = 0;
    double maxRadius = 0, maxRadiusVar = 0, minRadius = 0, rotatePerSecond = 0, rotatePerSecondVar = 0;
    std::string texture;
};

// Both helper lambdas append to the same string by reference, so the order of the calls is the
// order of the keys in the plist.
std::string plistOf(const Emitter& e)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n";
    auto real = [&](const char* k, double v) {
        char buf[64];
        // "%g" keeps six significant digits and drops trailing zeros, so 0.05 stays "0.05" and 540
        // becomes "540". Its longest result is far shorter than the buffer.
        std::snprintf(buf, sizeof buf, "%g", v);
        s += std::string("\t<key>") + k + "</key>\n\t<real>" + buf + "</real>\n";
    };
    auto integer = [&](const char* k, int v) {
        s += std::string("\t<key>") + k + "</key>\n\t<integer>" + std::to_string(v) + "</integer>\n";
    };
    // Keys in alphabetical order, as particle editors write them.
    real("angle", e.angle);
    real("angleVariance", e.angleVariance);
    // The blend factors are constants here rather than Emitter fields, so every effect shares
    // them.
    integer("blendFuncDestination", 1);
    integer("blendFuncSource", 770);
    real("duration", e.duration);
    integer("emitterType", e.emitterType);
    // The names follow the index order of the colour arrays. Swapping two of them would write one
    // channel's value under another's key.
    static const char* ch[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i)
        real((std::string("finishColor") + ch[i]).c_str(), e.finish[i]);
    for (int i = 0; i < 4; ++i)
        real((std::string("finishColorVariance") + ch[i]).c_str(), e.finishVar[i]);
    real("finishParticleSize", e.finishSize);
    real("finishParticleSizeVariance", e.finishSizeVar);
    real("gravityx", e.gravityX);
    real("gravityy", e.gravityY);
    real("maxParticles", e.maxParticles);
    real("maxRadius", e.maxRadius);
    real("maxRadiusVariance", e.maxRadiusVar);
    real("minRadius", e.minRadius);
    real("particleLifespan", e.life);
    real("particleLifespanVariance", e.lifeVar);
    // Capitals sort before small letters, which is why the Variance key comes ahead of the plain
    // one here and for the source position.
    real("radialAccelVariance", e.radialAccVar);
    real("radialAcceleration", e.radialAcc);
    real("rotatePerSecond", e.rotatePerSecond);
    real("rotatePerSecondVariance", e.rotatePerSecondVar);
    real("rotationEnd", e.rotEnd);
    real("rotationEndVariance", e.rotEndVar);
    real("rotationStart", e.rotStart);
    real("rotationStartVariance", e.rotStartVar);
    real("sourcePositionVariancex", e.posVarX);
    real("sourcePositionVariancey", e.posVarY);
    // The source position is zero for every effect; just the variance spreads the points where
    // particles appear.
    real("sourcePositionx", 0);
    real("sourcePositiony", 0);
    real("speed", e.speed);
    real("speedVariance", e.speedVar);
    for (int i = 0; i < 4; ++i)
        real((std::string("startColor") + ch[i]).c_str(), e.start[i]);
    for (int i = 0; i < 4; ++i)
        real((std::string("startColorVariance") + ch[i]).c_str(), e.startVar[i]);
    real("startParticleSize", e.startSize);
    real("startParticleSizeVariance", e.startSizeVar);
    real("tangentialAccelVariance", e.tangAccVar);
    real("tangentialAcceleration", e.tangAcc);
    // The name goes into the XML as it is, without escaping, so it must not contain characters
    // such as & or <.
    s += "\t<key>textureFileName</key>\n\t<string>" + e.texture + "</string>\n";
    s += "</dict>\n</plist>\n";
    return s;
}

// The target must have room for four values, as the colour arrays of Emitter do.
void setColor4(double* dst, double r, double g, double b, double a)
{
    dst[0] = r;
    dst[1] = g;
    dst[2] = b;
    dst[3] = a;
}

} // namespace

void addParticleDescriptions(std::vector<TextFile>& out)
{
    {   // A bubble popping: droplets fly out and fade.
        Emitter e;
        e.maxParticles = 24;
        // With a life of 0.5 give or take 0.15, the last droplet is gone about 0.05 + 0.65 = 0.7
        // seconds after the start.
        e.duration = 0.05;
        e.life = 0.5;
        e.lifeVar = 0.15;
        e.speed = 140;
        e.speedVar = 50;
        e.gravityY = -160;
        e.startSize = 20;
        e.startSizeVar = 8;
        e.finishSize = 6;
        setColor4(e.start, 0.85, 0.95, 1, 1);
        setColor4(e.startVar, 0.1, 0.05, 0, 0);
        setColor4(e.finish, 0.6, 0.85, 1, 0);
        e.posVarX = e.posVarY = 8;
        e.texture = "bubble_burst.png";
        out.push_back({"ParticleEffects/bubble_burst.plist", plistOf(e)});
    }
    {   // Golden star burst over the won level.
        Emitter e;
        e.maxParticles = 70;
        e.duration = 0.5;
        e.life = 1.0;
        e.lifeVar = 0.3;
        e.speed = 260;
        e.speedVar = 90;
        e.gravityY = -320;
        e.startSize = 34;
        e.startSizeVar = 12;
        e.finishSize = 10;
        // Particles start at any angle from -180 to 180 and end between 180 and 540, so the stars
        // neither line up nor spin in step.
        e.rotStartVar = 180;
        e.rotEnd = 360;
        e.rotEndVar = 180;
        setColor4(e.start, 1, 0.86, 0.3, 1);
        setColor4(e.startVar, 0, 0.1, 0.2, 0);
        setColor4(e.finish, 1, 0.55, 0.1, 0);
        e.texture = "stars.png";
        out.push_back({"ParticleEffects/stars.plist", plistOf(e)});
    }
    {   // Ice shards falling from a broken frozen bubble.
        Emitter e;
        e.maxParticles = 36;
        e.duration = 0.5;
        e.life = 1.0;
        e.lifeVar = 0.25;
        e.speed = 170;
        e.speedVar = 60;
        e.gravityY = -520;
        e.startSize = 22;
        e.startSizeVar = 8;
        e.finishSize = 8;
        e.rotStartVar = 180;
        e.rotEnd = 540;
        e.rotEndVar = 180;
        setColor4(e.start, 0.8, 0.95, 1, 1);
        setColor4(e.finish, 0.55, 0.8, 1, 0);
        e.posVarX = e.posVarY = 10;
        e.texture = "ice_break.png";
        out.push_back({"ParticleEffects/ice_break.plist", plistOf(e)});
    }
    {   // Sparkles whirling into the centre.
        Emitter e;
        // This effect runs on radius instead of speed: particles start 130 to 190 from the centre
        // and close in to 0 while turning about 240 degrees per second.
        e.emitterType = 1;
        e.maxParticles = 80;
        e.duration = 0.5;
        e.life = 1.0;
        e.lifeVar = 0.2;
        e.maxRadius = 160;
        e.maxRadiusVar = 30;
        e.minRadius = 0;
        e.rotatePerSecond = 240;
        e.rotatePerSecondVar = 40;
        e.startSize = 24;
        e.startSizeVar = 8;
        e.finishSize = 6;
        setColor4(e.start, 0.9, 0.8, 1, 1);
        setColor4(e.startVar, 0.1, 0.2, 0, 0);
        setColor4(e.finish, 1, 1, 1, 0);
        e.texture = "enter_game.png";
        out.push_back({"ParticleEffects/enter_game.plist", plistOf(e)});
    }
    {   // The bomb: a ring of fire rushing out, all at one speed so it stays a ring.
        Emitter e;
        e.maxParticles = 260;
        e.duration = 0.1;
        e.life = 0.8;
        e.lifeVar = 0.15;
        e.speed = 190;
        // Speeds run from 184 to 196, so after half a second the particles lie only about 6 apart
        // in distance, before the accelerations act. A larger variance would smear the ring into a
        // disc.
        e.speedVar = 6;
        e.startSize = 44;
        e.startSizeVar = 10;
        e.finishSize = 12;
        e.finishSizeVar = 4;
        // The negative radial value slows the ring as it spreads, and the tangential one gives it
        // a slight swirl.
        e.radialAcc = -60;
        e.tangAcc = 20;
        setColor4(e.start, 1, 0.62, 0.16, 1);
        setColor4(e.startVar, 0, 0.15, 0.1, 0);
        setColor4(e.finish, 0.9, 0.15, 0.05, 0);
        e.texture = "fire.png";
        out.push_back({"ParticleEffects/ExplodingRing.plist", plistOf(e)});
    }
    {   // Meteor trail: short-lived glowing specks left behind as the emitter moves.
        Emitter e;
        e.maxParticles = 140;
        e.duration = 2.5;
        e.life = 0.7;
        e.lifeVar = 0.2;
        e.speed = 18;
        e.speedVar = 10;
        e.startSize = 26;
        e.startSizeVar = 8;
        e.finishSize = 2;
        e.posVarX = e.posVarY = 3;
        setColor4(e.start, 1, 0.95, 0.7, 1);
        setColor4(e.startVar, 0, 0.05, 0.2, 0);
        setColor4(e.finish, 0.4, 0.55, 1, 0);
        e.texture = "starline.png";
        out.push_back({"ParticleEffects/starline.plist", plistOf(e)});
    }
    {   // Green gas rising from a poisoned bubble.
        Emitter e;
        e.maxParticles = 30;
        e.duration = 2.0;
        e.life = 1.4;
        e.lifeVar = 0.4;
        // Around the default angle of 90 this leaves a cone from 55 to 125 degrees, so the gas
        // drifts upwards instead of in all directions.
        e.angleVariance = 35;
        e.speed = 24;
        e.speedVar = 10;
        e.gravityY = 25;
        e.startSize = 26;
        e.startSizeVar = 8;
        // The puffs grow from about 26 to 56 while their alpha falls to 0, which makes them thin
        // out.
        e.finishSize = 56;
        e.finishSizeVar = 10;
        e.posVarX = 14;
        e.posVarY = 8;
        e.rotStartVar = 180;
        e.rotEnd = 90;
        e.rotEndVar = 60;
        setColor4(e.start, 0.45, 0.85, 0.2, 0.55);
        setColor4(e.startVar, 0.1, 0.1, 0.1, 0.1);
        setColor4(e.finish, 0.55, 0.3, 0.7, 0);
        e.texture = "poisongas.png";
        out.push_back({"ParticleEffects/poisongas.plist", plistOf(e)});
    }
}

void addFiles(std::vector<FileArt>& out)
{
    // The path is stored twice, once for the file and once as the name of the picture inside it.
    // Painters run after this function has returned, so their lambdas must capture values, not
    // references to locals.
    auto add = [&](const std::string& path, int w, int h, Painter p) { out.push_back({path, {path, w, h, std::move(p)}}); };
    // Digit sets: gold for coins and floating points, white for the won level's score.
    for (int d = 0; d <= 10; ++d) {
        // The eleventh round, d = 10, is the decimal point; its files end in "p", giving gp.png
        // and wp.png.
        std::string ch = d < 10 ? std::to_string(d) : ".";
        std::string suffix = d < 10 ? std::to_string(d) : "p";
        add("source/g" + suffix + ".png", 28, 38, [ch](cairo_t* cr, int w, int h) {
            digitGlyph(cr, w, h, ch, 34, 0xfffbd0, 0xffb21f, 0x7a3000);
        });
        add("source/w" + suffix + ".png", 34, 44, [ch](cairo_t* cr, int w, int h) {
            digitGlyph(cr, w, h, ch, 40, 0xffffff, 0xd8ecff, 0x1a4a88);
        });
    }
    // Character map for the combo number: 50 x 58 cells from '-' on.
    add("fonts/digital.png", 13 * 50, 58, [](cairo_t* cr, int, int h) {
        // These are 13 consecutive character codes, so a cell's index is the code minus that of
        // '-': '0' is 48 - 45 = 3 and starts at x = 150. Each round shifts the origin one cell
        // right, so the order must stay and the count must match the picture's width.
        const std::string chars = "-./0123456789";
        for (std::size_t i = 0; i < chars.size(); ++i)
            digitGlyph(cr, 50, h, std::string(1, chars[i]), 52, 0xfff0f8, 0xff5fa0, 0x7a0a3a),
                cairo_translate(cr, 50, 0);
    });
    add("blocks.png", 32, 32, [](cairo_t* cr, int w, int h) {
        roundRect(cr, 1, 1, w - 2, h - 2, 6);
        fillVertical(cr, hex(0xffffff), hex(0xdde6f0), 0, h);
        outline(cr, hex(0x8a9ab0), 2);
    });
    // Shown at the start of a level when the player owns props.
    add("1.png", 340, 130, [](cairo_t* cr, int w, int h) {
        panel(cr, 4, 4, w - 8, h - 8, hex(0x52c41a), 24);
        paintNamed(cr, "YSheep0003.png", 62, h / 2.0, 1.0);
        TextStyle st;
        st.size = 26;
        st.top = hex(0xfff6d0);
        st.bottom = hex(0xffb21f);
        st.stroke = hex(0x7a3000);
        st.strokeWidth = 3;
        drawText(cr, "Props ready!", 215, h / 2.0 - 16, st, w - 140);
        drawParagraph(cr, "Your props boost this level's points.", 112, h / 2.0 + 4, w - 130, 15, hex(0x4a3226),
                      false, true);
    });
    // Particle textures: mostly white so the emitters' colours tint them.
    add("ParticleEffects/bubble.png", 64, 64, [](cairo_t* cr, int, int) { drawShell(cr, 32, 32, 30, 1.0); });
    // The ring reaches 12 + 1.75 = 13.75 from the centre, which leaves a clear margin in the 32
    // pixel picture. The soft dot up and left of the centre acts as its highlight.
    add("ParticleEffects/bubble_burst.png", 32, 32, [](cairo_t* cr, int, int) {
        ellipse(cr, 16, 16, 12, 12);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
        softDot(cr, 12, 12, 5, 0.3);
    });
    add("ParticleEffects/stars.png", 32, 32, [](cairo_t* cr, int, int) {
        star(cr, 16, 17, 15, 7, 5, 0);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_fill(cr);
        softDot(cr, 16, 16, 8, 0.4);
    });
    add("ParticleEffects/ice_break.png", 32, 32, [](cairo_t* cr, int, int) {
        cairo_move_to(cr, 16, 2);
        cairo_line_to(cr, 25, 14);
        cairo_line_to(cr, 19, 30);
        cairo_line_to(cr, 8, 18);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // The crack line reuses the 1.5 line width set for the rim. It is pale blue rather than
        // white so that it still shows after tinting.
        cairo_move_to(cr, 16, 4);
        cairo_line_to(cr, 14, 20);
        cairo_set_source_rgba(cr, 0.7, 0.85, 1, 0.9);
        cairo_stroke(cr);
    });
    add("ParticleEffects/enter_game.png", 32, 32, [](cairo_t* cr, int, int) {
        softDot(cr, 16, 16, 14, 0.2);
        sparkle(cr, 16, 16, 15, 1.0);
    });
    add("ParticleEffects/fire.png", 32, 32, [](cairo_t* cr, int, int) { softDot(cr, 16, 16, 16, 0.35); });
    add("ParticleEffects/starline.png", 32, 32, [](cairo_t* cr, int, int) {
        softDot(cr, 16, 16, 16, 0.15);
        sparkle(cr, 16, 16, 12, 0.9);
    });
    add("ParticleEffects/poisongas.png", 64, 64, [](cairo_t* cr, int, int) {
        for (int i = 0; i < 5; ++i) {
            // Five puffs sit 72 degrees apart on a circle of radius 10, each 20 in radius, so they
            // reach 30 of the 32 available. At the centre each adds an alpha of 0.275, and the
            // five layers build up to about 0.8.
            double a = i * 2 * M_PI / 5;
            cairo_pattern_t* p = cairo_pattern_create_radial(32 + std::cos(a) * 10, 32 + std::sin(a) * 10, 0,
                                                             32 + std::cos(a) * 10, 32 + std::sin(a) * 10, 20);
            cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.55);
            cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
            cairo_arc(cr, 32 + std::cos(a) * 10, 32 + std::sin(a) * 10, 20, 0, 2 * M_PI);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
        }
    });
}

} // namespace art
