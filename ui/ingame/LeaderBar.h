#pragma once

#include "engine/render/RenderColor.h"
#include "ui/ingame/FunctionBarButton.h"

class Button;
class Character;
class Container;
class CharacterPortraitButton;
class DetailViewButton;
class Family;
class HintProgressBar;
class IconTextureHandler;
class ImageRect;
class ProgressBar;
namespace VX
{
class Widget;
}

// The top-left strip of the HUD with the local family's leaders: the capo in
// a large panel, the first three capo sottos beside him, each with a live
// portrait, health and skill bars, level stars and a hit flash; and right of
// them the unit hub, a slot for every member, super unit and the prospect.
// A click selects as a click in the game view would; nothing here sends an
// order. It reads the world once per step and changes only the interface.
class LeaderBar
{
public:
    static constexpr int kCapoSottoPanels = 3;
    static constexpr int kMemberSlots = 20;
    static constexpr int kSuperUnitSlots = 10;
    // The click user data of the capo's portrait and of the detail button;
    // the capo sottos' portraits are 1 to 3.
    static constexpr int kCapoClick = 0;
    static constexpr int kDetailClick = 8;
    // Two clicks closer than this in real time are a double click.
    static constexpr double kDoubleClickSeconds = 0.5;

    // One slot of the hub.
    struct HubSlot
    {
        // Its tooltip on the help line says whose place it is.
        FunctionBarButton* mButton = nullptr;
        VX::Widget* mFlash = nullptr;
        ProgressBar* mHealth = nullptr;
        VX::Widget* mStar = nullptr;
        VX::Widget* mStatus = nullptr;
        // The id its button calls back with, -1 while it takes no clicks.
        int mClickId = -1;
    };
    // One leader's panel; the capo's has no container of its own.
    struct LeaderPanel
    {
        Container* mPanel = nullptr;
        VX::Widget* mBackground = nullptr;
        VX::Widget* mSelection = nullptr;
        VX::Widget* mFlash = nullptr;
        CharacterPortraitButton* mPortrait = nullptr;
        HintProgressBar* mHealth = nullptr;
        HintProgressBar* mSkill = nullptr;
        VX::Widget* mStars[2] = {};
        int mStarFrame = 0;
    };

    // Builds the bar at (x, y) in the HUD layer, hidden until a step shows
    // its parts; false without the HUD layer.
    static bool Init(int x, int y);
    static void Destroy();
    // The interface toggle hides the whole bar; showing it waits for the
    // player's interface to be visible.
    static void Show(bool show);
    static bool IsVisible();
    // Once per world step, and at once when a capo sotto dies.
    static void Update();

    static void OnLeaderClicked(Button* button, void* userData);
    static void OnMemberClicked(Button* button, void* userData);
    static void OnSuperUnitClicked(Button* button, void* userData);

    // The colour of a level's star or a rank's coin.
    static VX::RenderColor LevelColour(int n);
    // The hit flash's alpha for a hit at game time hitTime (-1 none) seen at
    // now, -1 while no flash shows.
    static int FlashAlpha(int hitTime, int now);
    // The hub's place for this many visible leaders and screen width.
    static int HubX(int visibleLeaders, bool wide);

    // What the tests and the other panels read.
    Container* GetRoot() const { return mRoot; }
    const LeaderPanel& GetPanel(int index) const { return index == 0 ? mBoss : mCapoSottos[index - 1]; }
    VX::Widget* GetBossCoin(int index) const { return mBossCoins[index]; }
    VX::Widget* GetDoNotDisturb() const { return mDoNotDisturb; }
    DetailViewButton* GetDetailButton() const { return mDetailButton; }
    Container* GetMemberGrid() const { return mMemberGrid; }
    Container* GetSuperUnitRow() const { return mSuperUnitRow; }
    const HubSlot& GetMemberSlot(int slot) const { return mMembers[slot]; }
    const HubSlot& GetSuperUnitSlot(int slot) const { return mSuperUnits[slot]; }
    const HubSlot& GetProspectSlot() const { return mProspect; }
    int GetVisibleLeaderCount() const { return mVisibleLeaders; }

private:
    LeaderBar() = default;
    ~LeaderBar() = default;

    void Build(int x, int y);
    void BuildPanel(LeaderPanel& panel, Container* parent, bool boss, int clickData);
    void BuildSlot(HubSlot& slot, Container* parent);
    void UpdateCapo(Family& family);
    void UpdateCapoSotto(LeaderPanel& panel, Character* capoSotto);
    void UpdateSkillBar(HintProgressBar* bar, Character& character, bool namedBoss);
    void UpdateHubLayout();
    void UpdateMembers(Family& family);
    void UpdateSuperUnits(Family& family);
    void PrepareSlot(HubSlot& slot);
    void HideSlot(HubSlot& slot);
    void FillSlot(HubSlot& slot, Character& unit, bool superUnit);
    static void PlaceSlot(HubSlot& slot, Container* parent, int x, int y);
    void ShowHub(bool show);
    static void OnSlotClicked(Button* button, void* userData, bool superUnit);
    static bool TakeDoubleClick();

    bool mHidden = false;
    Container* mRoot = nullptr;
    LeaderPanel mBoss;
    LeaderPanel mCapoSottos[kCapoSottoPanels];
    VX::Widget* mBossCoins[2] = {};
    VX::Widget* mDoNotDisturb = nullptr;
    DetailViewButton* mDetailButton = nullptr;
    int mBarY = 0;
    int mVisibleLeaders = 0;

    ImageRect* mBossBackgroundImage = nullptr;
    ImageRect* mCapoSottoBackgroundImage = nullptr;
    ImageRect* mIndicatorImage = nullptr;
    ImageRect* mStarImage = nullptr;
    ImageRect* mCoinImage = nullptr;
    ImageRect* mDoNotDisturbImage = nullptr;
    ImageRect* mBossSelectedImage = nullptr;
    ImageRect* mCapoSottoSelectedImage = nullptr;
    ImageRect* mSlotFrameImage = nullptr;

    Container* mMemberGrid = nullptr;
    HubSlot mMembers[kMemberSlots];
    IconTextureHandler* mStatusIcons = nullptr;
    Container* mSuperUnitRow = nullptr;
    HubSlot mSuperUnits[kSuperUnitSlots];
    HubSlot mProspect;
    int mSuperUnitRows = 1;

    double mLastClickTime = -1000.0;
};

// The one bar, null while unbuilt.
extern LeaderBar* gHudLeaderBar;
