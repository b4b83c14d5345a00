#pragma once

#include <set>
#include <string>

#include "game/characters/Character.h"

class Container;
class CharacterInspectorView;

// A developer panel on the right of the game screen listing the members of the
// first selected character, grouped by class; groups fold and unfold by a
// click. Built hidden; a console command shows it. It only reads characters.
class CharacterInspector
{
public:
    static const int kWidth = 180;

    void Init();
    // Once per world step; nothing while the panel is hidden.
    void Update();
    void Destroy();

    // Fills the view's lines from a property list, folding the groups that
    // are not expanded.
    void Show(const DebugPropertyList& list);
    void SetVisible(bool visible);
    bool IsVisible() const;

    Container* mPanel = nullptr;
    CharacterInspectorView* mView = nullptr;
    // Kept for the whole run, across selections and games.
    std::set<std::string> mExpandedGroups;
};

extern CharacterInspector gCharacterInspector;
