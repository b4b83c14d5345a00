#pragma once
// The editor's tests drive the program through the shared run driver.
#include <vector>

#include "tests/support/ScriptedRunDriver.h"

namespace EditorTest
{

using EditorRunDriver = TestSupport::ScriptedRunDriver;

// Scan codes of "sys.quit".
inline std::vector<int> SysQuitKeys()
{
    return {0x1F, 0x15, 0x1F, 0x34, 0x10, 0x16, 0x17, 0x14};
}

} // namespace EditorTest
