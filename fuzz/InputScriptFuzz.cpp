// The headless runner's input-script parser.
#include "InputScript.h"

#include "FuzzSupport.h"

#include "engine/TouchDispatcher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<shell::ScriptEvent> events;
    std::string error;
    if (!shell::parseInputScript(text, events, error)) {
        FUZZ_CHECK(error.rfind("line ", 0) == 0 && events.empty());
        return 0;
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        const shell::ScriptEvent& e = events[i];
        FUZZ_CHECK(e.time >= 0.0 && e.line >= 1);
        // Only places the game takes: nothing the touch dispatcher would have to ignore.
        FUZZ_CHECK(engine::TouchDispatcher::isUsableLocation(e.point));
        if (i > 0) {
            const shell::ScriptEvent& before = events[i - 1];
            // A `key` line gives its press and, a frame later (or at once for a time too large to add to), its
            // release.
            const bool pressAndRelease = before.line == e.line && before.kind == shell::ScriptEvent::Kind::KeyDown &&
                                         e.kind == shell::ScriptEvent::Kind::KeyUp;
            FUZZ_CHECK(before.time < e.time || (before.time == e.time && (before.line < e.line || pressAndRelease)));
        }
    }
    return 0;
}
