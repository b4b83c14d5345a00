#pragma once

#include <string>

class Container;
class Label;

// The help line near the lower left corner: one line of yellow text that says
// what the mouse points at, the context action in the game view or the
// tooltip of a hovered HUD button.
class HelpBar
{
public:
    // Builds the line in the HUD layer; x, y negative count from the far edge.
    static bool Init(int x, int y);
    static void Destroy();
    // An empty text hides the line, any other shows it.
    static void SetText(const std::string& text);
    static std::string GetText();
    static void Show(bool show);
    static bool IsVisible();
    static Label* GetLabel();

private:
    HelpBar() = default;

    Container* mRoot = nullptr;
    Label* mText = nullptr;
};

extern HelpBar* gHelpBar;
