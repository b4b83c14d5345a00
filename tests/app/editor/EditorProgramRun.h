#pragma once
// The program started as the editor, as from its command line, with the given
// editor shell in place of the real one and the scripted input fresh. The
// editor stops the game's clock, which a process of its own would never carry
// into a game; the clock is given back as it was, so that a game the suite
// plays after an editor run runs as in a fresh program.
#include <string>

#include "app/EditorShell.h"
#include "app/GameMain.h"
#include "game/sim/GameTime.h"
#include "platform/input/ScriptedInput.h"

namespace EditorTest
{
// argument: "-editor" or the .kvl to open. Returns the program's exit code.
inline int RunEditorProgram(EditorShell& shell, const std::string& argument)
{
    const GameTime clock = gGameTime;
    EditorShell::Install(&shell);
    PlatformInput::ScriptedInput::Reset();
    char program[] = "tarnwick";
    std::string option = argument;
    char* argv[] = {program, &option[0], nullptr};
    const int code = GameMain(2, argv);
    EditorShell::Install(nullptr);
    PlatformInput::ScriptedInput::Reset();
    gGameTime = clock;
    return code;
}
} // namespace EditorTest
