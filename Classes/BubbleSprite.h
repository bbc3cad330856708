#pragma once

#include "ParticleManager.h"

#include "engine/Node.h"
#include "engine/RefPtr.h"

#include <vector>

namespace engine {
class ParticleSystem;
class Sprite;
}

// The picture of one bubble: its main image (an animal or a lone special bubble), an overlay drawn over it (the
// shell, a cobweb, a frozen coat...) and the short animations the bubble rules play on top of both.
class BubbleSprite : public engine::Node {
public:
    // From a cell's flag list: first value the main image, second the overlay.
    static BubbleSprite* create(const std::vector<int>& flags);
    // From a single colour: the shooter's animal without its shell.
    static BubbleSprite* create(int colour);

    bool init() override;

    int getSpriteFlag() const { return m_dSpriteFlag; }
    int getBufFlag() const { return m_dBufFlag; }

    // face: 0 Angry, 1 Smile, 2 Sorrow, 3 Wink. Mode 0 loops forever; any other mode plays once, waits `delay`
    // seconds and removes the animation.
    void playElfAnimation(int face, int mode, float delay);
    void playElfBoom(int mode, float delay);
    void playBuffAnimation(int mode, float delay);
    // The spider walks from the bubble's centre to `target` (in the bubble's parent's space) in 0.3 s.
    void playSpiderAnimal(const engine::Vec2& target);
    void removeAnimalAciton();
    // At most one particle effect per sprite; later calls do nothing.
    void playParticle(ParticleType type);
    void removeBuf();
    void addFreeze();
    void addRupture();
    void elfAnimateFinishedCallBack(engine::Node* node);

    // Frame name of a flag value's image, or null for values without one (the ceiling marker).
    static const char* imageForFlag(int value);

    engine::Sprite* getBubbleImage() const { return m_pBubble; }
    engine::Sprite* getBufImage() const { return m_pBuf; }
    engine::Sprite* getAnimal() const { return m_pAnimal.get(); }
    engine::ParticleSystem* getParticle() const { return m_pParticle.get(); }

    int m_dSpriteFlag;
    int m_dBufFlag;

protected:
    BubbleSprite();
    ~BubbleSprite() override;

private:
    bool initWithFlags(const std::vector<int>& flags);
    bool initWithColour(int colour);
    void replaceBuf(int value, const char* frame);
    // Builds the frame list and runs it on a new child with tag 1 (forever for mode 0).
    engine::Sprite* runFrames(const std::vector<std::string>& frameNames, int mode, float delay);

    engine::RefPtr<engine::ParticleSystem> m_pParticle; // kept: the effect may remove itself when done
    engine::Sprite* m_pBubble;
    engine::Sprite* m_pBuf;
    engine::RefPtr<engine::Sprite> m_pAnimal; // kept: tag-1 removal may take it away first
    // The value of a lone poison, bomb or swirl (its picture is the overlay, but it has no overlay value), -1
    // otherwise: an armed bomb swaps its picture for its buff animation.
    int m_dLoneFlag;
};
