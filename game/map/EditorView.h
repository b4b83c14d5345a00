#pragma once

#include <string>
#include <vector>

class TileObject;

// What the city map draws and decides by while the map editor runs: whether
// its document is open, the view mode it wants the map drawn in and the marker
// models it draws over the map. The tile objects take their "editoronly" layers
// and skip recording pick hits while the document is open. The editor writes
// these when its document opens, changes mode or closes; while it is closed the
// program is the game: the map is drawn whole and has no markers.
// What the map tells the editor (a line for its status strip, a change to the
// map) waits in the notices, in the order told, until the editor takes them.
struct EditorView
{
    // The document's view modes.
    enum ERenderMode
    {
        RENDER_NORMAL = 0,
        RENDER_GROUND_ONLY = 1,
        RENDER_NO_BUILDINGS = 2
    };

    struct Notice
    {
        enum EKind
        {
            // mText for mSeconds on the status strip.
            STATUS,
            // The map changed: the document is modified.
            MODIFIED
        };
        EKind mKind;
        std::string mText;
        double mSeconds;
    };

    bool mDocumentOpen = false;
    int mRenderMode = RENDER_NORMAL;
    // By index; an index past the end or a null entry has no model.
    std::vector<TileObject*> mMarkerModels;
    std::vector<Notice> mNotices;

    bool IsEditorRunning() const { return mDocumentOpen; }
    // RENDER_NORMAL outside the editor.
    int RenderMode() const { return mDocumentOpen ? mRenderMode : RENDER_NORMAL; }
    // Null outside the editor and for an index it has no model for.
    TileObject* MarkerModel(int index) const;
    // A line for the status strip; false (nothing kept) outside the editor,
    // where nobody would take it.
    bool PostStatus(const char* text, double seconds);
    void PostModified();
    // The notices told since the last take, oldest first.
    std::vector<Notice> TakeNotices();
};

extern EditorView gEditorView;
