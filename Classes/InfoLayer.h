#pragma once

#include "engine/Layer.h"
#include "engine/ScrollView.h"

// The information page: one tall picture of text in a vertically scrolling view over the screen below a band
// along its top. The title screen puts it on top of itself and adds the close button to that band, where the
// text never scrolls under it.
class InfoLayer : public engine::Layer, public engine::ScrollViewDelegate {
public:
    // Height of the band kept clear of the text, and where the close button sits in it.
    static constexpr float kTopBand = 100.0f;
    static const engine::Vec2 kCloseButton;

    static InfoLayer* create();

    bool init() override;

    // The page only scrolls; nothing follows a move.
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;

protected:
    InfoLayer() = default;
    ~InfoLayer() override;
};
