/*
 * Checks a label that draws a number as a row of digit sprites taken from a fixed pool. A key name
 * chooses the pictures and has to be set before a number or an alignment has any effect. From then
 * on the width of the "0" picture, the offset, the alignment and the maximum width determine where
 * characters sit and how far they shrink. The tests mostly read the result back as the x centres
 * of the visible sprites.
 */
#include "Number.h"

#include "WidgetSupport.h"

#include "engine/Log.h"

#include <string>
#include <vector>

using widgettest::HostFixture;

namespace {

// Digits 20 wide (the "1" only 12) and offset 0.1: characters sit 18 apart.
class NumberLabel : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        widgettest::addDigits("t/", {20, 12});
        label = Number::create();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use label
        // without checking it again.
        ASSERT_NE(label, nullptr);
        host->addChild(label);
    }
    // Brings the label to its usable state. The offset of 0.1 takes a tenth off the 20-wide cell,
    // giving a step of 20 * 0.9 = 18.
    Number* keyed()
    {
        label->setKeyName("t/");
        label->setOffsetX(0.1f);
        return label;
    }
    // Hidden sprites are skipped, so an index in the result need not match the sprite's index when
    // a picture is missing.
    std::vector<float> visibleCentres() const
    {
        std::vector<float> xs;
        for (int i = 0; i < Number::kSpriteCount; ++i)
            if (label->getDigitSprite(i)->isVisible()) xs.push_back(label->getDigitSprite(i)->getPositionX());
        return xs;
    }
    int visibleCount() const { return static_cast<int>(visibleCentres().size()); }
    Number* label = nullptr;
};

} // namespace

TEST_F(NumberLabel, IgnoresEverythingUntilTheKeyNameIsSet)
{
    // The sprites are created up front, before a key name or number is known.
    EXPECT_EQ(label->getChildrenCount(), 15u);
    label->setNumber(42);
    label->setAlignment(NUMBER_ALIGNMENT_RIGHT);
    EXPECT_EQ(label->getLength(), 0);
    EXPECT_EQ(label->getAlignment(), NUMBER_ALIGNMENT_LEFT);

    // Setting the key alone shows nothing, and the early right alignment was forgotten.
    keyed();
    EXPECT_EQ(visibleCount(), 0);
    label->setNumber(123);
    // The first cell is 20 wide and starts at the origin, so its centre is 10, and the others
    // follow in steps of 18.
    EXPECT_EQ(visibleCentres(), (std::vector<float>{10.0f, 28.0f, 46.0f}));
}

TEST_F(NumberLabel, RightAlignmentEndsOnTheOriginWithEachPictureAtItsOwnSize)
{
    keyed()->setAlignment(NUMBER_ALIGNMENT_RIGHT);
    label->setNumber(123);
    EXPECT_EQ(visibleCentres(), (std::vector<float>{-46.0f, -28.0f, -10.0f}));
    // Spacing follows the "0" picture; each character keeps its own picture size.
    EXPECT_EQ(label->getDigitSprite(0)->getContentSize().width, 12.0f);
    EXPECT_EQ(label->getDigitSprite(1)->getContentSize().width, 20.0f);
    EXPECT_EQ(label->getDigitSprite(0)->getTexture(), engine::TextureCache::getInstance()->getTextureForKey("t/1.png"));
}

TEST_F(NumberLabel, CentredTextIsSymmetricAroundTheOrigin)
{
    keyed()->setAlignment(NUMBER_ALIGNMENT_CENTER);
    label->setNumber(555);
    // An odd count puts the middle character on the origin; an even count puts the origin between
    // two, half a step of 9 to each side.
    EXPECT_EQ(visibleCentres(), (std::vector<float>{-18.0f, 0.0f, 18.0f}));
    label->setNumber(55);
    EXPECT_EQ(visibleCentres(), (std::vector<float>{-9.0f, 9.0f}));
}

TEST_F(NumberLabel, ANumberTooWideForItsPlaceShrinksAroundTheOrigin)
{
    // "123" spans 20 + 2 x 18 = 56 points: a room of 28 halves it, keeping each alignment's anchor.
    struct Case {
        NUMBER_ALIGNMENT alignment;
        // The room in points; 0 means no limit.
        float maxWidth;
        std::vector<float> centres;
        float scale;
    };
    const Case cases[] = {
        {NUMBER_ALIGNMENT_RIGHT, 28, {-23, -14, -5}, 0.5f},
        {NUMBER_ALIGNMENT_LEFT, 28, {5, 14, 23}, 0.5f},
        {NUMBER_ALIGNMENT_CENTER, 28, {-9, 0, 9}, 0.5f},
        {NUMBER_ALIGNMENT_RIGHT, 56, {-46, -28, -10}, 1.0f}, // fits exactly
        {NUMBER_ALIGNMENT_RIGHT, 0, {-46, -28, -10}, 1.0f},  // no limit
    };
    keyed();
    // One label serves all rows, so the full-size rows also prove that the earlier 0.5 scale is
    // undone. Centres scale with the digits: -46 * 0.5 = -23.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxWidth);
        label->setAlignment(c.alignment);
        label->setMaxWidth(c.maxWidth);
        // Set last, so the layout is worked out with this row's alignment and width.
        label->setNumber(123);
        EXPECT_EQ(visibleCentres(), c.centres);
        EXPECT_FLOAT_EQ(label->getDigitSprite(2)->getScaleX(), c.scale);
    }
    // A shorter number that fits again is shown at full size.
    label->setMaxWidth(28);
    label->setNumber(5);
    EXPECT_FLOAT_EQ(label->getDigitSprite(0)->getScaleX(), 1.0f);
}

TEST_F(NumberLabel, TextLengthsAndTrailingSprites)
{
    keyed();
    struct Case {
        const char* text;
        // Expected both as the stored length and as the number of visible sprites.
        int shown;
    };
    const Case cases[] = {
        {"0", 1},
        {"1234567890", 10},
        {"12345678901234567890", 14}, // cut to 14; the fifteenth sprite is never used
        {"7", 1},                     // a short number after a long one hides the old tail
        {"", 0},
    };
    for (const Case& c : cases) {
        label->setNumber(c.text);
        EXPECT_EQ(label->getLength(), c.shown) << c.text;
        EXPECT_EQ(visibleCount(), c.shown) << c.text;
        EXPECT_EQ(std::string(label->getString()), std::string(c.text).substr(0, 14));
        EXPECT_FALSE(label->getDigitSprite(14)->isVisible());
    }
    // A literal 0 picks the integer overload, not a null text pointer.
    label->setNumber(0);
    EXPECT_STREQ(label->getString(), "0");
    label->setNumber(-12);
    EXPECT_STREQ(label->getString(), "-12");
}

TEST_F(NumberLabel, PointUsesItsOwnPictureAndMissingPicturesLeaveAGap)
{
    keyed();
    label->setNumber("1.5");
    // The point is looked up under the name "p", not under its own character.
    EXPECT_EQ(label->getDigitSprite(1)->getTexture(), engine::TextureCache::getInstance()->getTextureForKey("t/p.png"));
    EXPECT_EQ(visibleCount(), 3);

    // There is no "-" picture: its place stays empty, the digits keep their places.
    engine::LogCapture log;
    label->setNumber(-5);
    // This sprite showed "1" a moment ago, so it has to be hidden when its new picture is not
    // found.
    EXPECT_FALSE(label->getDigitSprite(0)->isVisible());
    EXPECT_EQ(visibleCentres(), (std::vector<float>{28.0f}));
    EXPECT_TRUE(log.contains("t/-.png"));
}

TEST_F(NumberLabel, AlignmentRedrawsOnlyWhenItChanges)
{
    keyed()->setNumber(12);
    engine::Sprite* first = label->getDigitSprite(0);
    // A position no layout would produce: a redraw would move the sprite back to 10.
    first->setPosition(500.0f, 0.0f);
    label->setAlignment(NUMBER_ALIGNMENT_LEFT); // already left: no redraw
    EXPECT_EQ(first->getPositionX(), 500.0f);
    label->setAlignment(NUMBER_ALIGNMENT_RIGHT);
    EXPECT_EQ(visibleCentres(), (std::vector<float>{-28.0f, -10.0f}));
}

TEST_F(NumberLabel, AMissingZeroPictureStillLeavesAUsableLabel)
{
    engine::LogCapture log;
    label->setKeyName("none/");
    label->setNumber(12);
    EXPECT_TRUE(log.contains("none/0.png"));
    // The cell width comes from the "0" picture, so without it the width is 0 and the layout has
    // to cope with that.
    EXPECT_EQ(label->getDigitSize().width, 0.0f);
    EXPECT_EQ(visibleCount(), 0);
    // The cast selects the text overload; null is accepted and leaves an empty label.
    label->setNumber(static_cast<const char*>(nullptr));
    EXPECT_EQ(label->getLength(), 0);
}
