#pragma once

#include <string>
#include <vector>

#include "engine/render/RenderColor.h"

class Button;
class Container;
class ImageRect;
class Label;
class MenuButton;
class PlayerSlotWidget;
namespace SessionProtocol
{
struct LobbyData;
}
namespace VX
{
class Widget;
}

// The pre-play lobby: the eight player slots of the game about to start, each
// a row with its team, its name or computer level and its hero, and on the
// host the start button. The screen holds no slot data of its own: every
// machine rebuilds the rows from each lobby data message of the host, and the
// choices go to the host as session messages (or straight into the host's
// slots on the host).
class GameSetupScreen
{
public:
    // One slot as the lobby data shows it to the screen.
    struct LobbyRecord
    {
        std::string mName;
        bool mIsComputer = false;
        int mBrother = 5;
        int mTeam = 0;
        int mComputerLevel = 0;
        bool mHasMap = false;
    };

    GameSetupScreen();
    virtual ~GameSetupScreen();
    GameSetupScreen(const GameSetupScreen&) = delete;
    GameSetupScreen& operator=(const GameSetupScreen&) = delete;

    bool Init(bool skirmish);
    void Destroy();
    void ClearRows();
    void UpdateFromLobbyData(const LobbyRecord& record);
    static void OnStart(Button* clicked, void* userData);
    void OnSlotChoice(int row, int category, int value);
    void EnableStartButton();
    void DisableStartButton();
    void UpdateHost();
    void ResetSlots(bool reopen);

    // The eight rows of one lobby data message, and on the host the start
    // button as the rule below settles it.
    void ApplyLobbyData(const SessionProtocol::LobbyData& lobby);
    // The host may start with a map ini open, two teams among the occupied
    // slots the map has room for, and not exactly one named player when the
    // map adds no computer opponents.
    static bool MayStart(const SessionProtocol::LobbyData& lobby);
    static LobbyRecord RecordOf(const SessionProtocol::LobbyData& lobby, int slot);

    // Hero index 0 to 3 and the boss's character type.
    static int HeroOfBossType(int bossType);
    static int BossTypeOfHero(int hero);

    int GetRowCount() const { return static_cast<int>(mTeamLabels.size()); }
    Label* GetTeamLabel(int row) const { return mTeamLabels[static_cast<size_t>(row)]; }
    Label* GetNameLabel(int row) const { return mNameLabels[static_cast<size_t>(row)]; }
    Label* GetHeroLabel(int row) const { return mHeroLabels[static_cast<size_t>(row)]; }
    MenuButton* GetTeamButton(int row) const { return mTeamButtons[static_cast<size_t>(row)]; }
    MenuButton* GetKindButton(int row) const { return mKindButtons[static_cast<size_t>(row)]; }
    MenuButton* GetHeroButton(int row) const { return mHeroButtons[static_cast<size_t>(row)]; }
    PlayerSlotWidget* GetTeamList(int row) const { return mTeamLists[static_cast<size_t>(row)]; }
    PlayerSlotWidget* GetKindList(int row) const { return mKindLists[static_cast<size_t>(row)]; }
    PlayerSlotWidget* GetHeroList(int row) const { return mHeroLists[static_cast<size_t>(row)]; }
    MenuButton* GetStartButton() const { return mStartButton; }
    // The line under the rows that says what a row's boss letter is, and
    // whose the pointer rests on.
    Label* GetBossLine() const { return mBossLine; }
    Container* GetRoot() const { return mRoot; }
    Container* GetPanel() const { return mPanel; }
    bool IsSkirmish() const { return mSkirmish; }

private:
    void OpenList(std::vector<MenuButton*>& buttons, std::vector<PlayerSlotWidget*>& lists, Button* clicked);
    PlayerSlotWidget* MakeList(int row, int x, int y);
    MenuButton* MakeRowButton(ImageRect* image, int width, int x, int y, int z, bool enabled,
                              MenuButton* made = nullptr);
    void ShowBossLine(const std::string& text);
    Label* MakeRowLabel(int x, int y, const std::string& text, VX::RenderColor colour);
    bool IsLocalSlot(int row) const;
    void SendProfileHero(int hero);

    Container* mRoot;
    Container* mPanel;
    VX::Widget* mPanelBackground;
    MenuButton* mStartButton;
    Container* mRows;
    std::vector<Label*> mTeamLabels;
    std::vector<Label*> mNameLabels;
    std::vector<Label*> mHeroLabels;
    std::vector<MenuButton*> mTeamButtons;
    std::vector<MenuButton*> mKindButtons;
    std::vector<MenuButton*> mHeroButtons;
    std::vector<PlayerSlotWidget*> mTeamLists;
    std::vector<PlayerSlotWidget*> mKindLists;
    std::vector<PlayerSlotWidget*> mHeroLists;
    Label* mBossLine = nullptr;
    VX::Widget* mLogo;
    ImageRect* mPanelImage;
    ImageRect* mRowLeftImage;
    ImageRect* mRowCenterImage;
    ImageRect* mRowRightImage;
    ImageRect* mAcceptImage;
    ImageRect* mLogoImage;
    bool mSkirmish;
};
