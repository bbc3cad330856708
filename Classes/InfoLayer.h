#pragma once

#include "engine/Layer.h"
#include "engine/ScrollView.h"

// The information page: one tall picture of text in a vertically scrolling view over the whole screen. The
// title screen puts it on top of itself and adds the close button.
class InfoLayer : public engine::Layer, public engine::ScrollViewDelegate {
public:
    static InfoLayer* create();

    bool init() override;

    // The page only scrolls; nothing follows a move.
    void scrollViewDidScroll(engine::ScrollView* view) override;
    void scrollViewDidZoom(engine::ScrollView* view) override;

protected:
    InfoLayer() = default;
    ~InfoLayer() override;
};
