#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/render/RenderColor.h"
#include "engine/ui/Widget.h"

class Font;

// The text of the character inspector: one line every 15 pixels, group lines
// in red; a click on a group line folds or unfolds that group.
class CharacterInspectorView : public VX::Widget
{
public:
    static const int kLineHeight = 15;
    static const VX::RenderColor kGroupColour;
    static const VX::RenderColor kPlainColour;

    // As many lines as fit into height; expanded: the fold state it toggles.
    CharacterInspectorView(Container* parent, int height, std::set<std::string>* expanded);
    ~CharacterInspectorView() override;

    void Draw(int x, int y) override;
    void OnMouseUp(int button, int x, int y) override;

    Font* mFont;
    int mLineCount;
    std::vector<std::string> mLines;
    std::vector<VX::RenderColor> mLineColors;

private:
    std::set<std::string>* mExpanded;
};
