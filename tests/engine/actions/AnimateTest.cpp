// Frame animations on sprites: which picture shows on which frame, loops, restoring, and the shared cache.
#include "ActionTestSupport.h"

#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

#include <cstdint>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Plays frame animations on a sprite and records which picture is visible after each step. The
// fixture cuts one small texture into four frames; picture 0 is the sprite's own and 1 to 3 are
// animated, so a restored picture can be told from a played one. Tests start an action, collect
// indices with play() and compare them with a list written as runs of equal pictures. Frames are
// matched by pointer through shown(), so the pixels do not matter.
class AnimateTest : public actiontest::ActionTest {
protected:
    void SetUp() override
    {
        // 8 by 2 pixels of four bytes each, enough for four frames of 2 by 2 side by side, at x 0,
        // 2, 4 and 6.
        m_texture = Texture2D::createWithPixels("animate-test", 8, 2, std::vector<std::uint8_t>(8 * 2 * 4, 255));
        ASSERT_NE(m_texture.get(), nullptr);
        for (int i = 0; i < 4; ++i)
            m_frames.emplace_back(SpriteFrame::create(m_texture, Rect(2.f * i, 0.f, 2.f, 2.f)));
    }
    void TearDown() override
    {
        // The cache outlives a single test, so it is destroyed here to keep its animations from
        // reaching the next one. The fixture then gives up its own references before the base
        // class clears the actions, the pool and the director.
        AnimationCache::destroyInstance();
        m_frames.clear();
        m_texture = nullptr;
        ActionTest::TearDown();
    }

    /// Frames 1..3 at `delay` seconds each; frame 0 is the sprite's own picture.
    Animation* threeFrames(float delay, unsigned loops = 1, bool restore = false)
    {
        Animation* animation =
            Animation::createWithSpriteFrames({m_frames[1].get(), m_frames[2].get(), m_frames[3].get()}, delay, loops);
        animation->setRestoreOriginalFrame(restore);
        return animation;
    }

    /// Index in m_frames of the picture the sprite shows, or -1.
    int shown(const Sprite& sprite) const
    {
        // Compares identity, not content: a frame with the same rectangle that is not one of the
        // fixture's objects gives -1.
        for (std::size_t i = 0; i < m_frames.size(); ++i)
            if (sprite.getSpriteFrame() == m_frames[i].get())
                return static_cast<int>(i);
        return -1;
    }

    /// The picture shown after each of `steps` steps.
    std::vector<int> play(Sprite& sprite, int steps)
    {
        std::vector<int> pictures;
        for (int i = 0; i < steps; ++i) {
            // Steps first and records afterwards, so entry 0 is the picture after the starting
            // step, which is already the first animated one.
            step();
            pictures.push_back(shown(sprite));
        }
        return pictures;
    }

    RefPtr<Texture2D> m_texture;
    // The order matters: shown() returns positions in this list, and the expected runs are written
    // with them.
    std::vector<RefPtr<SpriteFrame>> m_frames;
};

/// Expands runs: {{1, 6}, {2, 6}} -> six 1s then six 2s.
std::vector<int> runs(std::initializer_list<std::pair<int, int>> parts)
{
    std::vector<int> out;
    for (const auto& [value, count] : parts)
        out.insert(out.end(), static_cast<std::size_t>(count), value);
    return out;
}

} // namespace

TEST_F(AnimateTest, EachPictureShowsForItsDelayAndTheLastStays)
{
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(m_frames[0]);
    run(sprite, Animate::create(threeFrames(0.1f)));
    // 0.1 s is six frames. Steps 1 to 6 cover 0 to 5 elapsed frames and show picture 1; step 7
    // reaches 0.1 s and changes to 2, step 13 to 3.
    EXPECT_EQ(play(*sprite, 20), runs({{1, 6}, {2, 6}, {3, 8}}));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u); // 0.3 s: removed on step 19
}

TEST_F(AnimateTest, LoopsReplayTheFramesWithinOneAction)
{
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(m_frames[0]);
    Animate* animate = Animate::create(threeFrames(0.1f, 2));
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    run(sprite, animate);
    // Step 19 wraps round to picture 1 without a gap. The last run is 7 long because step 37 ends
    // the action and leaves picture 3 in place.
    EXPECT_EQ(play(*sprite, 37), runs({{1, 6}, {2, 6}, {3, 6}, {1, 6}, {2, 6}, {3, 7}}));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, DelayUnitsScaleEachFrame)
{
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(m_frames[0]);
    Animation* animation = Animation::create(
        {AnimationFrame::create(m_frames[1], 2.f), AnimationFrame::create(m_frames[2], 1.f)}, 0.05f);
    run(sprite, Animate::create(animation));
    // Two units of 0.05 s are six frames and one unit is three. The action ends on step 10, which
    // still shows the second picture, hence 4.
    EXPECT_EQ(play(*sprite, 10), runs({{1, 6}, {2, 4}}));
}

TEST_F(AnimateTest, RestoreOriginalFramePutsBackThePictureAtTheEndOrWhenStopped)
{
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(m_frames[0]);
    run(sprite, Animate::create(threeFrames(0.1f, 1, true)));
    // The original picture is back on step 19, the very step on which the action ends, so picture
    // 3 gets six steps and no more.
    EXPECT_EQ(play(*sprite, 19), runs({{1, 6}, {2, 6}, {3, 6}, {0, 1}}));

    run(sprite, Animate::create(threeFrames(0.1f, 1, true)));
    // Seven frames after the starting step are about 0.117 s, inside the second picture, so the
    // stop comes in the middle of a run.
    step(8);
    EXPECT_EQ(shown(*sprite), 2);
    sprite->stopAllActions();
    EXPECT_EQ(shown(*sprite), 0);
}

TEST_F(AnimateTest, RepeatForeverKeepsCycling)
{
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(m_frames[0]);
    run(sprite, RepeatForever::create(Animate::create(threeFrames(0.1f))));
    // The time left at the end of a run goes into the next one: step 19 already shows picture 1,
    // so each picture keeps exactly six steps in every cycle.
    EXPECT_EQ(play(*sprite, 36), runs({{1, 6}, {2, 6}, {3, 6}, {1, 6}, {2, 6}, {3, 6}}));
}

TEST_F(AnimateTest, BadInputIsRefusedOrHarmless)
{
    LogCapture capture;
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    // An animation without frames is refused in the same way as a null one.
    EXPECT_EQ(Animate::create(Animation::create()), nullptr);
    EXPECT_EQ(AnimationFrame::create(nullptr), nullptr);

    auto node = makeNode(); // not a sprite
    run(node, Animate::create(threeFrames(0.1f)));
    // The action is accepted on a plain node and reports the problem only while running. 20 steps
    // pass its 0.3 s end, so nothing may be left over.
    step(20);
    EXPECT_TRUE(capture.contains("not a sprite"));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, ReverseAndCachedAnimations)
{
    // Held by a RefPtr because the pool is drained in the middle of this test.
    RefPtr<Sprite> sprite = Sprite::createWithSpriteFrame(m_frames[0]);
    AnimationCache* cache = AnimationCache::getInstance();
    cache->addAnimation(threeFrames(0.1f), "Smile");
    ASSERT_NE(cache->getAnimation("Smile"), nullptr);
    EXPECT_EQ(cache->getAnimation("Angry"), nullptr);
    AutoreleasePool::current().drain(); // the cache keeps it
    run(sprite, Animate::create(cache->getAnimation("Smile"))->reverse());
    // The frames come in the order 3, 2, 1, with six steps for each of the first two; step 13 is
    // the first to show picture 1.
    EXPECT_EQ(play(*sprite, 13), runs({{3, 6}, {2, 6}, {1, 1}}));
    cache->removeAnimation("Smile");
    EXPECT_EQ(cache->getAnimation("Smile"), nullptr);
}
