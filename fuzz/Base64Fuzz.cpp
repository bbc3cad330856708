// The Base64 decoder of the packaged level files.
#include "Base64.h"

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::uint8_t> bytes = base64Decode(text);
    // Whole groups of four characters only, three bytes each at most.
    FUZZ_CHECK(bytes.size() <= size / 4 * 3);
    return 0;
}
