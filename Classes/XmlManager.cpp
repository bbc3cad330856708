#include "XmlManager.h"

#include "BubbleBoard.h"
#include "XmlFile.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const char* const kStoryConfig = "storyConfig.xml";
const char* const kLevelConfig = "levelConfig.xml";
// A story the package does not know may still be listed by the player's copy; a level button shows two digits.
const int kMostLevels = 99;
const int kMostStars = 3;

int textInt(const TiXmlElement* e)
{
    return e ? BubbleBoard::readInt(e->GetText()) : 0;
}

void copyText(char (&dst)[255], const TiXmlElement* e)
{
    const char* text = e ? e->GetText() : nullptr;
    std::snprintf(dst, sizeof(dst), "%s", text ? text : "");
}

// Replaces everything inside `e` with the single text `text`.
void setElementText(TiXmlElement* e, const char* text)
{
    e->Clear();
    e->LinkEndChild(new TiXmlText(text));
}

void setElementInt(TiXmlElement* e, int value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%d", value);
    setElementText(e, text);
}

// The level count of story `story` within 0 and `most`, with a log line when it was not.
int clampedLevels(int story, int levels, int most)
{
    const int clamped = std::max(0, std::min(levels, most));
    if (clamped != levels) engine::log("story %d: %d levels clamped to %d", story, levels, clamped);
    return clamped;
}

TiXmlElement* nthChildElement(TiXmlElement* parent, int n)
{
    if (!parent || n < 1) return nullptr;
    TiXmlElement* e = parent->FirstChildElement();
    for (int i = 1; e && i < n; ++i) e = e->NextSiblingElement();
    return e;
}

// The element of story `story` in levelConfig.xml (found by its "id"), or null.
TiXmlElement* levelStory(TiXmlElement* root, int story)
{
    for (TiXmlElement* e = root ? root->FirstChildElement() : nullptr; e; e = e->NextSiblingElement())
        if (BubbleBoard::readInt(e->Attribute("id")) == story) return e;
    return nullptr;
}

void appendItem(TiXmlElement* story, int stars)
{
    TiXmlElement* item = new TiXmlElement("item");
    setElementInt(item, stars);
    story->LinkEndChild(item);
}

bool loadDocument(TiXmlDocument& doc, const std::string& path)
{
    TiXmlBase::SetCondenseWhiteSpace(false);
    return loadXmlFile(doc, path);
}

// A progress file the game can use: a root element, holding the stories when `needsStories`.
bool usable(const TiXmlDocument& doc, bool needsStories)
{
    const TiXmlElement* root = doc.RootElement();
    return root && (!needsStories || root->FirstChildElement());
}

} // namespace

struct XmlManager::Progress {
    TiXmlDocument stories;
    TiXmlDocument levels;
    bool storiesOk = false;
    bool levelsOk = false;
};

XmlManager::XmlManager() : m_dCurStory(1), m_dCurLevel(1) {}

XmlManager* XmlManager::shareXmlManager()
{
    static XmlManager* s_instance = new XmlManager();
    return s_instance;
}

std::string XmlManager::writablePathOf(const char* name)
{
    return engine::FileUtils::getInstance()->getWritablePath() + name;
}

bool XmlManager::isFileExist(const char* name) const
{
    // Level files and progress files live side by side in the writable folder.
    return BubbleBoard::isFileExist(name);
}

void XmlManager::copyData(const char* name)
{
    if (!name || isFileExist(name)) return;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(name)) {
        engine::log("copyData: packaged %s is missing", name);
        return;
    }
    const std::vector<uint8_t> bytes = files->getDataFromFile(name);
    if (bytes.empty()) return;
    if (!files->writeDataToFile(bytes, writablePathOf(name))) engine::log("copyData: %s not copied", name);
}

bool XmlManager::saveDocument(const TiXmlDocument& doc, const char* name) const
{
    // TinyXML's own SaveFile misses an error that only shows when the file is closed; the bytes go through the
    // checked atomic save instead.
    TiXmlPrinter printer;
    doc.Accept(&printer);
    // TinyXML prints the quotes of a declaration's version unescaped, so a file it read well can come out as
    // one whose declaration swallows the root: written over the player's file, no run could read it.
    TiXmlDocument check;
    check.Parse(printer.CStr());
    if (check.Error()) {
        engine::log("Save File Error! %s would not read back", name);
        return false;
    }
    if (engine::FileUtils::getInstance()->writeStringToFile(printer.Str(), writablePathOf(name))) return true;
    engine::log("Save File Error! %s", name);
    return false;
}

bool XmlManager::loadOrRestore(const char* name, TiXmlDocument& doc, bool needsStories)
{
    copyData(name);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!isFileExist(name)) {
        // No copy could be made (a full disk): play on from the package's; saves will say why they fail.
        const std::string packaged = files->findFullPath(name);
        if (!packaged.empty() && loadDocument(doc, packaged) && usable(doc, needsStories)) return true;
        engine::log("Load File Error!");
        return false;
    }
    const std::string path = writablePathOf(name);
    if (loadDocument(doc, path) && usable(doc, needsStories)) return true;
    engine::log("Load File Error!");
    // Keep the broken file for whoever wants to rescue it, and go on with the package's copy.
    const std::string bad = path + ".bad";
    if (!files->renameFile(path, bad)) return false;
    engine::log("%s is broken: kept as %s.bad, restored from the package and %s", name, name,
                needsStories ? kLevelConfig : kStoryConfig);
    copyData(name);
    return loadDocument(doc, path) && usable(doc, needsStories);
}

std::vector<int> XmlManager::packagedLevelCounts()
{
    // Read afresh each time: the package is small and may change under a running test.
    std::vector<int> counts;
    TiXmlDocument doc;
    const std::string path = engine::FileUtils::getInstance()->findFullPath(kStoryConfig);
    if (path.empty() || !loadDocument(doc, path) || !doc.RootElement()) return counts;
    for (TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
        counts.push_back(std::max(textInt(nthChildElement(e, 6)), 0));
    return counts;
}

void XmlManager::reconcile(Progress& progress, bool& storiesChanged, bool& levelsChanged) const
{
    TiXmlElement* levelRoot = progress.levels.RootElement();
    const std::vector<int> packaged = packagedLevelCounts();
    int number = 0;
    for (TiXmlElement* story = progress.stories.RootElement()->FirstChildElement(); story;
         story = story->NextSiblingElement()) {
        ++number;
        TiXmlElement* lock = nthChildElement(story, 4);
        TiXmlElement* passedElement = nthChildElement(story, 5);
        TiXmlElement* levelsElement = nthChildElement(story, 6);
        if (!passedElement || !levelsElement) continue;

        const int most = number <= static_cast<int>(packaged.size()) ? packaged[static_cast<std::size_t>(number - 1)]
                                                                     : kMostLevels;
        const int levelNum = clampedLevels(number, textInt(levelsElement), most);
        if (levelNum != textInt(levelsElement)) {
            setElementInt(levelsElement, levelNum);
            storiesChanged = true;
        }

        TiXmlElement* items = levelStory(levelRoot, number);
        if (!items) {
            const TiXmlElement* sibling = levelRoot->FirstChildElement();
            items = new TiXmlElement(sibling ? sibling->Value() : "story");
            items->SetAttribute("id", number);
            levelRoot->LinkEndChild(items);
            engine::log("story %d had no levels in %s: added", number, kLevelConfig);
            levelsChanged = true;
        }
        // Levels are won in order: the leading items with stars are the levels won.
        int won = 0;
        int count = 0;
        for (TiXmlElement* item = items->FirstChildElement(); item; item = item->NextSiblingElement(), ++count) {
            const int stars = std::max(0, std::min(textInt(item), kMostStars));
            if (stars != textInt(item)) {
                engine::log("story %d level %d: %d stars clamped to %d", number, count + 1, textInt(item), stars);
                setElementInt(item, stars);
                levelsChanged = true;
            }
            if (won == count && stars > 0 && won < levelNum) ++won;
        }

        const int passed = textInt(passedElement);
        const int target = std::max(0, std::min(std::max(passed, won), levelNum));
        if (target != passed) {
            engine::log("story %d: passed count %d set to %d, the levels won", number, passed, target);
            setElementInt(passedElement, target);
            storiesChanged = true;
        }
        if (lock && textInt(lock) != 0 && won > 0) {
            engine::log("story %d has levels won: opened", number);
            setElementInt(lock, 0);
            storiesChanged = true;
        }
        // Every level the passed count calls won has stars, and the one after it is open.
        const int open = std::min(target + 1, levelNum);
        int level = 0;
        for (TiXmlElement* item = items->FirstChildElement(); item && level < open;
             item = item->NextSiblingElement()) {
            if (++level <= target && textInt(item) < 1) {
                engine::log("story %d level %d: won, stars unknown, recorded as 1", number, level);
                setElementInt(item, 1);
                levelsChanged = true;
            }
        }
        for (++level; level <= open; ++level) {
            appendItem(items, level <= target ? 1 : 0);
            levelsChanged = true;
        }
    }
}

bool XmlManager::saveProgress(Progress& progress, bool storiesChanged, bool levelsChanged) const
{
    if (levelsChanged && !saveDocument(progress.levels, kLevelConfig)) return false;
    return !storiesChanged || saveDocument(progress.stories, kStoryConfig);
}

void XmlManager::loadProgress(Progress& progress)
{
    progress.storiesOk = loadOrRestore(kStoryConfig, progress.stories, true);
    progress.levelsOk = loadOrRestore(kLevelConfig, progress.levels, false);
    if (!progress.storiesOk || !progress.levelsOk) return;
    bool storiesChanged = false;
    bool levelsChanged = false;
    reconcile(progress, storiesChanged, levelsChanged);
    saveProgress(progress, storiesChanged, levelsChanged);
}

bool XmlManager::SetStoryInfo()
{
    m_vecStory.clear();
    Progress progress;
    loadProgress(progress);
    if (!progress.storiesOk) return false;
    for (TiXmlElement* story = progress.stories.RootElement()->FirstChildElement(); story;
         story = story->NextSiblingElement()) {
        const int number = static_cast<int>(m_vecStory.size()) + 1;
        if (!BubbleBoard::storyName(number)) {
            engine::log("storyConfig.xml: the package has no story %d; it and those after it are ignored", number);
            break;
        }
        structStory rec;
        copyText(rec.m_strTitleFrame, nthChildElement(story, 1));
        copyText(rec.m_strOpenFrame, nthChildElement(story, 2));
        copyText(rec.m_strLockFrame, nthChildElement(story, 3));
        rec.m_bLocked = textInt(nthChildElement(story, 4)) != 0;
        rec.m_dPassedNum = textInt(nthChildElement(story, 5));
        // Mended already when both files could be read; a story never gets more buttons than they can number.
        rec.m_dLevelNum = clampedLevels(number, textInt(nthChildElement(story, 6)), kMostLevels);
        m_vecStory.push_back(rec);
    }
    return true;
}

bool XmlManager::SetLevelInfo()
{
    m_vecLevelStar.clear();
    Progress progress;
    loadProgress(progress);
    if (!progress.levelsOk) return false;
    TiXmlElement* story = levelStory(progress.levels.RootElement(), m_dCurStory);
    if (!story) return false;
    for (TiXmlElement* item = story->FirstChildElement(); item; item = item->NextSiblingElement()) {
        const int value = textInt(item);
        m_vecLevelStar.push_back(value);
        engine::log("item:%d", value);
    }
    return true;
}

bool XmlManager::SaveLevelConfigInfo(int starNum)
{
    if (starNum < 1 || starNum > kMostStars) return false;
    m_vecLevelStar.clear();
    char text[16];
    std::snprintf(text, sizeof(text), "%d", starNum);
    engine::log("starNum: %s", text);

    // A level can be started without passing through the level selection (first run straight into a level):
    // the files are copied and read here all the same instead of losing the win.
    Progress progress;
    loadProgress(progress);
    if (!progress.levelsOk) return false;

    TiXmlElement* story = levelStory(progress.levels.RootElement(), m_dCurStory);
    TiXmlElement* item = nthChildElement(story, m_dCurLevel);
    bool levelsChanged = false;
    if (item && starNum > textInt(item)) {
        const bool firstWin = textInt(item) == 0;
        setElementText(item, text);
        levelsChanged = true;
        const int levelNum =
            progress.storiesOk ? textInt(nthChildElement(nthChildElement(progress.stories.RootElement(), m_dCurStory), 6)) : 0;
        // The next level opens; the story's passed count follows from the levels won.
        if (firstWin && m_dCurLevel < levelNum && !item->NextSiblingElement()) appendItem(story, 0);
    }
    bool storiesChanged = false;
    if (progress.storiesOk) reconcile(progress, storiesChanged, levelsChanged);
    // A result no better than the one recorded leaves both files as they are.
    return saveProgress(progress, storiesChanged, levelsChanged);
}

bool XmlManager::SaveStoryConfigInfo()
{
    Progress progress;
    loadProgress(progress);
    TiXmlElement* story = progress.storiesOk ? nthChildElement(progress.stories.RootElement(), m_dCurStory) : nullptr;
    if (!story) return false;
    TiXmlElement* passed = nthChildElement(story, 5);
    TiXmlElement* levels = nthChildElement(story, 6);
    // Never past the level count, whatever the file says.
    if (passed && levels && textInt(passed) < textInt(levels)) setElementInt(passed, textInt(passed) + 1);
    return saveDocument(progress.stories, kStoryConfig);
}

bool XmlManager::openTheStory()
{
    Progress progress;
    loadProgress(progress);
    TiXmlElement* story = progress.storiesOk ? nthChildElement(progress.stories.RootElement(), m_dCurStory) : nullptr;
    TiXmlElement* lock = nthChildElement(story, 4);
    if (!lock) return false;
    setElementInt(lock, 0);
    return saveDocument(progress.stories, kStoryConfig);
}
