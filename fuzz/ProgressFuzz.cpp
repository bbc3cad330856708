// The progress files: storyConfig.xml and levelConfig.xml (the input, split at its first NUL byte) read, played
// through and rewritten the way the menus and the victory dialog do; what the game writes reads back.
#include "XmlFile.h"
#include "XmlManager.h"

#include "FuzzSupport.h"

#include "engine/FileUtils.h"

#include <tinyxml.h>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const char* names[] = {"storyConfig.xml", "levelConfig.xml"};
    const std::string given[] = {input.substr(0, split), split == std::string::npos ? input : input.substr(split + 1)};
    fuzz::folders().clearWritable();
    for (int i = 0; i < 2; ++i) {
        fuzz::writeFile(fuzz::folders().writable() + names[i], reinterpret_cast<const std::uint8_t*>(given[i].data()),
                        given[i].size());
    }

    XmlManager xml;
    xml.SetStoryInfo();
    FUZZ_CHECK(xml.m_vecStory.size() <= 6);
    for (const structStory& story : xml.m_vecStory) {
        // At most what a level button can number.
        FUZZ_CHECK(story.m_dLevelNum >= 0 && story.m_dLevelNum <= 99);
        FUZZ_CHECK(std::memchr(story.m_strTitleFrame, 0, sizeof story.m_strTitleFrame));
    }
    for (int story = 1; story <= 2; ++story) {
        xml.m_dCurStory = story;
        xml.SetLevelInfo();
        for (int level = 1; level <= 3; ++level) {
            xml.m_dCurLevel = level;
            xml.SaveLevelConfigInfo(level);
        }
        xml.openTheStory();
        xml.SaveStoryConfigInfo();
    }

    // Whatever the game wrote, it can read again.
    for (int i = 0; i < 2; ++i) {
        const std::string path = fuzz::folders().writable() + names[i];
        std::string now;
        std::string reason;
        if (!engine::FileUtils::readFile(path, engine::FileUtils::kMaxReadSize, now, reason) || now == given[i])
            continue;
        TiXmlDocument doc;
        FUZZ_CHECK(loadXmlFile(doc, path));
    }
    return 0;
}
