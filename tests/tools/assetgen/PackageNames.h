#pragma once

// The checklist of every name the game loads from the package.

#include <string>
#include <vector>

namespace pkgtest {

/// The seven sheet plists, package paths.
const std::vector<std::string>& sheetPlists();
/// Every sprite-frame name the game asks for (catalogue pictures excluded: they come from the catalogues).
std::vector<std::string> expectedFrames();
/// Every separate file of the art and sound part of the package.
std::vector<std::string> expectedFiles();
/// The package folder the tests read (from the environment the test runner sets).
std::string packageDir();

} // namespace pkgtest
