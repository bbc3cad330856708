#include "XmlManager.h"

#include "BubbleBoard.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <tinyxml.h>

#include <cstdio>
#include <cstring>

namespace {

const char* const kStoryConfig = "storyConfig.xml";
const char* const kLevelConfig = "levelConfig.xml";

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

TiXmlElement* nthChildElement(TiXmlElement* parent, int n)
{
    if (!parent || n < 1) return nullptr;
    TiXmlElement* e = parent->FirstChildElement();
    for (int i = 1; e && i < n; ++i) e = e->NextSiblingElement();
    return e;
}

} // namespace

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
    files->writeDataToFile(bytes, writablePathOf(name));
}

bool XmlManager::loadDocument(TiXmlDocument& doc, const std::string& path) const
{
    TiXmlBase::SetCondenseWhiteSpace(false);
    if (!doc.LoadFile(path.c_str())) {
        engine::log("Load File Error!");
        return false;
    }
    return true;
}

bool XmlManager::saveDocument(TiXmlDocument& doc, const std::string& path) const
{
    const std::string tmp = path + ".tmp";
    if (!doc.SaveFile(tmp.c_str())) {
        engine::log("Save File Error! %s", path.c_str());
        std::remove(tmp.c_str());
        return false;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        engine::log("Save File Error! %s", path.c_str());
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool XmlManager::SetStoryInfo()
{
    m_vecStory.clear();
    copyData(kStoryConfig);
    TiXmlDocument doc;
    if (!loadDocument(doc, writablePathOf(kStoryConfig))) return false;
    TiXmlElement* root = doc.RootElement();
    if (!root) return true;
    for (TiXmlElement* story = root->FirstChildElement(); story; story = story->NextSiblingElement()) {
        structStory rec;
        copyText(rec.m_strTitleFrame, nthChildElement(story, 1));
        copyText(rec.m_strOpenFrame, nthChildElement(story, 2));
        copyText(rec.m_strLockFrame, nthChildElement(story, 3));
        rec.m_bLocked = textInt(nthChildElement(story, 4)) != 0;
        rec.m_dPassedNum = textInt(nthChildElement(story, 5));
        rec.m_dLevelNum = textInt(nthChildElement(story, 6));
        m_vecStory.push_back(rec);
    }
    return true;
}

bool XmlManager::SetLevelInfo()
{
    m_vecLevelStar.clear();
    copyData(kLevelConfig);
    TiXmlDocument doc;
    if (!loadDocument(doc, writablePathOf(kLevelConfig))) return false;
    TiXmlElement* root = doc.RootElement();
    if (!root) return false;
    for (TiXmlElement* story = root->FirstChildElement(); story; story = story->NextSiblingElement()) {
        if (BubbleBoard::readInt(story->Attribute("id")) != m_dCurStory) continue;
        for (TiXmlElement* item = story->FirstChildElement(); item; item = item->NextSiblingElement()) {
            const int value = textInt(item);
            m_vecLevelStar.push_back(value);
            engine::log("item:%d", value);
        }
        return true;
    }
    return false;
}

bool XmlManager::SaveLevelConfigInfo(int starNum)
{
    if (starNum < 1 || starNum > 3) return false;
    m_vecLevelStar.clear();
    // A level can be started without passing through the level selection (first run straight into a level);
    // make sure the files and the story table this needs are there instead of losing the win.
    copyData(kLevelConfig);
    if (static_cast<int>(m_vecStory.size()) < m_dCurStory) SetStoryInfo();

    TiXmlDocument doc;
    const std::string path = writablePathOf(kLevelConfig);
    if (!loadDocument(doc, path)) return false;

    char text[16];
    std::snprintf(text, sizeof(text), "%d", starNum);
    engine::log("starNum: %s", text);
    bool firstWin = false;

    TiXmlElement* root = doc.RootElement();
    for (TiXmlElement* story = root ? root->FirstChildElement() : nullptr; story; story = story->NextSiblingElement()) {
        if (BubbleBoard::readInt(story->Attribute("id")) != m_dCurStory) continue;
        TiXmlElement* item = nthChildElement(story, m_dCurLevel);
        if (!item) continue;
        const int old = textInt(item);
        if (starNum <= old) continue;
        setElementText(item, text);
        if (old != 0) continue;
        const int levelNum = (m_dCurStory >= 1 && m_dCurStory <= static_cast<int>(m_vecStory.size()))
                                 ? m_vecStory[m_dCurStory - 1].m_dLevelNum
                                 : 0;
        if (m_dCurLevel < levelNum) {
            TiXmlElement* next = new TiXmlElement("item");
            next->LinkEndChild(new TiXmlText("0"));
            story->LinkEndChild(next);
        }
        firstWin = true;
    }

    const bool saved = saveDocument(doc, path);
    if (saved && firstWin) SaveStoryConfigInfo();
    return saved;
}

TiXmlElement* XmlManager::loadCurrentStory(TiXmlDocument& doc)
{
    copyData(kStoryConfig);
    if (!loadDocument(doc, writablePathOf(kStoryConfig))) return nullptr;
    return nthChildElement(doc.RootElement(), m_dCurStory);
}

bool XmlManager::SaveStoryConfigInfo()
{
    TiXmlDocument doc;
    TiXmlElement* story = loadCurrentStory(doc);
    if (!story) return false;
    TiXmlElement* passed = nthChildElement(story, 5);
    TiXmlElement* levels = nthChildElement(story, 6);
    if (passed && levels) {
        const int passedNum = textInt(passed);
        const int levelNum = textInt(levels);
        // Never past the level count, whatever the file says.
        if (passedNum < levelNum) {
            char text[16];
            std::snprintf(text, sizeof(text), "%d", passedNum + 1);
            setElementText(passed, text);
        }
    }
    return saveDocument(doc, writablePathOf(kStoryConfig));
}

bool XmlManager::openTheStory()
{
    TiXmlDocument doc;
    TiXmlElement* story = loadCurrentStory(doc);
    if (!story) return false;
    TiXmlElement* lock = nthChildElement(story, 4);
    if (!lock) return false;
    char text[16];
    std::snprintf(text, sizeof(text), "%d", 0);
    setElementText(lock, text);
    return saveDocument(doc, writablePathOf(kStoryConfig));
}
