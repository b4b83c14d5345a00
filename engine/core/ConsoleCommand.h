#pragma once

#include <string>

#include "engine/core/System.h"

namespace VX
{

// One entry of the console's command registry.
struct ConsoleCommand
{
    std::string mHelpText;
    ConsoleHandler mHandler = nullptr;
    ConsoleCompleter mCompleter = nullptr;
};

} // namespace VX
