#pragma once

#include <string>

class CharacterModelWidget;
class CharacterPortraitButton;
class Container;
class FunctionBarButton;
class HintProgressBar;
class IconTextureHandler;
class ImageRect;
class Label;
namespace VX
{
class Widget;
}

// The lower-left panel about the first selected character: a live portrait,
// health and skill bars, level stars and, for mafiosi, the current weapon's
// ammunition, the money it stands for and its kill or skill count. It reads
// the world once per step and changes only its own widgets.
class CharacterInfoPanel
{
public:
    // The rows beside the portrait stack from the top in this step.
    static constexpr int kRowPitch = 33;

    // Builds the panel at (x, y) in the HUD layer (negative from the far
    // edge); false without the layer.
    static bool Init(int x, int y);
    static void Destroy();
    static void Update();
    // Showing waits for the player's interface to be visible.
    static void Show(bool show);
    static bool IsVisible();

    virtual ~CharacterInfoPanel() = default;

    Container* GetRoot() const { return mRoot; }
    CharacterPortraitButton* GetPortrait() const { return mPortrait; }
    CharacterModelWidget* GetWeaponModel() const { return mWeaponModel; }
    HintProgressBar* GetHealthBar() const { return mHealthBar; }
    HintProgressBar* GetSkillBar() const { return mSkillBar; }
    FunctionBarButton* GetAmmoButton() const { return mAmmoButton; }
    FunctionBarButton* GetMoneyButton() const { return mMoneyButton; }
    FunctionBarButton* GetScoreButton() const { return mScoreButton; }
    Label* GetAmmoLabel() const { return mAmmoLabel; }
    Label* GetMoneyLabel() const { return mMoneyLabel; }
    Label* GetScoreLabel() const { return mScoreLabel; }
    VX::Widget* GetStar(int index) const { return mStars[index]; }
    VX::Widget* GetCoin(int index) const { return mCoins[index]; }
    // The icon the ammunition row shows, empty while it is hidden.
    const std::string& GetAmmoIconName() const { return mAmmoIconName; }

private:
    CharacterInfoPanel() = default;
    void Build(int x, int y);
    void Refresh();

    Container* mRoot = nullptr;
    VX::Widget* mBackground = nullptr;
    VX::Widget* mSelectedFrame = nullptr;
    FunctionBarButton* mAmmoButton = nullptr;
    FunctionBarButton* mMoneyButton = nullptr;
    FunctionBarButton* mScoreButton = nullptr;
    Label* mAmmoLabel = nullptr;
    Label* mMoneyLabel = nullptr;
    Label* mScoreLabel = nullptr;
    CharacterPortraitButton* mPortrait = nullptr;
    HintProgressBar* mHealthBar = nullptr;
    HintProgressBar* mSkillBar = nullptr;
    CharacterModelWidget* mWeaponModel = nullptr;
    VX::Widget* mStars[2] = {};
    VX::Widget* mCoins[2] = {};
    int mAnimationFrame = 0;
    ImageRect* mBackgroundImage = nullptr;
    ImageRect* mSelectedImage = nullptr;
    ImageRect* mIndicatorImage = nullptr;
    ImageRect* mStarImage = nullptr;
    ImageRect* mCoinImage = nullptr;
    ImageRect* mMoneyImage = nullptr;
    IconTextureHandler* mAmmoIcons = nullptr;
    ImageRect* mKillImage = nullptr;
    ImageRect* mSkillImage = nullptr;
    std::string mAmmoIconName;
};

// The one panel, null while unbuilt.
extern CharacterInfoPanel* gCharacterInfoPanel;
