#pragma once

// Everything the generator draws, grouped by where it is used. Each add* function appends frame definitions;
// the sheet list in Art.cpp decides which texture they go to.

#include "Packer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace art {

/// The animals in their board order: bird, dolphin, duck, crocodile, rabbit, pig.
enum Animal { Bird, Dolphin, Duck, Crocodile, Rabbit, Pig, AnimalCount };
/// Faces in the game's order; Neutral is the still picture inside a board bubble.
enum Face { Angry = 0, Smile = 1, Sorrow = 2, Wink = 3, Neutral = 4 };

const char* animalFolder(Animal a);
const char* animalBubbleName(Animal a);
Rgb animalColor(Animal a);

/// Draws an animal's head centred on (cx, cy) at `scale` (1 = fits a 55 point bubble), in a face and frame 0-5.
void drawAnimal(cairo_t* cr, Animal a, double cx, double cy, double scale, Face face, int frame);
/// A full character for the title screen: head, body, limbs; `pose` 0-7 drives wing beats and waves.
void drawCharacter(cairo_t* cr, Animal a, double cx, double cy, double scale, int pose);
/// The glossy bubble shell, radius r at (cx, cy).
void drawShell(cairo_t* cr, double cx, double cy, double r, double alpha = 1.0);

struct Catalog {
    struct Prop {
        std::string background, price;
    };
    struct Pack {
        std::string background, description, price;
    };
    std::vector<Prop> props;
    std::vector<Pack> packs;
};
/// Reads data/GameProps.xml and data/Coin.xml from `dataDir`. Throws on a broken file.
Catalog readCatalog(const std::string& dataDir);

/// The icons of the level dialogs' round buttons: white with a dark outline, centred on (cx, cy), about 2s wide.
enum class DialogIcon { Home, Retry, Play, Next };
void dialogIcon(cairo_t* cr, DialogIcon ic, double cx, double cy, double s);
/// 100 x 110: a round button with an icon (`paintIcon` at its centre and size) and its word on a banner
/// underneath, as the level's dialogs have them. State 0 normal, 1 pressed, 2 grey.
void captionButton(cairo_t* cr, const std::function<void(double cx, double cy, double s)>& paintIcon, const char* word,
                   std::uint32_t color, int state);

void addAnimalFrames(std::vector<FrameDef>& out);   // mood animations
void addBlastFrames(std::vector<FrameDef>& out);    // blast and walking spider
void addBubbleFrames(std::vector<FrameDef>& out);   // board bubbles, shell, special bubbles and overlays
void addBuffFrames(std::vector<FrameDef>& out);     // buff animations
void addGameFrames(std::vector<FrameDef>& out);     // level scene, score bar, dialogs
void addEditorFrames(std::vector<FrameDef>& out);   // the level editor's tools, over the level scene's art
void addTitleFrames(std::vector<FrameDef>& out);    // title screen and information page
void addLevelFrames(std::vector<FrameDef>& out);    // story and level selection
void addStoreFrames(std::vector<FrameDef>& out, const Catalog& cat);
void addLogoFrames(std::vector<FrameDef>& out);

/// A separate picture file of the package.
struct FileArt {
    std::string path;
    FrameDef def;
};
void addFiles(std::vector<FileArt>& out);
/// Particle description files: package path and plist text.
struct TextFile {
    std::string path, text;
};
void addParticleDescriptions(std::vector<TextFile>& out);

/// One sheet of the package.
struct SheetDef {
    std::string plist;            // package path of the plist
    std::string texture;          // package path of the texture
    std::string textureFileName;  // the name written into the plist's metadata
    std::vector<FrameDef> frames;
};
std::vector<SheetDef> allSheets(const Catalog& cat);

/// Music: a seamless loop as 16-bit stereo samples at 44100 Hz. `menu` picks the menu tune.
std::vector<std::int16_t> synthLoop(bool menu);
/// One sound effect: 16-bit mono samples at 44100 Hz, saved as "<name>.wav".
struct SoundEffect {
    std::string name;
    std::vector<std::int16_t> samples;
};
/// Every sound effect the game plays, always in the same order and with the same samples.
std::vector<SoundEffect> synthEffects();
/// Writes interleaved 16-bit samples of `channels` channels at 44100 Hz as a WAV file; throws when it cannot.
void writeWav(const std::vector<std::int16_t>& samples, int channels, const std::string& path);

} // namespace art

namespace art {
/// Paints one of the bubble, buff or blast frames (by its frame name) centred on (cx, cy) at `scale`.
/// The app's icon at `size` x `size` pixels.
Image drawIcon(int size);

void paintNamed(cairo_t* cr, const std::string& name, double cx, double cy, double scale);
/// The picture of prop `kind` (the catalogue's order: gift, white sheep, golden sheep, ice, spider), about 60
/// points across, centred on (cx, cy).
void drawPropIcon(cairo_t* cr, int kind, double cx, double cy);
} // namespace art
