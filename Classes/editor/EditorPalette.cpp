/*
 * Builds a menu of tiles from one fixed table of brushes and keeps track of which is chosen. A
 * brush's index is its place in that table and also its place in m_vecTiles, while its slot only
 * decides where the tile is drawn. A tap first moves the highlight through choose(), then tells
 * the owner through the callback; a direct call to choose() moves only the highlight.
 */
#include "EditorPalette.h"

#include "BubbleSprite.h"

#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"

namespace {

constexpr float kTileStep = 58.0f;

struct Brush {
    levelc::Flags flags;
    int slot; // place on the two rows: 0-8 the upper row, 9-17 the lower
};

// Animals and specials on the upper row; the frozen balls under their animals, then the cobweb, and the eraser
// apart at the far end.
const std::vector<Brush>& brushes()
{
    // Index and slot differ: the bomb has index 12 but sits in slot 6, and slot 16 stays empty as
    // the gap before the eraser. The eraser must remain the last entry, because eraserIndex() is
    // the count minus one. The list is static, so the references brushFlags() hands out stay
    // valid.
    static const std::vector<Brush> list = {
        {{levelc::kBird, levelc::kShell}, 0},          {{levelc::kDolphin, levelc::kShell}, 1},
        {{levelc::kDuck, levelc::kShell}, 2},          {{levelc::kCrocodile, levelc::kShell}, 3},
        {{levelc::kRabbit, levelc::kShell}, 4},        {{levelc::kPig, levelc::kShell}, 5},
        {{levelc::kBird, levelc::kFrozenBall}, 9},     {{levelc::kDolphin, levelc::kFrozenBall}, 10},
        {{levelc::kDuck, levelc::kFrozenBall}, 11},    {{levelc::kCrocodile, levelc::kFrozenBall}, 12},
        {{levelc::kRabbit, levelc::kFrozenBall}, 13},  {{levelc::kPig, levelc::kFrozenBall}, 14},
        {{levelc::kBomb}, 6},                          {{levelc::kPoison}, 7},
        {{levelc::kSwirl}, 8},                         {{levelc::kCobweb}, 15},
        {{}, 17},
    };
    return list;
}

// Slot 6 gives (348, 58) and slot 15 gives (348, 0), straight below it.
engine::Vec2 slotPosition(int slot) { return engine::Vec2((slot % 9) * kTileStep, slot < 9 ? kTileStep : 0.0f); }

} // namespace

int EditorPalette::brushCount() { return static_cast<int>(brushes().size()); }

// The index is not checked here; it must lie between 0 and brushCount() - 1.
const levelc::Flags& EditorPalette::brushFlags(int index) { return brushes()[static_cast<std::size_t>(index)].flags; }

int EditorPalette::eraserIndex() { return brushCount() - 1; }

EditorPalette* EditorPalette::create(const ChooseCallback& onChoose)
{
    EditorPalette* palette = new EditorPalette();
    return engine::autoreleasedOrNull(palette, palette->initWithCallback(onChoose));
}

bool EditorPalette::initWithCallback(const ChooseCallback& onChoose)
{
    if (!engine::Node::init()) return false;
    m_onChoose = onChoose;
    engine::Menu* menu = engine::Menu::create();
    if (!menu) return false;
    // With the menu at the origin, tile positions are also palette positions, which tileCentre()
    // relies on.
    menu->setPosition(engine::Vec2(0.0f, 0.0f));
    addChild(menu);
    for (int i = 0; i < brushCount(); ++i) {
        engine::MenuItemSprite* tile = engine::MenuItemSprite::create(
            engine::Sprite::createWithSpriteFrameName("editor_slot.png"), nullptr, [this, i](engine::Ref*) {
                // Chosen first, so getChosen() already gives the new brush inside the callback. A
                // tap on the brush already chosen changes no tile but still calls back.
                choose(i);
                if (m_onChoose) m_onChoose(i);
            });
        // Skipping a tile would shift the later ones in m_vecTiles away from their brush indices,
        // so the whole palette fails instead.
        if (!tile) return false;
        tile->setPosition(slotPosition(brushes()[static_cast<std::size_t>(i)].slot));
        const engine::Vec2 middle(tile->getContentSize().width / 2, tile->getContentSize().height / 2);
        engine::Node* picture = nullptr;
        if (i == eraserIndex()) {
            picture = engine::Sprite::createWithSpriteFrameName("editor_eraser.png");
        } else {
            const levelc::Flags& flags = brushFlags(i);
            picture = BubbleSprite::create(std::vector<int>(flags.begin(), flags.end()));
        }
        if (picture) {
            picture->setPosition(middle);
            picture->setScale(0.9f);
            tile->addChild(picture, 1);
        }
        menu->addChild(tile);
        m_vecTiles.push_back(tile);
    }
    // Needs the tiles in place, as it swaps a tile's image. m_dChosen is still -1, so there is no
    // earlier highlight to remove.
    choose(0);
    return true;
}

void EditorPalette::choose(int index)
{
    if (index < 0 || index >= brushCount() || index == m_dChosen) return;
    auto showTile = [this](int tile, const char* frame) {
        if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(frame))
            m_vecTiles[static_cast<std::size_t>(tile)]->setNormalImage(picture);
    };
    if (m_dChosen >= 0) showTile(m_dChosen, "editor_slot.png");
    showTile(index, "editor_slot_select.png");
    m_dChosen = index;
}

engine::Vec2 EditorPalette::tileCentre(int index) const
{
    return convertToWorldSpace(slotPosition(brushes()[static_cast<std::size_t>(index)].slot));
}
