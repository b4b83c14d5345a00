#pragma once

#include <string>

#include "engine/render/RenderColor.h"

class Button;
class Container;

// The look every editor panel and dialog shares: one font, the button, list and
// text colours and the columns of the top bar. Fixed for the whole run.
class EditorStyle
{
public:
    EditorStyle();

    std::string fontName;
    int fontSize;
    // The edit boxes' 15 rows hold the face only a size smaller.
    int boxFontSize;
    VX::RenderColor buttonColour;
    VX::RenderColor pressedColour;
    VX::RenderColor listColour;
    VX::RenderColor textColour;
    int buttonHeight;
    int barY;
    int modeListX;
    int modeListWidth;
    int column1X, column1Width;
    int column2X, column2Width;
    int column3X, column3Width;
    int column4X, column4Width;
    int column5X, column5Width;
    int column6X, column6Width;
    int bottomMargin;
};

extern const EditorStyle gEditorStyle;

// The press callback of every editor button (the button is the user data): the
// button shows the pressed colour until its click handler puts the rest colour
// back.
void EditorButtonPressed(Button* button, void* userData);
// What every click handler does first: the button gets its rest colour back.
void EditorButtonReleased(Button* button);
// Frees the widgets a dialog built into its container (a container leaves its
// children to whoever made them).
void DeleteChildWidgets(Container* container);
