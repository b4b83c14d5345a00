/*
 * Passes the map's questions to the installed editor and gives the plain game's answers when there
 * is none or it has no document.
 */
#include "game/map/EditorState.h"

EditorState* gEditorState = nullptr;

bool EditorState::IsEditorRunning()
{
    // The null test must stay first: HasDocument is a virtual call on the pointer.
    return gEditorState && gEditorState->HasDocument();
}

int EditorState::RenderMode()
{
    return IsEditorRunning() ? gEditorState->GetRenderMode() : RENDER_NORMAL;
}

TileObject* EditorState::MarkerModel(int index)
{
    return IsEditorRunning() ? gEditorState->GetMarkerModel(index) : nullptr;
}

bool EditorState::ShowStatus(const char* text, double seconds)
{
    if (!IsEditorRunning())
        return false;
    gEditorState->ShowMessage(text, seconds);
    return true;
}

void EditorState::MarkModified()
{
    if (IsEditorRunning())
        gEditorState->SetModified(true);
}
