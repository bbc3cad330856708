// The menu pictures drawn by the art generator fit the places the story page gives them: two-digit counts
// stand 33 points apart, and the unlock box writes its offer over its own middle.

#include "Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class MenuArt : public ::testing::Test {
protected:
    void TearDown() override { fs::remove_all(m_dir); }

    // The generator's own drawing of frame `name`, as it goes into the package.
    art::Image draw(const std::string& name)
    {
        fs::create_directories(m_dir);
        const fs::path out = m_dir / "frame.png";
        const std::string cmd = std::string(ASSETGEN_EXE) + " --data '" + ASSETGEN_DATA + "' --frame '" + name +
                                "' '" + out.string() + "'";
        if (std::system(cmd.c_str()) != 0) {
            ADD_FAILURE() << "the generator could not draw " << name;
            return {};
        }
        return art::readPng(out.string());
    }

    static int alpha(std::uint32_t px) { return static_cast<int>(px >> 24); }
    static int channel(std::uint32_t px, int shift) { return static_cast<int>((px >> shift) & 0xff); }

private:
    fs::path m_dir = fs::temp_directory_path() / ("menu-art-" + std::to_string(::getpid()));
};

TEST_F(MenuArt, DigitsFillTheCellsTheStoryCountsSetThemIn)
{
    // Tens at 0 and units at 33 (and 78 / 111 for the level count), both anchored at their left edge: a digit
    // picture as wide as that step whose ink reaches close to both edges keeps "20" as tight as "0/2".
    constexpr int kStep = 33;
    constexpr int kMaxMargin = 5;
    for (int d = 0; d < 10; ++d) {
        if (d == 1) continue; // a narrow figure by nature
        SCOPED_TRACE("digit " + std::to_string(d));
        const art::Image img = draw(std::to_string(d) + ".png");
        ASSERT_EQ(img.w, kStep);
        int left = img.w, right = -1;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x)
                if (alpha(img.at(x, y)) > 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << "no ink";
        EXPECT_LE(left, kMaxMargin);
        EXPECT_GE(right, img.w - 1 - kMaxMargin);
    }
}

TEST_F(MenuArt, UnlockBoxLeavesTheOfferLabelItsPlainBackground)
{
    const art::Image img = draw("MsgBox.png");
    ASSERT_GT(img.w, 0);
    // The label is centred 30 points above the middle (rows counted from the top here); 24-point text of nine
    // characters needs about 230 x 32 points. Inside that area the box must be its plain panel, whose colour
    // changes only from row to row.
    const int cx = img.w / 2, cy = img.h / 2 - 30;
    const int halfW = 115, halfH = 16;
    for (int y = cy - halfH; y <= cy + halfH; ++y) {
        const std::uint32_t first = img.at(cx - halfW, y);
        for (int x = cx - halfW; x <= cx + halfW; ++x) {
            const std::uint32_t px = img.at(x, y);
            for (int shift : {0, 8, 16, 24})
                ASSERT_LE(std::abs(channel(px, shift) - channel(first, shift)), 8)
                    << "art under the label at (" << x << ", " << y << ")";
        }
    }
}

} // namespace
