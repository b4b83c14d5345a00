#pragma once
// The program started as the editor, as from its command line, with the given
// editor shell in place of the real one and the scripted input fresh.
#include <string>

#include "editor/EditorShell.h"
#include "game/core/GameMain.h"
#include "platform/input/ScriptedInput.h"

namespace EditorTest
{
// argument: "-editor" or the .kvl to open. Returns the program's exit code.
inline int RunEditorProgram(EditorShell& shell, const std::string& argument)
{
    EditorShell::Install(&shell);
    PlatformInput::ScriptedInput::Reset();
    char program[] = "tarnwick";
    std::string option = argument;
    char* argv[] = {program, &option[0], nullptr};
    const int code = GameMain(2, argv);
    EditorShell::Install(nullptr);
    PlatformInput::ScriptedInput::Reset();
    return code;
}
} // namespace EditorTest
