#include "GameSound.h"

#include "GameGlobals.h"

#include "engine/AudioEngine.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Ref.h"

#include <algorithm>

namespace {

constexpr unsigned kMaxEffects = 4;
constexpr int kPopSteps = 6;

// What played in this frame, so a burst of the same effect in one frame sounds once.
std::vector<std::string> s_playedThisFrame;

// Made with the first effect of a frame and handed to the frame's autorelease pool, which the end of the frame
// drains: then it forgets what played. (A frame count would take a new director's first frames for an old
// one's.)
class FrameMemory : public engine::Ref {
public:
    ~FrameMemory() override
    {
        s_playedThisFrame.clear();
        s_current = nullptr;
    }
    static FrameMemory* s_current;
};

FrameMemory* FrameMemory::s_current = nullptr;

std::string fileOf(const std::string& name) { return "sound/" + name + ".wav"; }

} // namespace

const std::vector<std::string>& GameSound::effectNames()
{
    static const std::vector<std::string> names = {
        "shoot", "bounce", "land", "pop1", "pop2",   "pop3", "pop4",  "pop5",    "pop6",    "drop",  "coin",
        "star",  "bomb",   "ice",  "poison", "bite", "swirl", "victory", "failure", "button", "purchase"};
    return names;
}

void GameSound::setUp()
{
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    audio->setMaxEffects(kMaxEffects);
    // Loaded between the first frames rather than before them: the window shows sooner.
    for (const std::string& name : effectNames()) audio->preloadEffectSoon(fileOf(name));
    engine::MenuItem::setActivationListener([](engine::MenuItem&) { playEffect("button"); });
}

void GameSound::playEffect(const char* name)
{
    if (!g_bAllowedVoice || !name) return;
    if (!FrameMemory::s_current) {
        FrameMemory::s_current = new FrameMemory();
        FrameMemory::s_current->autorelease();
    }
    if (std::find(s_playedThisFrame.begin(), s_playedThisFrame.end(), name) != s_playedThisFrame.end()) return;
    s_playedThisFrame.emplace_back(name);
    engine::log("effect %s", name);
    engine::AudioEngine::getInstance()->playEffect(fileOf(name));
}

void GameSound::playPop(int combo)
{
    const int step = std::clamp(combo, 1, kPopSteps);
    playEffect(("pop" + std::to_string(step)).c_str());
}
