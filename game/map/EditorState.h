#pragma once

class TileObject;

// What the city map asks of the map editor: whether the editor's map document
// exists, how it wants the map drawn, its marker models, its status line and its
// modified mark. The tile objects take their "editoronly" layers and skip
// recording pick hits while it runs. The editor installs its answer through
// gEditorState; while nobody has, the program is the game and no editor runs.
class EditorState
{
public:
    // The document's view modes.
    enum ERenderMode
    {
        RENDER_NORMAL = 0,
        RENDER_GROUND_ONLY = 1,
        RENDER_NO_BUILDINGS = 2
    };

    virtual ~EditorState() = default;
    virtual bool HasDocument() const = 0;
    virtual int GetRenderMode() const { return RENDER_NORMAL; }
    // Null for an index the document has no model for.
    virtual TileObject* GetMarkerModel(int) const { return nullptr; }
    virtual void ShowMessage(const char*, double) {}
    virtual void SetModified(bool) {}

    // False while no editor state is installed.
    static bool IsEditorRunning();
    // RENDER_NORMAL outside the editor.
    static int RenderMode();
    static TileObject* MarkerModel(int index);
    // The editor's status line; false (nothing shown) outside the editor.
    static bool ShowStatus(const char* text, double seconds);
    static void MarkModified();
};

extern EditorState* gEditorState;
