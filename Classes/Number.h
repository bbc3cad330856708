#pragma once

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}

// How a Number lays its characters out around its origin.
enum NUMBER_ALIGNMENT : int32_t {
    NUMBER_ALIGNMENT_LEFT = 0,   // the first character's left edge on the origin, growing right
    NUMBER_ALIGNMENT_RIGHT = 1,  // the last character's right edge on the origin, growing left
    NUMBER_ALIGNMENT_CENTER = 2, // the text centred on the origin
};

// A number drawn with one image per character ("<key>0.png" ... "<key>9.png", "<key>p.png" for the point), so
// scores and coin counts look like the rest of the art. Create it, add it to a parent, call setKeyName once,
// then only set the number: the character sprites are made once and reused, nothing is created per change.
class Number : public engine::Node {
public:
    // Longest text shown; longer texts are cut.
    static constexpr int kMaxLength = 14;
    // One sprite more than the longest text; the last is never shown.
    static constexpr int kSpriteCount = 15;

    static Number* create();
    // Makes the 15 hidden character sprites; false only when the node cannot be used.
    bool init() override;

    // Chooses the character images and measures "<key>0.png", whose width spaces every character. Does not
    // redraw. Until it has run the label ignores every request to show or lay out.
    void setKeyName(const char* key);
    // Overlap of neighbouring characters as a fraction of a digit width (0.1 = a tenth). Does not redraw.
    void setOffsetX(float offset);
    // The widest the text may be, in the label's own points (0: no limit). A longer number shrinks its
    // characters evenly around the label's origin so it keeps its alignment and stays inside. Redraws.
    void setMaxWidth(float width);
    // Takes effect (and redraws) only when the key name is set and the alignment changes.
    void setAlignment(NUMBER_ALIGNMENT alignment);
    // Shows the first 14 characters of `text`; ignored until the key name is set.
    void setNumber(const char* text);
    void setNumber(int number);

    // Lays the current text out again with the current alignment.
    void updateNumber();
    void leftUpdate();
    void rightUpdate();
    void centerUpdate();
    // Shows character j at x0 + j * step (centres, in the label's space) and hides the unused sprites.
    void showNumber(float x0, float step);

    NUMBER_ALIGNMENT getAlignment() const { return m_dAlignment; }
    const char* getString() const { return m_szNumber; }
    int getLength() const { return m_dLength; }
    const engine::Size& getDigitSize() const { return m_sizeDigit; }
    // Character sprite `index` (0..14), or null outside that range.
    engine::Sprite* getDigitSprite(int index) const;

protected:
    Number();
    ~Number() override;

    NUMBER_ALIGNMENT m_dAlignment;
    char m_szNumber[16];
    std::string m_strKeyName;
    bool m_bKeyNameSet;
    // Also children of the label; held here so the layout never depends on the order of the children.
    std::vector<engine::RefPtr<engine::Sprite>> m_pDigitSprites;
    float m_fOffsetX;
    int m_dLength;
    engine::Size m_sizeDigit;
    float m_fMaxWidth;
};
