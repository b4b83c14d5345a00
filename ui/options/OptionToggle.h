#pragma once

#include "ui/options/OptionControl.h"

class Button;

// A row with two value texts, each behind a button; the selected one is green.
// It calls nothing in its screen: the screen reads the value when it needs it.
class OptionToggle : public OptionControl
{
public:
    OptionToggle();
    ~OptionToggle() override;

    // Every build starts from nothing, so the second button follows the width
    // of the first text.
    void Build(Container* parent, int x, int y, const std::string& title, const std::vector<std::string>& values);
    // 0 or 1; any other number changes nothing.
    void SetValue(int value);
    int GetValue() const { return value; }
    void Destroy();

    static void OnFirstClicked(Button* button, void* userData);
    static void OnSecondClicked(Button* button, void* userData);

    Button* GetFirstButton() const { return firstButton; }
    Button* GetSecondButton() const { return secondButton; }
    Label* GetFirstLabel() const { return firstLabel; }
    Label* GetSecondLabel() const { return secondLabel; }

private:
    void DestroyOwnWidgets();

    int value;
    Button* firstButton;
    Button* secondButton;
    Label* firstLabel;
    Label* secondLabel;
};
