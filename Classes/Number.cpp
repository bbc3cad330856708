/*
 * Draws a short text as a row of pictures, one per character, using a fixed set of sprites.
 * setKeyName() has to come first, since text and alignment are ignored without it. Most setters
 * store their value and call updateNumber(), which lets the chosen layout work out the first
 * centre and the step for showNumber() to place the sprites.
 */
#include "Number.h"

#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

Number* Number::create()
{
    Number* label = new Number();
    return engine::autoreleasedOrNull(label, label->init());
}

Number::Number()
    : m_dAlignment(NUMBER_ALIGNMENT_LEFT), m_szNumber{}, m_bKeyNameSet(false), m_fOffsetX(0.0f), m_dLength(0),
      m_fMaxWidth(0.0f)
{
}

Number::~Number() = default;

bool Number::init()
{
    if (!engine::Node::init()) return false;
    m_dAlignment = NUMBER_ALIGNMENT_LEFT;
    std::memset(m_szNumber, 0, sizeof(m_szNumber));
    m_strKeyName.clear();
    m_bKeyNameSet = false;
    m_fOffsetX = 0.0f;
    m_dLength = 0;
    m_sizeDigit = engine::Size(0.0f, 0.0f);
    // Floating scores fade out as a whole.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);

    m_pDigitSprites.clear();
    // All sprites are created here, hidden. Later changes only swap textures and visibility, so no
    // nodes are added or removed.
    for (int i = 0; i < kSpriteCount; ++i) {
        engine::Sprite* sprite = engine::Sprite::create();
        if (!sprite) return false;
        sprite->setVisible(false);
        addChild(sprite);
        m_pDigitSprites.emplace_back(sprite);
    }
    return true;
}

engine::Sprite* Number::getDigitSprite(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_pDigitSprites.size())) return nullptr;
    return m_pDigitSprites[static_cast<std::size_t>(index)].get();
}

void Number::setKeyName(const char* key)
{
    if (!key) {
        engine::log("Number: no key name given");
        return;
    }
    m_strKeyName = key;
    // The width of the "0" picture sets the spacing for every character, whatever its own width.
    engine::Texture2D* zero = engine::TextureCache::getInstance()->addImage(m_strKeyName + "0.png");
    // Without the "0" picture every character lands on the same spot; the texture cache has logged the name.
    m_sizeDigit = zero ? zero->getContentSize() : engine::Size(0.0f, 0.0f);
    m_bKeyNameSet = true;
}

// Takes effect at the next layout, so it belongs before setNumber().
void Number::setOffsetX(float offset) { m_fOffsetX = offset; }

void Number::setMaxWidth(float width)
{
    // Zero or a negative width means no limit.
    m_fMaxWidth = width > 0.0f ? width : 0.0f;
    updateNumber();
}

void Number::setAlignment(NUMBER_ALIGNMENT alignment)
{
    // Before a key name is set, the alignment is not even stored.
    if (alignment == m_dAlignment || !m_bKeyNameSet) return;
    m_dAlignment = alignment;
    updateNumber();
}

void Number::setNumber(const char* text)
{
    if (!m_bKeyNameSet) return;
    if (!text) text = "";
    std::memset(m_szNumber, 0, sizeof(m_szNumber));
    int length = 0;
    // Text beyond kMaxLength characters is cut off.
    while (length < kMaxLength && text[length] != '\0') {
        m_szNumber[length] = text[length];
        ++length;
    }
    m_dLength = length;
    updateNumber();
}

void Number::setNumber(int number)
{
    // The longest int, with its sign, takes 11 characters and a terminator, so 16 are enough.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", number);
    setNumber(text);
}

void Number::updateNumber()
{
    if (!m_bKeyNameSet) return;
    switch (m_dAlignment) {
    case NUMBER_ALIGNMENT_LEFT: leftUpdate(); break;
    case NUMBER_ALIGNMENT_RIGHT: rightUpdate(); break;
    case NUMBER_ALIGNMENT_CENTER: centerUpdate(); break;
    }
}

void Number::leftUpdate()
{
    const float w = m_sizeDigit.width;
    // The origin is the left edge. With a width of 20 and an offset of 0.1, the first centre is at
    // 10 and the step is 18.
    showNumber(w / 2.0f, w * (1.0f - m_fOffsetX));
}

void Number::rightUpdate()
{
    const float w = m_sizeDigit.width;
    const float step = w * (1.0f - m_fOffsetX);
    // The origin is the right edge. For three characters of width 20 and step 18, the centres are
    // -46, -28 and -10, so the last one ends at 0.
    const double x0 = -(static_cast<double>(w) / 2.0 + static_cast<double>(m_dLength - 1) * step);
    showNumber(static_cast<float>(x0), step);
}

void Number::centerUpdate()
{
    // Centres spread evenly around the origin, with the same spacing as the other layouts.
    const float w = m_sizeDigit.width;
    const float step = w * (1.0f - m_fOffsetX);
    // Three characters with step 18 get the centres -18, 0 and 18.
    const double x0 = -static_cast<double>(m_dLength - 1) * step / 2.0;
    showNumber(static_cast<float>(x0), step);
}

void Number::showNumber(float x0, float step)
{
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    // From the first character's left edge to the last one's right edge, as every layout spaces them.
    const float width = m_sizeDigit.width + static_cast<float>(std::max(m_dLength - 1, 0)) * step;
    // Positions and sprites shrink by the same factor around the origin, so the aligned edge or
    // centre stays put. A row 56 wide with a limit of 28 gets 0.5.
    const float fit = (m_fMaxWidth > 0.0f && width > m_fMaxWidth) ? m_fMaxWidth / width : 1.0f;
    float x = x0;
    int j = 0;
    for (; j < m_dLength && j < kSpriteCount; ++j) {
        engine::Sprite* sprite = m_pDigitSprites[static_cast<std::size_t>(j)].get();
        const char c = m_szNumber[j];
        std::string name = m_strKeyName;
        // With the key "source/g", a 7 uses source/g7.png and a point uses source/gp.png.
        if (c == '.') {
            name += "p.png";
        } else {
            name += c;
            name += ".png";
        }
        engine::Texture2D* texture = textures->addImage(name);
        if (texture) {
            sprite->setTexture(texture);
            sprite->setTextureRect(engine::Rect(engine::Vec2(0.0f, 0.0f), texture->getContentSize()));
            sprite->setPosition(x * fit, 0.0f);
            sprite->setScale(fit);
            sprite->setVisible(true);
        } else {
            // A character without a picture (a "-", say) leaves its place empty; the others keep their spots.
            sprite->setVisible(false);
        }
        x += step;
    }
    // Hides sprites left from a longer text, such as the third digit when 100 becomes 99.
    for (; j < kSpriteCount; ++j) m_pDigitSprites[static_cast<std::size_t>(j)]->setVisible(false);
}
