/*
 * Spells out what the built package has to contain: the sheet plists, the frame names inside the
 * sheets and the loose files beside them. Numbered runs come from printf patterns, families of
 * names from nested loops, and the rest is written out. The frame and file lists are built anew on
 * each call and belong to the caller, while the plist list is built once and shared by reference.
 * The listed paths are relative to the folder that packageDir returns, so a test joins the two.
 * Nothing here opens the package; finding and comparing is left to the tests.
 */
#include "PackageNames.h"

#include <cstdio>
#include <cstdlib>

namespace pkgtest {

namespace {

// Appends count names, numbered from 1: "Bomb%04d.png" with 2 adds Bomb0001.png and Bomb0002.png.
// The pattern must hold exactly one int conversion, as it goes straight to snprintf.
void numbered(std::vector<std::string>& out, const char* fmt, int count)
{
    // A name of more than 95 characters would be cut short, not overflow. The longest animal
    // names, such as Crocodile/Sorrow/Sorrow0001.png, take 31.
    char buf[96];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(buf, sizeof buf, fmt, i);
        out.push_back(buf);
    }
}

} // namespace

const std::vector<std::string>& sheetPlists()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<std::string> plists = {
        "source/logo.plist",         "source/Start_Source.plist",   "game/game.plist",
        "animal/SpriteAnimation.plist", "animal/Buff_Source.plist", "source/Level_Source.plist",
        "source/Store_Source.plist"};
    return plists;
}

// Names are kept as the sheets' keys, without saying which sheet holds them. Some contain slashes,
// as Bird/Angry/Angry0001.png does; the slash is part of the key.
std::vector<std::string> expectedFrames()
{
    std::vector<std::string> f;
    numbered(f, "logo_%04d.png", 10);
    // Title screen.
    f.insert(f.end(), {"BackGround.png", "Dolphin_Start.png", "Rabbit_Start.png", "Pig_Start.png", "Name_Start.png",
                       "Name_Mark.png", "Start.png", "Started.png", "Voice.png", "Voiced.png", "Music.png",
                       "Musiced.png", "Logo.png", "Logoed.png", "MoreGame.png", "MoreGamed.png", "Close.png",
                       "Closed.png", "LogoLayer.png"});
    numbered(f, "Bird_Start_%04d.png", 8);
    // Level scene.
    f.insert(f.end(), {"gamebg.png", "upper_cloud.png", "meadow.png", "bottom_bracket.png", "emit_sprite.png",
                       "high_line.png", "pause_normal.png", "pause_select.png", "ready.png", "go.png", "combo.png",
                       "good.png", "great.png", "perfect.png", "gold.png"});
    f.insert(f.end(), {"xiaoniao.png", "haitun.png", "yazi.png", "eyu.png", "tuzi.png", "xiaozhu.png",
                       "poison_ball.png", "bomb.png", "swirl.png", "bubble.png", "buff_frozen_thorn.png",
                       "buff_cob_web.png", "buff_frozen_ball.png", "buff_frozen_rupture.png"});
    f.insert(f.end(), {"bar_bg.png", "bar.png", "star_bg.png", "integration_star.png"});
    f.insert(f.end(), {"pause_bg.png", "victory_bg.png", "rescue_failure_bg.png", "rescue_failure_word.png",
                       "return_room_normal.png", "return_room_select.png", "return_room_gray.png",
                       "agame_normal.png", "again_select.png", "again_gray.png", "dlg_pause_normal.png",
                       "dlg_pause_select.png", "next_level_normal.png", "next_level_select.png", "star_left.png",
                       "star_center.png", "star_right.png"});
    // The level editor.
    for (const char* tool : {"editor_undo", "editor_redo", "editor_test", "editor_robot", "editor_save"})
        for (const char* state : {".png", "_select.png", "_gray.png"}) f.push_back(std::string(tool) + state);
    f.insert(f.end(), {"editor_panel.png", "editor_minus.png", "editor_minus_select.png", "editor_plus.png",
                       "editor_plus_select.png", "editor_mincol.png", "editor_maxcol.png", "editor_slot.png",
                       "editor_slot_select.png", "editor_eraser.png", "editor_cell.png", "editor_mark.png",
                       "editor_scroll.png", "editor_card.png"});
    // Animal animations.
    for (const char* animal : {"Bird", "Dolphin", "Duck", "Crocodile", "Rabbit", "Pig"})
        for (const char* face : {"Angry", "Smile", "Sorrow", "Wink"}) {
            // The face appears twice, as folder and as file name. Bird and Angry give the pattern
            // Bird/Angry/Angry%04d.png, and the six animals with four faces of six frames make 144
            // names.
            std::string fmt = std::string(animal) + "/" + face + "/" + face + "%04d.png";
            numbered(f, fmt.c_str(), 6);
        }
    numbered(f, "Special/Boom%04d.png", 6);
    numbered(f, "Spider/Spider%04d.png", 5);
    // Buff animations, with the frame counts the bubble sprite plays.
    numbered(f, "YSheep%04d.png", 9);
    // These counts must follow the animations: a number too low here leaves the last frames
    // unchecked, and one too high asks for a frame that nobody plays.
    numbered(f, "Poison%04d.png", 8);
    numbered(f, "Bomb%04d.png", 2);
    numbered(f, "Cobweb%04d.png", 8);
    numbered(f, "WSheep%04d.png", 9);
    numbered(f, "Swirl%04d.png", 20);
    // Story and level selection.
    f.insert(f.end(), {"Level_BackGround.png", "Celestial_Body.png", "Cloud.png", "Quick_Buy.png", "Quick_Buyed.png",
                       "Coin.png", "Shop.png", "Shoped.png", "Back.png", "Backed.png", "UnLock.png", "Lock.png",
                       "Star_Small.png", "Slash.png", "Point.png", "Pointed.png", "Story_Lock.png", "MsgBox.png",
                       "Confirm.png", "Confirmed.png", "Cancel.png", "Canceled.png"});
    // The digits carry no leading zeros. The helper counts from 1, so 0.png is added by hand.
    numbered(f, "%d.png", 9);
    f.push_back("0.png");
    // Three pictures for each of the six stories, such as Forest_Title.png, Forest_Open.png and
    // Forest_Lock.png.
    for (const char* story : {"Forest", "Desert", "Icemount", "Swamp", "Ocean", "Volcano"})
        for (const char* kind : {"_Title.png", "_Open.png", "_Lock.png"})
            f.push_back(std::string(story) + kind);
    // Store (the catalogue pictures are checked from the catalogues themselves).
    f.insert(f.end(), {"Store_BackGround.png", "Coin_BackGround.png", "CoinBtn.png", "StoreBtn.png", "NoCoin.png",
                       "No.png", "Noed.png", "Yes.png", "Yesed.png"});
    return f;
}

// Unlike the frames, these are files of their own in the package. The 1.png here is such a file
// and not the sheet frame of the same name.
std::vector<std::string> expectedFiles()
{
    std::vector<std::string> f = {"blocks.png", "1.png", "fonts/digital.png", "source/gp.png", "source/wp.png"};
    // Two sets of digit pictures, source/g0.png to g9.png and source/w0.png to w9.png. The gp.png
    // and wp.png above complete them with the point.
    for (int d = 0; d <= 9; ++d) {
        f.push_back("source/g" + std::to_string(d) + ".png");
        f.push_back("source/w" + std::to_string(d) + ".png");
    }
    // A particle plist and its picture usually share a name and are both listed, since either can
    // go missing alone. ExplodingRing.plist has no picture of its own name here, and bubble.png
    // and fire.png have no plist of theirs.
    f.insert(f.end(), {"ParticleEffects/bubble.png",       "ParticleEffects/bubble_burst.plist",
                       "ParticleEffects/bubble_burst.png", "ParticleEffects/stars.plist",
                       "ParticleEffects/stars.png",        "ParticleEffects/ice_break.plist",
                       "ParticleEffects/ice_break.png",    "ParticleEffects/enter_game.plist",
                       "ParticleEffects/enter_game.png",   "ParticleEffects/ExplodingRing.plist",
                       "ParticleEffects/fire.png",         "ParticleEffects/starline.plist",
                       "ParticleEffects/starline.png",     "ParticleEffects/poisongas.plist",
                       "ParticleEffects/poisongas.png",    "music/Game_Back.ogg",
                       "music/Music_Back.mp3",             "data/GameProps.xml",
                       "data/Coin.xml"});
    // The same 21 effects as in the sound effects test, which keeps its own list; a new effect
    // belongs in both.
    for (const char* effect : {"shoot", "bounce", "land", "pop1", "pop2", "pop3", "pop4", "pop5", "pop6", "drop",
                               "coin", "star", "bomb", "ice", "poison", "bite", "swirl", "victory", "failure",
                               "button", "purchase"})
        f.push_back(std::string("sound/") + effect + ".wav");
    return f;
}

std::string packageDir()
{
    // The test runner names the package in the environment; the build's own package is the fallback.
    const char* dir = std::getenv("CRITTERPOP_PACKAGE");
    // A variable that is set but empty counts as not set. No slash is added at the end, so callers
    // join paths themselves.
    return dir && *dir ? dir : PACKAGE_DIR_FALLBACK;
}

} // namespace pkgtest
