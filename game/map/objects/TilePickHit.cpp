#include "game/map/objects/TilePickHit.h"

#include "game/map/EditorState.h"

void RecordTilePickHit(EPickKind, float)
{
    if (EditorState::IsEditorRunning())
        return;
    // No tile picker takes the hit.
}
