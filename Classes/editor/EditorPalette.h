#pragma once

#include "LevelModel.h"

#include "engine/Node.h"

#include <functional>
#include <vector>

namespace engine {
class MenuItemSprite;
}

// The editor's brushes on two rows of tiles: the six animals in their bubbles, the six in frozen balls, bomb,
// poison, swirl, cobweb and the eraser. A tap chooses a brush; the chosen tile glows.
class EditorPalette : public engine::Node {
public:
    // Called with the brush's index when a tile is tapped.
    using ChooseCallback = std::function<void(int index)>;

    static EditorPalette* create(const ChooseCallback& onChoose);

    // The brushes in palette order, and the flags each paints (the eraser's are empty).
    static int brushCount();
    static const levelc::Flags& brushFlags(int index);
    static int eraserIndex();

    // Marks `index` as the chosen brush (without calling back).
    void choose(int index);
    int getChosen() const { return m_dChosen; }
    // The centre of a brush's tile in world points (for scripted taps and tests).
    engine::Vec2 tileCentre(int index) const;

protected:
    EditorPalette() = default;
    bool initWithCallback(const ChooseCallback& onChoose);

private:
    ChooseCallback m_onChoose;
    std::vector<engine::MenuItemSprite*> m_vecTiles;
    int m_dChosen = -1;
};
