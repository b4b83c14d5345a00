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
    // Arguments from this word on (0 is the first argument) are secret: the
    // console shows and keeps them masked. -1 for none.
    int mFirstSecretWord = -1;
};

} // namespace VX
