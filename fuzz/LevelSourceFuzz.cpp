// The readable level source as the level editor opens and saves it: whatever reads as a board is written back
// over its own text byte for byte, and an edited board written over it reads back as that board.
#include "LevelModel.h"

#include "FuzzSupport.h"

#include <algorithm>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    levelc::Level level;
    std::vector<std::string> errors;
    if (!levelc::readSource(text, "fuzz.lvl", level, errors)) return 0;
    std::string again;
    FUZZ_CHECK(levelc::rewriteSource(text, level, again));
    FUZZ_CHECK(again == text);

    // An edit the editor could make, chosen by the input's first bytes: a bubble painted, MaxCol stepped.
    if (size < 3 || level.m_maxCol < 1) return 0;
    levelc::Level edited = level;
    const int row = data[0] % (edited.m_maxCol + 1);
    edited.m_cells[row][data[1] % levelc::kCols] = {data[1] % 6, levelc::kShell};
    edited.m_maxCol = std::clamp(edited.m_maxCol + data[2] % 5 - 2, 1, levelc::kMaxTopRow);
    edited.m_minCol = std::min(edited.m_minCol, edited.m_maxCol);
    std::string written;
    FUZZ_CHECK(levelc::rewriteSource(text, edited, written));
    levelc::Level back;
    FUZZ_CHECK(levelc::readSource(written, "fuzz.lvl", back, errors));
    FUZZ_CHECK(back == edited);
    return 0;
}
