/*
 * Collects the frame definitions into texture sheets, reads the store's catalogues and paints
 * single frames by name. allSheets gathers definitions without calling their paint functions
 * itself, while paintNamed looks one up and calls it directly. The Catalog from readCatalog goes
 * into allSheets, which hands it to the store frames alone. Both catalogue files pass through
 * readDictArray, which turns a plist array of dicts into string maps, and input that fails a check
 * ends in a runtime_error.
 */
#include "Art.h"

#include <tinyxml.h>

#include <stdexcept>

namespace art {

std::vector<SheetDef> allSheets(const Catalog& cat)
{
    std::vector<SheetDef> sheets;
    // The returned reference points into sheets, so it holds only until the next add, whose
    // push_back may move the elements. Fill one sheet completely before adding another.
    auto add = [&](const char* plist, const char* texture, const char* nameInPlist) -> std::vector<FrameDef>& {
        sheets.push_back({plist, texture, nameInPlist, {}});
        return sheets.back().frames;
    };
    addLogoFrames(add("source/logo.plist", "source/logo_action.png", "logo_action.png"));
    addTitleFrames(add("source/Start_Source.plist", "source/Start_Source.png", "Start_Source.png"));
    {
        auto& f = add("game/game.plist", "game/game.png", "game.png");
        addGameFrames(f);
        addBubbleFrames(f);
        addEditorFrames(f);
    }
    {
        auto& f = add("animal/SpriteAnimation.plist", "animal/SpriteAnimation.png", "SpriteAnimation.png");
        addAnimalFrames(f);
        addBlastFrames(f);
    }
    addBuffFrames(add("animal/Buff_Source.plist", "animal/Buff_Source.png", "Buff_Source.png"));
    addLevelFrames(add("source/Level_Source.plist", "source/Level_Source.png", "Level_Source.png"));
    addStoreFrames(add("source/Store_Source.plist", "source/Store_Source.png", "Store_Source.png"), cat);
    return sheets;
}

namespace {

std::vector<std::map<std::string, std::string>> readDictArray(const std::string& path)
{
    TiXmlDocument doc(path.c_str());
    if (!doc.LoadFile())
        throw std::runtime_error("cannot read catalogue " + path);
    TiXmlElement* plist = doc.RootElement();
    TiXmlElement* array = plist ? plist->FirstChildElement("array") : nullptr;
    if (!array)
        throw std::runtime_error(path + ": root is not an array");
    std::vector<std::map<std::string, std::string>> out;
    for (TiXmlElement* d = array->FirstChildElement("dict"); d; d = d->NextSiblingElement("dict")) {
        std::map<std::string, std::string> entry;
        for (TiXmlElement* k = d->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
            // The value is whichever element follows the key, whatever its tag, and is kept as
            // text. An empty element becomes an empty string, and a repeated key keeps its last
            // value.
            TiXmlElement* v = k->NextSiblingElement();
            if (!v || !k->GetText())
                throw std::runtime_error(path + ": key without value");
            entry[k->GetText()] = v->GetText() ? v->GetText() : "";
        }
        out.push_back(entry);
    }
    return out;
}

} // namespace

Catalog readCatalog(const std::string& dataDir)
{
    Catalog cat;
    for (auto& e : readDictArray(dataDir + "/GameProps.xml")) {
        if (!e.count("background") || !e.count("price"))
            throw std::runtime_error("GameProps.xml: entry without background or price");
        cat.props.push_back({e["background"], e["price"]});
    }
    for (auto& e : readDictArray(dataDir + "/Coin.xml")) {
        if (!e.count("background") || !e.count("description") || !e.count("price"))
            throw std::runtime_error("Coin.xml: entry without background, description or price");
        cat.packs.push_back({e["background"], e["description"], e["price"]});
    }
    // Four or six props fail here, as do zero or eight packs; seven packs still pass.
    if (cat.props.size() != 5 || cat.packs.empty() || cat.packs.size() > 7)
        throw std::runtime_error("catalogues need five props and one to seven coin packs");
    return cat;
}

} // namespace art

namespace art {

void paintNamed(cairo_t* cr, const std::string& name, double cx, double cy, double scale)
{
    // The lists are rebuilt on each call and searched in order, so the first of two equal names
    // would win.
    std::vector<FrameDef> defs;
    addBubbleFrames(defs);
    addBuffFrames(defs);
    addBlastFrames(defs);
    for (const FrameDef& d : defs)
        if (d.name == name) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, scale, scale);
            // Puts the frame's middle at the origin, so a 60 x 60 frame has its point (30, 30) at
            // (cx, cy) whatever the scale.
            cairo_translate(cr, -d.w / 2.0, -d.h / 2.0);
            d.paint(cr, d.w, d.h);
            cairo_restore(cr);
            return;
        }
    throw std::runtime_error("no frame painter for " + name);
}

} // namespace art
