// The level loader: a cached level file in the writable folder, loaded the way a level scene loads it.
#include "BubbleBoard.h"

#include "FuzzSupport.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::writeFile(fuzz::folders().writable() + "Forest_1.xml", data, size);
    auto board = std::make_unique<BubbleBoard>();
    board->loadLevel(1, 1);
    // The grid the rest of the level scene indexes without checking.
    FUZZ_CHECK(board->m_dMinCol >= -1 && board->m_dMinCol < MAX_ROW);
    FUZZ_CHECK(board->m_dMaxCol >= -1 && board->m_dMaxCol <= MAX_LEVEL_ROW);
    for (const auto& poison : board->m_vecPoison) FUZZ_CHECK(BubbleBoard::isInGrid(poison.row, poison.col));
    for (const auto& bomb : board->m_vecBomb) FUZZ_CHECK(BubbleBoard::isInGrid(bomb.row, bomb.col));
    for (const auto& swirl : board->m_vecSwirl) FUZZ_CHECK(BubbleBoard::isInGrid(swirl.row, swirl.col));
    for (const auto& web : board->m_vecComWeb) FUZZ_CHECK(BubbleBoard::isInGrid(web.row, web.col));
    for (const auto& frozen : board->m_vecFrozen) FUZZ_CHECK(BubbleBoard::isInGrid(frozen.row, frozen.col));
    return 0;
}
