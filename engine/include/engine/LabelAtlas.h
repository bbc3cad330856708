#pragma once

#include "engine/Node.h"
#include "engine/RefPtr.h"

#include <string>
#include <vector>

namespace engine {

class Texture2D;
struct Vertex;

/// A text label drawn from a character map: an image of fixed-size cells, left to right and then top to bottom,
/// holding consecutive characters from a start character. Each character of the text is one cell-sized quad,
/// laid out left to right from the label's bottom-left corner. The content size is (characters x cell width,
/// cell height); the anchor defaults to (0, 0). Characters outside the map leave their cell empty.
class LabelAtlas : public Node {
public:
    /// A label showing `text` over the map `charMapFile` (through the texture cache) with cells of
    /// `itemWidth` x `itemHeight` texture pixels whose first cell is `startChar`. Null with a log line when the
    /// image is missing or a cell size is not positive.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                              int startChar);
    /// Second construction step; false for a null texture or a bad cell size.
    bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight, int startChar);

    /// Changes the text; the quads and content size follow at once.
    void setString(const std::string& text);
    /// The text shown, the character map (retained by the label), the cell size in texture pixels and the code
    /// of the map's first cell.
    const std::string& getString() const { return m_string; }
    Texture2D* getTexture() const { return m_texture.get(); }
    int getItemWidth() const { return m_itemWidth; }
    int getItemHeight() const { return m_itemHeight; }
    int getStartChar() const { return m_startChar; }

    /// Number of quads the label draws (characters that have a cell).
    std::size_t getQuadCount() const { return m_glyphs.size(); }
    /// Corners of glyph quad `index` in world space under `nodeToWorld` (order as in `Renderer::drawQuad`);
    /// false for a bad index.
    bool computeQuad(std::size_t index, const AffineTransform& nodeToWorld, Vertex out[4]) const;

    /// Draws one quad per mapped character. Must not change the tree.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    LabelAtlas() = default;
    /// Rebuilds the glyph list from the text.
    void updateGlyphs();
    /// As the public `computeQuad`, coloured `color`.
    bool computeQuad(std::size_t index, const AffineTransform& nodeToWorld, const Color4B& color, Vertex out[4]) const;

    struct Glyph {
        int position = 0;            // character index in the text
        float u0 = 0.f, v0 = 0.f, u1 = 0.f, v1 = 0.f;
    };
    std::string m_string;
    RefPtr<Texture2D> m_texture;
    int m_itemWidth = 0;
    int m_itemHeight = 0;
    int m_startChar = 0;
    std::vector<Glyph> m_glyphs;
};

} // namespace engine
