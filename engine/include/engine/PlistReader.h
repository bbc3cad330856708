#pragma once

#include "engine/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Reads Apple XML property lists (the <plist version="1.0"> format of sheets, particle descriptions and store
/// catalogues) into `Value` trees. Binary plists are not read.
///
/// Failures never crash: a missing file or broken XML logs "plist: <file>: <reason>" and gives a null value.
class PlistReader {
public:
    /// Reads the plist `name`, resolved through `FileUtils::fullPathForFilename`. Main thread only.
    static Value readFile(const std::string& name);
    /// Parses plist text; `nameForLog` names it in the log line when it is broken.
    static Value readString(const std::string& xml, const std::string& nameForLog);
    /// `readFile` when the root is a dictionary; an empty map (with the log line) otherwise.
    static ValueMap readValueMap(const std::string& name);
    /// `readFile` when the root is an array; an empty vector (with the log line) otherwise.
    static ValueVector readValueVector(const std::string& name);
};

/// Decodes base64 text (whitespace ignored, padding optional). False when it holds other characters.
bool base64Decode(const std::string& text, std::vector<std::uint8_t>& out);

} // namespace engine
