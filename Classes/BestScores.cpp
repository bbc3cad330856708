/*
 * Keeps the best score of each level in an XML file. Nothing is cached: every lookup and every win
 * loads the whole file into a map, and a new best changes that map and writes it back complete.
 * The flag set by loadTable goes along with the map in recordWin, so a broken file that could not
 * be moved aside is not overwritten.
 */
#include "BestScores.h"

#include "BubbleBoard.h"
#include "XmlFile.h"
#include "XmlManager.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <tinyxml.h>

#include <string>
#include <utility>

const char* const BestScores::kFileName = "bestScores.xml";

namespace {

// (story, level) -> best score.
using Table = std::map<std::pair<int, int>, int>;

// The table in the file. A file that cannot be read is kept aside as "bestScores.xml.bad" and the bests start
// again; `writable` is false when it could not be moved, so that nothing is written over it.
Table loadTable(bool& writable)
{
    Table table;
    writable = true;
    const char* name = BestScores::kFileName;
    const std::string path = XmlManager::writablePathOf(name);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Having no file yet is no error: the table is empty and may be written.
    if (!files->isFileExist(path)) return table;
    TiXmlDocument doc;
    if (!loadXmlFile(doc, path) || !doc.RootElement()) {
        writable = files->renameFile(path, path + ".bad");
        if (writable) engine::log("%s is broken: kept as %s.bad, the bests start again", name, name);
        else engine::log("%s is broken and stays as it is: no best is saved over it", name);
        return table;
    }
    for (const TiXmlElement* story = doc.RootElement()->FirstChildElement("story"); story;
         story = story->NextSiblingElement("story")) {
        const int storyId = BubbleBoard::readInt(story->Attribute("id"));
        for (const TiXmlElement* level = story->FirstChildElement("level"); level;
             level = level->NextSiblingElement("level")) {
            const int levelId = BubbleBoard::readInt(level->Attribute("id"));
            const int best = BubbleBoard::readInt(level->GetText());
            // readInt gives 0 for a missing or non-numeric value, so such entries are dropped here
            // and leave the file with the next save. When a level occurs twice, the later entry
            // wins.
            if (storyId > 0 && levelId > 0 && best > 0) table[{storyId, levelId}] = best;
        }
    }
    return table;
}

// Every write of the file goes through here, by the checked atomic save: on any error the old file stays.
bool saveTable(const Table& table)
{
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement* root = new TiXmlElement("bestScores");
    doc.LinkEndChild(root);
    TiXmlElement* story = nullptr;
    int storyId = 0;
    for (const auto& [key, best] : table) {
        // The map is sorted by story, then level, so one open story element at a time is enough:
        // the keys (1,2), (1,5), (2,1) give two story elements.
        if (!story || key.first != storyId) {
            storyId = key.first;
            story = new TiXmlElement("story");
            story->SetAttribute("id", storyId);
            root->LinkEndChild(story);
        }
        TiXmlElement* level = new TiXmlElement("level");
        level->SetAttribute("id", key.second);
        level->LinkEndChild(new TiXmlText(std::to_string(best)));
        story->LinkEndChild(level);
    }
    TiXmlPrinter printer;
    printer.SetIndent("    ");
    doc.Accept(&printer);
    return engine::FileUtils::getInstance()->writeStringToFile(printer.Str(),
                                                               XmlManager::writablePathOf(BestScores::kFileName));
}

} // namespace

int BestScores::bestOf(int story, int level)
{
    bool writable = true;
    const Table table = loadTable(writable);
    const auto it = table.find({story, level});
    return it == table.end() ? 0 : it->second;
}

std::map<int, int> BestScores::bestsOfStory(int story)
{
    bool writable = true;
    std::map<int, int> bests;
    for (const auto& [key, best] : loadTable(writable))
        if (key.first == story) bests[key.second] = best;
    return bests;
}

bool BestScores::recordWin(int story, int level, int score, int& best)
{
    bool writable = true;
    Table table = loadTable(writable);
    // The lookup inserts an unlisted level with 0, so a first win that scores 0 is no new best.
    // The table is local, so returning early leaves the file untouched.
    int& entry = table[{story, level}];
    if (score <= entry) {
        best = entry;
        return false;
    }
    entry = score;
    best = score;
    // A failed save is only logged: the caller still hears of a new best, but the next load will
    // not know it.
    if (!writable || !saveTable(table))
        engine::log("best scores: the new best of story %d level %d is not saved in %s", story, level, kFileName);
    return true;
}
