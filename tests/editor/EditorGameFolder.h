#pragma once
// The current (scratch) folder laid out as a game folder the program can start
// from: the built game's data, renderer modules and settings, with the given
// renderer module chosen, and the program told that this is its folder.
#include <string>

#include "tests/support/ProgramFolder.h"

namespace EditorTest
{
inline void LayOutGameFolder(const TestSupport::TempFolder& folder, const std::string& rendererModule)
{
    TestSupport::PrepareProgramFolder(folder, {rendererModule});
}
} // namespace EditorTest
