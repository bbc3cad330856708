#pragma once

#include <string>
#include <vector>

class TiXmlDocument;
class TiXmlElement;

// One story of storyConfig.xml.
struct structStory {
    char m_strTitleFrame[255];
    char m_strOpenFrame[255];
    char m_strLockFrame[255];
    int m_dPassedNum;
    int m_dLevelNum;
    bool m_bLocked;
};

// Owner of the two progress files and of the player's current story and level.
//
// Only the writable copies are read and rewritten; the packaged defaults are copied over once, the first time a
// file is needed. A rewrite goes to a temporary file in the same folder that is then renamed over the old one,
// so a crash mid-save leaves the previous progress intact.
class XmlManager {
public:
    // The instance, made on first use and kept for the whole run.
    static XmlManager* shareXmlManager();

    // True when the writable copy of `name` can be opened for reading.
    bool isFileExist(const char* name) const;
    // Copies the packaged `name` into the writable folder unless a writable copy exists.
    void copyData(const char* name);

    bool SetStoryInfo();
    bool SetLevelInfo();
    bool SaveLevelConfigInfo(int starNum);
    bool SaveStoryConfigInfo();
    bool openTheStory();

    // Full path of the writable copy of `name`.
    static std::string writablePathOf(const char* name);

    int m_dCurStory;
    int m_dCurLevel;
    std::vector<structStory> m_vecStory;
    std::vector<int> m_vecLevelStar;

    XmlManager();

private:
    bool loadDocument(TiXmlDocument& doc, const std::string& path) const;
    bool saveDocument(TiXmlDocument& doc, const std::string& path) const;
    // Copies and loads storyConfig.xml into `doc`; the element of story m_dCurStory, or null.
    TiXmlElement* loadCurrentStory(TiXmlDocument& doc);
};

inline XmlManager* shareXmlManager() { return XmlManager::shareXmlManager(); }
