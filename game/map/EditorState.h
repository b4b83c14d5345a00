#pragma once

// What the city map asks of the map editor: whether the editor's map document
// exists. The tile objects take their "editoronly" layers and skip recording pick
// hits when it does. The editor installs its answer through gEditorState; while
// nobody has, the program is the game and no editor is running.
class EditorState
{
public:
    virtual ~EditorState() = default;
    virtual bool HasDocument() const = 0;

    // False while no editor state is installed.
    static bool IsEditorRunning();
};

extern EditorState* gEditorState;
