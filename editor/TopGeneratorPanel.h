#pragma once

#include "editor/EditorModePanel.h"
#include "engine/render/Vec2i.h"

class Button;
class MessageDialog;

// Top mode's panel: "Make Default Tops" and "Clear Tops" for the whole map,
// each asked first, and the top settings window for the building last
// clicked.
class TopGeneratorPanel : public EditorModePanel
{
public:
    // What a confirmed question does.
    enum EAction
    {
        ACTION_CLEAR_TOPS = 0,
        ACTION_DEFAULT_TOPS = 1
    };

    TopGeneratorPanel() = default;
    ~TopGeneratorPanel() override;

    void Init();
    void Destroy();
    void Hide() override;
    void Update() override;
    bool IsBuilt() const { return mMakeDefaultTopsButton != nullptr; }

    Button* GetMakeDefaultTopsButton() const { return mMakeDefaultTopsButton; }
    Button* GetClearTopsButton() const { return mClearTopsButton; }
    MessageDialog* GetPendingDialog() const { return mPendingDialog; }
    int GetPendingAction() const { return mPendingAction; }
    const VX::Vec2i& GetLastCell() const { return mLastCell; }

    static const char* const kDefaultTopsQuestion;
    static const char* const kClearTopsQuestion;

private:
    static void OnButtonClick(Button* button, void* userData);
    void Ask(const char* question, int action);
    void DestroyWidgets();

    MessageDialog* mPendingDialog = nullptr;
    int mPendingAction = ACTION_CLEAR_TOPS;
    Button* mMakeDefaultTopsButton = nullptr;
    Button* mClearTopsButton = nullptr;
    VX::Vec2i mLastCell{-1, -1};
};
