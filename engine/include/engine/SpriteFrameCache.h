#pragma once

#include "engine/RefPtr.h"
#include "engine/SpriteFrame.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

/// Sprite frames by name, loaded from sheet plists. One instance per process, main thread only.
///
/// Sheets use the common plist formats 0 to 3. In format 2 each entry of "frames" has "frame" {{x,y},{w,h}} (the
/// picture's upright size; when "rotated" is true the picture is stored turned 90 degrees clockwise, so it
/// occupies h x w pixels of the texture), "offset" {x,y} (y up), "rotated", "sourceColorRect" and "sourceSize";
/// "metadata" has "format" and "textureFileName" (or "realTextureFileName"). Frame names are unique across
/// sheets: a duplicate is logged and the later sheet's frame wins.
class SpriteFrameCache {
public:
    /// The instance, created on first use.
    static SpriteFrameCache* getInstance();
    /// Deletes the instance and releases its frames (tests only).
    static void destroyInstance();

    /// Loads the sheet `plist` (resolved through `FileUtils`). Its texture is the one the metadata names, else the
    /// plist's name with ".png"; either is looked up in the plist's folder first. Loading a sheet twice does
    /// nothing. False with a log line when the plist or its texture cannot be loaded (no frames are added).
    bool addSpriteFramesWithFile(const std::string& plist);
    /// As above with the texture picture `textureName` (resolved through `FileUtils`) instead of the metadata's.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureName);
    /// As above with a texture already loaded.
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    /// Adds one frame under `name` (retained), replacing an existing one.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    /// The frame `name`, owned by the cache. Null when missing: logs `SpriteFrameCache: frame "<name>" not found`
    /// and counts a miss.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    /// True when the frame exists (not counted as a miss, no log line).
    bool hasSpriteFrame(const std::string& name) const;
    /// Failed lookups since start or the last reset, so tests can assert there were none.
    int getMissCount() const { return m_missCount; }
    /// Sets the miss counter back to 0.
    void resetMissCount() { m_missCount = 0; }

    /// Removes every frame and forgets every loaded sheet.
    void removeSpriteFrames();
    /// Removes the frames that the sheet `plist` added, so it can be loaded again.
    void removeSpriteFramesFromFile(const std::string& plist);
    /// Removes the frame `name` (no log line when there is none).
    void removeSpriteFrameByName(const std::string& name);
    /// Frames the sheet `plist` added, in the order of its file (empty for unknown sheets).
    std::vector<std::string> getFrameNamesOfSheet(const std::string& plist) const;
    /// Number of frames held.
    std::size_t getFrameCount() const { return m_frames.size(); }

private:
    SpriteFrameCache() = default;
    bool load(const std::string& plist, const std::string& textureName, Texture2D* texture);

    std::map<std::string, RefPtr<SpriteFrame>> m_frames;
    std::map<std::string, std::vector<std::string>> m_sheetFrames; // full plist path -> frame names
    std::map<std::string, std::string> m_frameSheet;                // frame name -> full plist path
    int m_missCount = 0;
};

} // namespace engine
