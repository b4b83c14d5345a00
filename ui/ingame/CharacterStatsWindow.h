#pragma once

#include <cstddef>
#include <vector>

class Button;
class CharacterStatsModal;
class Container;
class ImageRect;
class Label;
class MenuButton;
struct LevelRow;
namespace VX
{
class Widget;
}

// "XP PROGRESS": the modal window over the game view with the local capo's
// health, experience and his three skill rows. It opens when the leader bar
// asks for a character and fills itself once, as it opens; it holds the HUD
// layer's mouse while open and gives it back when it closes.
class CharacterStatsWindow
{
public:
    enum ERow
    {
        ROW_COMBAT = 0,
        ROW_LEADERSHIP = 1,
        ROW_BUSINESS = 2,
    };

    CharacterStatsWindow() = default;
    ~CharacterStatsWindow();
    CharacterStatsWindow(const CharacterStatsWindow&) = delete;
    CharacterStatsWindow& operator=(const CharacterStatsWindow&) = delete;

    // Builds every widget in the HUD layer, hidden; false without the layer.
    bool Init();
    void Destroy();
    // Opens the window for the character and fills it, unless a HUD widget
    // holds the mouse already; the calls while it is open change nothing.
    void ShowCharacter(int characterId);
    // The close steps: the capture back, no character asked for, hidden.
    void Hide();
    static void OnClose(Button* button, void* userData);

    bool IsOpen() const;
    CharacterStatsModal* GetModal() const { return mModal; }
    Container* GetWindow() const { return mWindow; }
    MenuButton* GetCloseButton() const { return mCloseButton; }
    Label* GetTitle() const { return mTitle; }
    Label* GetHealthValue() const { return mHealthValue; }
    Label* GetXPValue() const { return mXPValue; }
    Label* GetNextLevelCaption() const { return mNextLevelCaption; }
    Label* GetNextLevelValue() const { return mNextLevelValue; }
    LevelRow* GetRow(int row) const
    {
        return row >= 0 && static_cast<size_t>(row) < mRows.size() ? mRows[static_cast<size_t>(row)] : nullptr;
    }

private:
    void Fill(int characterId);

    CharacterStatsModal* mModal = nullptr;
    VX::Widget* mBackdrop = nullptr;
    Container* mWindow = nullptr;
    MenuButton* mCloseButton = nullptr;
    VX::Widget* mTop = nullptr;
    VX::Widget* mMiddle = nullptr;
    VX::Widget* mBottom = nullptr;
    VX::Widget* mHeaderBand = nullptr;
    ImageRect* mTopImage = nullptr;
    ImageRect* mMiddleImage = nullptr;
    ImageRect* mBottomImage = nullptr;
    ImageRect* mCloseImage = nullptr;
    Label* mTitle = nullptr;
    Label* mHealthCaption = nullptr;
    Label* mHealthValue = nullptr;
    Label* mXPCaption = nullptr;
    Label* mXPValue = nullptr;
    Label* mNextLevelCaption = nullptr;
    Label* mNextLevelValue = nullptr;
    std::vector<LevelRow*> mRows;
};

extern CharacterStatsWindow gCharacterStatsWindow;
