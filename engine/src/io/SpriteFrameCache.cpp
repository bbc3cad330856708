/*
 * Loads sprite sheets described by property lists and hands out their frames by name. `load` does
 * the work behind each way of adding a sheet: it finds the file, checks its format, settles the
 * texture, then reads every entry into a `FrameInfo` and turns the usable ones into frames. Three
 * maps have to agree: `m_frames` holds the frame for a name, `m_frameSheet` the full path of the
 * sheet that owns the name, and `m_sheetFrames` the names owned by each sheet. A name has at most
 * one owning sheet, and a frame added by hand has none. Code that moves or drops a name must
 * therefore update all three.
 */
#include "engine/SpriteFrameCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PlistReader.h"
#include "engine/TextureCache.h"
#include "engine/Value.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

SpriteFrameCache* s_instance = nullptr;

// The numbers of a sheet string such as "{{2,4},{30,40}}" or "{12, -3}"; false when there are not `count`.
bool parseNumbers(const std::string& text, float* out, int count) {
    int found = 0;
    const char* p = text.c_str();
    while (*p) {
        // Braces and commas count as blanks, so only the order of the numbers matters:
        // "{{2,4},{30,40}}" gives 2, 4, 30, 40.
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') {
            ++p;
            continue;
        }
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        // `end == p` means the text here is no number, and `found == count` means one number too
        // many; testing that before the store keeps `out` from being overrun. strtod also accepts
        // "inf" and "nan", which `isfinite` turns away.
        if (end == p || found == count || !std::isfinite(v)) {
            return false;
        }
        out[found++] = float(v);
        p = end;
    }
    // Too few numbers fail here, such as "{12}" when two are wanted. `out` may be partly written
    // by then, so callers pass a local array and copy it only on success.
    return found == count;
}

// The numbers are x, y, width, height. A missing entry arrives as a Null value, whose text holds
// no numbers, so it fails like a malformed one; `out` is then left as it was.
bool parseRect(const Value& v, Rect& out) {
    float n[4];
    if (!parseNumbers(v.asString(), n, 4)) {
        return false;
    }
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

bool parseVec2(const Value& v, Vec2& out) {
    float n[2];
    if (!parseNumbers(v.asString(), n, 2)) {
        return false;
    }
    out = Vec2(n[0], n[1]);
    return true;
}

bool parseSize(const Value& v, Size& out) {
    Vec2 p;
    if (!parseVec2(v, p)) {
        return false;
    }
    out = Size(p.x, p.y);
    return true;
}

// Looks a key up without inserting it. A missing key gives a shared Null value, so lookups can be
// chained without checks: its `asValueMap` is an empty map and its `asFloat` is 0. The reference
// otherwise points into `map` and lives no longer than it does.
const Value& entry(const ValueMap& map, const char* key) {
    static const Value kNull;
    auto it = map.find(key);
    return it == map.end() ? kNull : it->second;
}

// One frame of a sheet as the file describes it, before it is turned into a `SpriteFrame`.
struct FrameInfo {
    Rect rect;          // upright picture size at its texture position
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    // Further names for the same frame; only format 3 fills this.
    std::vector<std::string> aliases;
};

// Reads one entry of "frames"; returns the reason when the entry is unusable.
bool readFrame(const ValueMap& f, int format, FrameInfo& info, std::string& reason) {
    switch (format) {
    case 0: {
        // Format 0 keeps each number under its own key and missing ones read as 0. An entry
        // without a width or height therefore passes here and is dropped by the rectangle check in
        // `load`.
        info.rect = Rect(entry(f, "x").asFloat(), entry(f, "y").asFloat(), entry(f, "width").asFloat(),
                         entry(f, "height").asFloat());
        info.offset = Vec2(entry(f, "offsetX").asFloat(), entry(f, "offsetY").asFloat());
        // The sign is dropped, so an original width of -64 counts as 64.
        info.originalSize = Size(std::fabs(entry(f, "originalWidth").asFloat()),
                                 std::fabs(entry(f, "originalHeight").asFloat()));
        return true;
    }
    case 1:
    case 2: {
        if (!parseRect(entry(f, "frame"), info.rect)) {
            reason = "a bad \"frame\"";
            return false;
        }
        // Formats 1 and 2 share their keys, but "rotated" is honoured only in format 2.
        info.rotated = format == 2 && entry(f, "rotated").asBool();
        const Value& offset = entry(f, "offset");
        if (!offset.isNull() && !parseVec2(offset, info.offset)) {
            reason = "a bad \"offset\"";
            return false;
        }
        const Value& sourceSize = entry(f, "sourceSize");
        if (!sourceSize.isNull() && !parseSize(sourceSize, info.originalSize)) {
            reason = "a bad \"sourceSize\"";
            return false;
        }
        return true;
    }
    case 3: {
        if (!parseRect(entry(f, "textureRect"), info.rect)) {
            reason = "a bad \"textureRect\"";
            return false;
        }
        info.rotated = entry(f, "textureRotated").asBool();
        const Value& offset = entry(f, "spriteOffset");
        if (!offset.isNull() && !parseVec2(offset, info.offset)) {
            reason = "a bad \"spriteOffset\"";
            return false;
        }
        const Value& sourceSize = entry(f, "spriteSourceSize");
        if (!sourceSize.isNull() && !parseSize(sourceSize, info.originalSize)) {
            reason = "a bad \"spriteSourceSize\"";
            return false;
        }
        Size spriteSize;
        // A readable "spriteSize" replaces the size from "textureRect" and leaves its position
        // alone. A missing or malformed one is passed over, and the size of "textureRect" stands.
        if (parseSize(entry(f, "spriteSize"), spriteSize)) {
            info.rect.size = spriteSize;
        }
        for (const Value& alias : entry(f, "aliases").asValueVector()) {
            info.aliases.push_back(alias.asString());
        }
        return true;
    }
    default:
        // `load` has already refused formats outside 0 to 3, so this is reached only if its range
        // and these cases fall out of step.
        reason = "an unknown format";
        return false;
    }
}

std::string withPngExtension(const std::string& plistPath) {
    const std::size_t slash = plistPath.rfind('/');
    const std::size_t dot = plistPath.rfind('.');
    // A dot counts as an extension only after the last slash: "ui/menu.plist" becomes
    // "ui/menu.png", but "ui.v2/menu" becomes "ui.v2/menu.png" and keeps its folder name whole.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        return plistPath.substr(0, dot) + ".png";
    }
    return plistPath + ".png";
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    // Created on first use without a lock, so the first calls must not race. After
    // `destroyInstance` the next call builds a new object, and pointers to the old one are dead.
    if (!s_instance) {
        s_instance = new SpriteFrameCache();
    }
    return s_instance;
}

void SpriteFrameCache::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { return load(plist, std::string(), nullptr); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureName) {
    return load(plist, textureName, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    // `load` takes a null texture to mean "find it yourself", so a null from the caller has to be
    // stopped here or it would quietly load some other picture.
    if (!texture) {
        log("SpriteFrameCache: sheet \"%s\" given no texture", plist.c_str());
        return false;
    }
    return load(plist, std::string(), texture);
}

bool SpriteFrameCache::load(const std::string& plist, const std::string& textureName, Texture2D* texture) {
    FileUtils* files = FileUtils::getInstance();
    const std::string plistPath = files->findFullPath(plist);
    if (plistPath.empty()) {
        log("SpriteFrameCache: sheet \"%s\" not found", plist.c_str());
        return false;
    }
    // Sheets are keyed by full path, so two spellings of one file load once. A repeated call
    // returns here before looking at its texture argument; to change the texture, remove the sheet
    // first.
    if (m_sheetFrames.count(plistPath)) {
        return true;
    }
    const Value root = PlistReader::readFile(plistPath);
    // `framesValue` and `metadata` are references into `root`, which has to stay alive until the
    // loop below is done.
    const Value& framesValue = entry(root.asValueMap(), "frames");
    if (framesValue.getType() != Value::Type::Dict) {
        log("SpriteFrameCache: sheet \"%s\" has no \"frames\" dictionary", plist.c_str());
        return false;
    }
    const ValueMap& metadata = entry(root.asValueMap(), "metadata").asValueMap();
    // A sheet without metadata is format 0, and so is one whose metadata has no "format", because
    // a Null value reads as 0.
    const int format = metadata.empty() ? 0 : entry(metadata, "format").asInt();
    if (format < 0 || format > 3) {
        log("SpriteFrameCache: sheet \"%s\" has the unknown format %d", plist.c_str(), format);
        return false;
    }

    // The texture: given, named by the caller, named in the sheet, or the sheet's own name with ".png". Names
    // from the sheet are relative to the sheet's folder; the caller's name is a package name like any other.
    if (!texture) {
        const std::string sheetFolder = FileUtils::directoryOf(plistPath);
        std::string name = textureName;
        std::string path;
        if (!name.empty()) {
            path = files->findFullPath(name);
            // The caller's name is looked up as it stands first; the sheet's folder is only the
            // second try.
            if (path.empty() && !FileUtils::isAbsolutePath(name)) {
                path = files->findFullPath(sheetFolder + name);
            }
        } else {
            name = entry(metadata, "textureFileName").asString();
            if (name.empty()) {
                name = entry(metadata, "realTextureFileName").asString();
            }
            if (name.empty()) {
                name = withPngExtension(plistPath);
                path = files->findFullPath(name);
            } else {
                // For a name from the sheet the order is reversed: the picture beside the sheet
                // wins over one of the same name found elsewhere.
                if (!FileUtils::isAbsolutePath(name)) {
                    path = files->findFullPath(sheetFolder + name);
                }
                if (path.empty()) {
                    path = files->findFullPath(name);
                }
            }
        }
        if (path.empty()) {
            log("SpriteFrameCache: texture \"%s\" of sheet \"%s\" not found", name.c_str(), plist.c_str());
            return false;
        }
        texture = TextureCache::getInstance()->addImage(path);
        if (!texture) {
            log("SpriteFrameCache: texture \"%s\" of sheet \"%s\" cannot be loaded", name.c_str(), plist.c_str());
            return false;
        }
    }

    const float texWidth = float(texture->getPixelsWide());
    const float texHeight = float(texture->getPixelsHigh());
    // This creates the sheet's entry, which is what marks it as loaded. It comes after every check
    // that can fail the whole sheet, so a failed load can be tried again. From here on bad entries
    // are skipped one by one, and the sheet counts as loaded even if none is left.
    std::vector<std::string>& added = m_sheetFrames[plistPath];
    // Walks the recorded key order rather than the map, so when two entries claim the same name
    // the later one in that order wins.
    for (const std::string& name : framesValue.getKeyOrder()) {
        const ValueMap& f = entry(framesValue.asValueMap(), name.c_str()).asValueMap();
        FrameInfo info;
        std::string reason;
        // An entry that is no dictionary ends up here too, since `asValueMap` gives an empty map
        // for it.
        if (f.empty()) {
            reason = "no description";
        } else {
            readFrame(f, format, info, reason);
        }
        if (reason.empty()) {
            // Rotated pictures lie on their side in the texture.
            if (info.rotated) {
                // From here on `rect` is the area covered in the texture. A rotated 30 x 40
                // picture covers 40 x 30, so at x = 100 it needs a texture about 140 wide; checked
                // before the swap it would seem to fit into 130.
                std::swap(info.rect.size.width, info.rect.size.height);
            }
            const Rect& r = info.rect;
            // Half a pixel of slack for packers that write fractional positions.
            if (r.size.width <= 0.f || r.size.height <= 0.f || r.origin.x < -0.5f || r.origin.y < -0.5f ||
                r.getMaxX() > texWidth + 0.5f || r.getMaxY() > texHeight + 0.5f) {
                reason = "a rectangle outside its texture";
            }
        }
        if (!reason.empty()) {
            log("SpriteFrameCache: sheet \"%s\": frame \"%s\" skipped: %s", plist.c_str(), name.c_str(),
                reason.c_str());
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(texture, info.rect, info.rotated, info.offset, info.originalSize);
        texture->addRegion(info.rect);
        // The entry's own name and its aliases all lead to the same frame object.
        std::vector<std::string> names{name};
        names.insert(names.end(), info.aliases.begin(), info.aliases.end());
        for (const std::string& frameName : names) {
            auto owner = m_frameSheet.find(frameName);
            if (owner != m_frameSheet.end()) {
                log("SpriteFrameCache: frame \"%s\" of sheet \"%s\" replaces the one loaded before", frameName.c_str(),
                    plist.c_str());
                // Takes the name off the earlier sheet's list; otherwise removing that sheet later
                // would delete this sheet's frame. When the owner is this very sheet the name
                // stays listed, and the search below keeps it from being listed twice.
                if (owner->second != plistPath) {
                    std::vector<std::string>& earlier = m_sheetFrames[owner->second];
                    earlier.erase(std::remove(earlier.begin(), earlier.end(), frameName), earlier.end());
                }
            }
            m_frames[frameName] = frame;
            m_frameSheet[frameName] = plistPath;
            if (std::find(added.begin(), added.end(), frameName) == added.end()) {
                added.push_back(frameName);
            }
        }
    }
    // Sheets are loaded ahead of the screens that show them: decode and upload the picture before then, too.
    TextureCache::getInstance()->prepareSoon(texture);
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) {
        removeSpriteFrameByName(name);
        return;
    }
    // Detaches the name from the sheet that owned it, so that removing the sheet later leaves the
    // new frame in place.
    removeSpriteFrameByName(name);
    m_frames[name] = frame;
}

// A miss is logged and counted in `m_missCount`; use `hasSpriteFrame` to ask without either
// effect.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto it = m_frames.find(name);
    if (it == m_frames.end()) {
        log("SpriteFrameCache: frame \"%s\" not found", name.c_str());
        ++m_missCount;
        return nullptr;
    }
    return it->second.get();
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const { return m_frames.count(name) != 0; }

void SpriteFrameCache::removeSpriteFrames() {
    // All three go together: with `m_sheetFrames` empty, the next request for a sheet reads its
    // file again.
    m_frames.clear();
    m_sheetFrames.clear();
    m_frameSheet.clear();
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    const std::string plistPath = FileUtils::getInstance()->findFullPath(plist);
    // When the file can no longer be found, the given text is tried as the key itself, which works
    // if the caller passes the full path.
    auto sheet = m_sheetFrames.find(plistPath.empty() ? plist : plistPath);
    if (sheet == m_sheetFrames.end()) {
        return;
    }
    // The list holds only names this sheet still owns, because `load` and
    // `removeSpriteFrameByName` strike out the others. Frames that replaced this sheet's ones
    // therefore survive.
    for (const std::string& name : sheet->second) {
        m_frames.erase(name);
        m_frameSheet.erase(name);
    }
    m_sheetFrames.erase(sheet);
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    m_frames.erase(name);
    auto owner = m_frameSheet.find(name);
    if (owner != m_frameSheet.end()) {
        // Only the name is struck out and the sheet stays marked as loaded, even with an empty
        // list. Adding it again does not bring the frame back until the whole sheet has been
        // removed.
        std::vector<std::string>& names = m_sheetFrames[owner->second];
        names.erase(std::remove(names.begin(), names.end(), name), names.end());
        m_frameSheet.erase(owner);
    }
}

// Returns a copy, so the caller may remove frames while walking it. An unknown sheet gives an
// empty list.
std::vector<std::string> SpriteFrameCache::getFrameNamesOfSheet(const std::string& plist) const {
    const std::string plistPath = FileUtils::getInstance()->findFullPath(plist);
    auto sheet = m_sheetFrames.find(plistPath.empty() ? plist : plistPath);
    return sheet == m_sheetFrames.end() ? std::vector<std::string>() : sheet->second;
}

} // namespace engine
