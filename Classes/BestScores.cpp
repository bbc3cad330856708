#include "BestScores.h"

#include "BubbleBoard.h"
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

// The table in the file; `readable` is false when a file is there but cannot be read.
Table loadTable(bool& readable)
{
    Table table;
    readable = true;
    const std::string path = XmlManager::writablePathOf(BestScores::kFileName);
    if (!engine::FileUtils::getInstance()->isFileExist(path)) return table;
    TiXmlDocument doc;
    if (!doc.LoadFile(path.c_str()) || !doc.RootElement()) {
        engine::log("best scores: %s cannot be read, the bests start again", BestScores::kFileName);
        readable = false;
        return table;
    }
    for (const TiXmlElement* story = doc.RootElement()->FirstChildElement("story"); story;
         story = story->NextSiblingElement("story")) {
        const int storyId = BubbleBoard::readInt(story->Attribute("id"));
        for (const TiXmlElement* level = story->FirstChildElement("level"); level;
             level = level->NextSiblingElement("level")) {
            const int levelId = BubbleBoard::readInt(level->Attribute("id"));
            const int best = BubbleBoard::readInt(level->GetText());
            if (storyId > 0 && levelId > 0 && best > 0) table[{storyId, levelId}] = best;
        }
    }
    return table;
}

// Every write of the file goes through here.
bool saveTable(const Table& table)
{
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    TiXmlElement* root = new TiXmlElement("bestScores");
    doc.LinkEndChild(root);
    TiXmlElement* story = nullptr;
    int storyId = 0;
    for (const auto& [key, best] : table) {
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
    bool readable = true;
    const Table table = loadTable(readable);
    const auto it = table.find({story, level});
    return it == table.end() ? 0 : it->second;
}

std::map<int, int> BestScores::bestsOfStory(int story)
{
    bool readable = true;
    std::map<int, int> bests;
    for (const auto& [key, best] : loadTable(readable))
        if (key.first == story) bests[key.second] = best;
    return bests;
}

bool BestScores::recordWin(int story, int level, int score, int& best)
{
    bool readable = true;
    Table table = loadTable(readable);
    int& entry = table[{story, level}];
    if (score <= entry) {
        best = entry;
        return false;
    }
    entry = score;
    best = score;
    if (!readable) {
        const std::string path = XmlManager::writablePathOf(kFileName);
        engine::FileUtils::getInstance()->renameFile(path, path + ".bad");
    }
    if (!saveTable(table)) engine::log("best scores: the new best of story %d level %d is not saved", story, level);
    return true;
}
