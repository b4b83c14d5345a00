/*
 * Looks up marker models and queues the map's notices for the editor; with no document open,
 * lookups give null and nothing is queued.
 */
#include "game/map/EditorView.h"

#include <utility>

EditorView gEditorView;

TileObject* EditorView::MarkerModel(int index) const
{
    if (!mDocumentOpen || index < 0 || size_t(index) >= mMarkerModels.size())
        return nullptr;
    return mMarkerModels[size_t(index)];
}

bool EditorView::PostStatus(const char* text, double seconds)
{
    if (!mDocumentOpen)
        return false;
    mNotices.push_back(Notice{Notice::STATUS, text ? text : "", seconds});
    return true;
}

void EditorView::PostModified()
{
    if (mDocumentOpen)
        mNotices.push_back(Notice{Notice::MODIFIED, std::string(), 0.0});
}

std::vector<EditorView::Notice> EditorView::TakeNotices()
{
    // The swap leaves mNotices empty, so a notice is handed out once.
    std::vector<Notice> taken;
    taken.swap(mNotices);
    return taken;
}
