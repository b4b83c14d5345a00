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
    // Whether a sandboxed script (a custom map's) may issue it. Closed unless
    // the command's owner opens it: a command may write files, change settings
    // or steer the session.
    bool mOpenToSandbox = false;
};

} // namespace VX
