// The settings file (UserDefault.xml): whatever it holds is read without harm, and what the settings write back
// reads back clean and the same.
#include "FuzzSupport.h"

#include "engine/UserDefault.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::folders().clearWritable();
    fuzz::writeFile(fuzz::folders().writable() + "UserDefault.xml", data, size);
    engine::UserDefault::destroyInstance();
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    const int coins = settings->getIntegerForKey("num", 300);
    const std::string name = settings->getStringForKey("name");
    settings->getDoubleForKey("volume");
    settings->getBoolForKey("music", true);
    if (!settings->flush()) return 0;

    engine::LogCapture log;
    engine::UserDefault::destroyInstance();
    settings = engine::UserDefault::getInstance();
    FUZZ_CHECK(log.lines().empty());
    FUZZ_CHECK(settings->getIntegerForKey("num", 300) == coins);
    FUZZ_CHECK(settings->getStringForKey("name") == name);
    return 0;
}
