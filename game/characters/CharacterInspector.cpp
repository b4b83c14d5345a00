/*
 * Builds a hidden panel holding a text view and refills the view's lines from the first selected
 * character's debug properties. Init needs the root container to exist; until it has run, and
 * after Destroy, null checks turn the other methods into no-ops. Update gathers the list and hands
 * it to Show, which folds every group not in mExpandedGroups. The view holds a pointer to that
 * same set and toggles it on clicks, so a click takes effect at the next Show.
 */
#include "game/characters/CharacterInspector.h"

#include "engine/ui/Container.h"
#include "game/characters/CharacterInspectorView.h"
#include "game/characters/CharacterVisual.h"

CharacterInspector gCharacterInspector;

void CharacterInspector::Init()
{
    if (!gRootContainer || mPanel)
        return;
    int rootWidth = 0, rootHeight = 0;
    gRootContainer->GetSize(&rootWidth, &rootHeight);
    // With a root of 1024 by 768 the panel is 441 high at x 834, y 222, which leaves 10 pixels on
    // the right and 105 below.
    const int height = rootHeight - 327;
    mPanel = new Container(gRootContainer, true);
    mPanel->SetSize(kWidth, height);
    gRootContainer->SetChildPosition(mPanel, rootWidth - 190, 222, 0);
    mView = new CharacterInspectorView(mPanel, height, &mExpandedGroups);
    mView->SetSize(kWidth, height);
    mView->SetColor(VX::RenderColor(0, 0, 0, 100));
    mPanel->SetChildPosition(mView, 0, 0, 0);
    mPanel->SetVisible(false);
}

void CharacterInspector::Destroy()
{
    delete mView;
    mView = nullptr;
    delete mPanel;
    mPanel = nullptr;
}

void CharacterInspector::SetVisible(bool visible)
{
    if (mPanel)
        mPanel->SetVisible(visible);
}

bool CharacterInspector::IsVisible() const
{
    return mPanel && mPanel->IsVisible();
}

void CharacterInspector::Update()
{
    if (!IsVisible() || !mView)
        return;
    DebugPropertyList list;
    if (!gSelectedCharacters.empty() && gSelectedCharacters.front())
        gSelectedCharacters.front()->GetDebugProperties(list);
    // With nobody selected the list is empty, and showing it blanks the previous character's
    // lines.
    Show(list);
}

void CharacterInspector::Show(const DebugPropertyList& list)
{
    if (!mView)
        return;
    const int count = mView->mLineCount;
    // Colours are reset along with the text, because the view recognises a group line by its
    // colour.
    for (int i = 0; i < count; ++i)
    {
        mView->mLines[size_t(i)].clear();
        mView->mLineColors[size_t(i)] = CharacterInspectorView::kPlainColour;
    }
    int line = 0;
    for (size_t e = 0; e < list.size() && line < count; ++e)
    {
        const std::string& key = list[e].first;
        const std::string& value = list[e].second;
        if (key == "}")
            continue;
        if (key != "{")
        {
            mView->mLines[size_t(line++)] = key + " = " + value;
            continue;
        }
        mView->mLineColors[size_t(line)] = CharacterInspectorView::kGroupColour;
        if (mExpandedGroups.count(value))
        {
            mView->mLines[size_t(line++)] = "-" + value;
            continue;
        }
        mView->mLines[size_t(line++)] = "+" + value;
        // Everything up to the group's own end stays hidden, nested groups too;
        // without an end the rest of the list is hidden.
        size_t end = e + 1;
        // The end must carry the group's own name, so the end of a differently named nested group
        // doesn't stop the search. The outer loop's step then moves past the end marker.
        while (end < list.size() && !(list[end].first == "}" && list[end].second == value))
            ++end;
        e = end;
    }
}
