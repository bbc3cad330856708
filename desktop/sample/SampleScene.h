#pragma once

#include "engine/Layer.h"
#include "engine/ScrollView.h"

#include <cstdint>
#include <string>

namespace engine {
class LabelTTF;
class Scene;
class Texture2D;
} // namespace engine

namespace sample {

/// Where the sample's "Hello" button sits, in design points (the end-to-end test clicks it).
constexpr float kHelloButtonX = 150.f;
constexpr float kHelloButtonY = 90.f;

/// The sample page: transformed sprites, both label kinds, a menu, a progress bar, a clipped scroll view, a
/// particle system, and a fade to the next page. Every picture is made in memory.
class SampleLayer : public engine::Layer, public engine::ScrollViewDelegate {
public:
    /// A scene holding page `page` of the sample.
    static engine::Scene* scene(int page);
    static SampleLayer* create(int page);
    bool initWithPage(int page);

    void onEnterTransitionDidFinish() override;
    void onKeyBack() override;
    void scrollViewDidScroll(engine::ScrollView* view) override;

    /// The page on screen (1 until the first fade), and how often "Hello" was pressed.
    static int currentPage();
    static int helloCount();

private:
    void addSprites();
    void addLabels();
    void addMenu();
    void addProgressBar();
    void addScrollView();
    void addParticles();

    int m_page = 1;
    engine::LabelTTF* m_status = nullptr;
};

/// Pictures the sample draws, made once and kept by the texture objects' owners.
engine::Texture2D* makeDiscTexture(const std::string& key, int diameter, std::uint8_t r, std::uint8_t g, std::uint8_t b);
engine::Texture2D* makeBoxTexture(const std::string& key, int width, int height, std::uint8_t r, std::uint8_t g,
                                  std::uint8_t b);
/// A character map of seven-segment digits, 20 x 32 cells from '0' to '9'.
engine::Texture2D* makeDigitMapTexture();

} // namespace sample
