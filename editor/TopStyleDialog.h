#pragma once

#include "editor/EditorDialog.h"

// The top generator panel's question for the city style whose tops the
// buildings without top settings get: Italian, Vegas, Poor or Docks.
class TopStyleDialog : public EditorDialog
{
public:
    enum
    {
        NUM_STYLES = 4
    };

    void Create();
    // A style button: the tops of that style, then the dialog hides.
    void ChooseStyle(int style);

    Button* GetStyleButton(int style) const;
    Button* GetCancelButton() const { return mCancelButton; }

    static TopStyleDialog& Get();

private:
    // Escape is Cancel; Enter chooses no style for the map maker.
    void OnEscapeKey() override { ChooseStyle(-1); }
    static void OnButton(Button* button, void* userData);

    Button* mStyleButtons[NUM_STYLES] = {nullptr, nullptr, nullptr, nullptr};
    Button* mCancelButton = nullptr;
};
