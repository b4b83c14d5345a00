/*
 * Holds the one set of fonts, colours and positions the editor's widgets read, and small helpers
 * that recolour a pressed button and free a container's children.
 */
#include "editor/EditorStyle.h"

#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Container.h"

const EditorStyle gEditorStyle;

// Each column starts 10 past the end of the one before, as 120 + 200 + 10 = 330, except column 3,
// which leaves 20 after 430.
EditorStyle::EditorStyle()
    : fontName("Arial"), fontSize(15), boxFontSize(13), buttonColour(67, 81, 93, 255), pressedColour(37, 51, 53, 255),
      listColour(47, 61, 73, 255), textColour(255, 255, 255, 255), buttonHeight(18), barY(7), modeListX(10),
      modeListWidth(100), column1X(120), column1Width(200), column2X(330), column2Width(100), column3X(450),
      column3Width(100), column4X(560), column4Width(100), column5X(670), column5Width(100), column6X(780),
      column6Width(100), bottomMargin(7)
{
}

void EditorButtonPressed(Button*, void* userData)
{
    if (Button* button = static_cast<Button*>(userData))
        button->SetColor(gEditorStyle.pressedColour);
}

void EditorButtonReleased(Button* button)
{
    if (button != nullptr)
        button->SetColor(gEditorStyle.buttonColour);
}

void DeleteChildWidgets(Container* container)
{
    if (container == nullptr)
        return;
    // The children are copied out first, so that the deleting loop does not walk the container's
    // own list while its widgets go away.
    std::vector<VX::Widget*> children;
    for (const auto& node : container->GetChildren())
        children.push_back(node.child);
    for (VX::Widget* child : children)
        delete child;
}
