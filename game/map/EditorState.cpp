#include "game/map/EditorState.h"

EditorState* gEditorState = nullptr;

bool EditorState::IsEditorRunning()
{
    return gEditorState && gEditorState->HasDocument();
}
