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
// Only the writable copies are read and rewritten; the packaged defaults are copied over once, the first time the
// files are needed. Every operation reads both files and brings them in line before it looks at them: a broken
// file is kept aside as "<name>.bad" and restored from the package and from what the other file still tells,
// counts out of range are clamped, and the passed count of a story follows the levels won in levelConfig.xml
// (a win saves levelConfig.xml first, so a crash before storyConfig.xml follows is mended at the next read).
// Every repair is logged and saved. Each save writes the whole file atomically.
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
    // Both files, read, mended and in line with each other; a flag is false when that file could not be had.
    struct Progress;
    void loadProgress(Progress& progress);
    // The writable copy of `name` in `doc`; a broken one is set aside and the packaged copy taken instead.
    bool loadOrRestore(const char* name, TiXmlDocument& doc, bool needsStories);
    // Mends the pair in memory; tells which of the two changed.
    void reconcile(Progress& progress, bool& storiesChanged, bool& levelsChanged) const;
    // Saves what changed, levelConfig.xml first.
    bool saveProgress(Progress& progress, bool storiesChanged, bool levelsChanged) const;
    bool saveDocument(const TiXmlDocument& doc, const char* name) const;
    // The number of levels the package gives each story, in story order.
    static std::vector<int> packagedLevelCounts();
};

inline XmlManager* shareXmlManager() { return XmlManager::shareXmlManager(); }
