/*
 * Holds the widgets of one profile page together with the text input that renames the profile.
 * Outside code drives the page through the public calls and reaches its widgets through getters
 * that hand out the stored pointers. Button presses enter through a static function, because a
 * plain function pointer carries no object of its own.
 */
#pragma once

#include <string>

#include "engine/render/RenderColor.h"
#include "engine/ui/EditBox.h"

// Pointers alone need no more than these names; EditBox is a base class and RenderColor is held by
// value, so both need their full headers.
class Button;
class Container;
class IconTextureHandler;
class ImageRect;
class Label;
class MenuButton;
class ModelPreview;

// The profile name input: every accepted key renames the profile at once.
class HeroNameEditBox : public EditBox
{
public:
    explicit HeroNameEditBox(Container* parent);
    ~HeroNameEditBox() override;
    void OnKeyDown(int key, bool shift, bool ctrl, bool alt) override;
};

// The general page of the profile menu: the profile's name, its campaign
// difficulty and unlocked super units, and the boss it leads in multiplayer
// games. The profile is the only store: every change is written at once.
class HeroSelectScreen
{
public:
    enum
    {
        // Sizes the icon, shade and type arrays alike and bounds their getters, so k runs from 0
        // to 11.
        UNIT_COUNT = 12,
        ATTRIBUTE_COUNT = 8,
        IMAGE_COUNT = 9
    };

    HeroSelectScreen();
    virtual ~HeroSelectScreen();
    // Copying is barred because a copy would share the same raw widget pointers.
    HeroSelectScreen(const HeroSelectScreen&) = delete;
    HeroSelectScreen& operator=(const HeroSelectScreen&) = delete;

    void Init(Container* parent);
    void Refresh();
    void Show();
    void Hide();
    void Destroy();
    static void OnButton(Button* clicked, void* userData);

    // The super units in icon order, row by row.
    static int GetUnitType(int k);
    static const char* GetUnitTypeName(int k);

    Container* GetRoot() const { return mRoot; }
    HeroNameEditBox* GetNameInput() const { return mNameInput; }
    MenuButton* GetDifficultyButton() const { return mDifficultyButton; }
    VX::Widget* GetDifficultyBar() const { return mDifficultyBar; }
    // An index outside the array gives null instead of reading past it: 11 is the last icon, while
    // -1 and 12 give null.
    VX::Widget* GetUnitIcon(int k) const { return k >= 0 && k < UNIT_COUNT ? mUnitIcons[k] : nullptr; }
    VX::Widget* GetUnitShade(int k) const { return k >= 0 && k < UNIT_COUNT ? mUnitShades[k] : nullptr; }
    Container* GetHeroContainer() const { return mHeroContainer; }
    Label* GetHeroName() const { return mHeroName; }
    Label* GetHeroDescription() const { return mHeroDescription; }
    // Valid indices are 0 to 7; others give null.
    Label* GetAttribute(int i) const { return i >= 0 && i < ATTRIBUTE_COUNT ? mAttributes[i] : nullptr; }
    ModelPreview* GetHeroModel() const { return mHeroModel; }
    MenuButton* GetLeftArrow() const { return mLeftArrow; }
    MenuButton* GetRightArrow() const { return mRightArrow; }

private:
    void Click(Button* clicked);
    void SetArrowState(MenuButton* arrow, bool faded);

    Container* mRoot;
    Label* mProfileNameCaption;
    ImageRect* mInputFieldImage;
    VX::Widget* mInputField;
    VX::Widget* mInputShadow;
    HeroNameEditBox* mNameInput;
    Label* mSuperUnitsCaption;
    MenuButton* mDifficultyButton;
    VX::Widget* mSuperUnitsBackground;
    VX::Widget* mSuperUnitsShadow;
    VX::Widget* mDifficultyBar;
    VX::Widget* mUnitIcons[UNIT_COUNT];
    VX::Widget* mUnitShades[UNIT_COUNT];
    int mUnitTypes[UNIT_COUNT];
    Container* mHeroContainer;
    Label* mHeroCaption;
    VX::Widget* mHeroTextBackground;
    VX::Widget* mHeroShadow;
    Label* mAttributes[ATTRIBUTE_COUNT];
    Label* mHeroDescription;
    Label* mHeroName;
    VX::Widget* mHeroPictureFrame;
    ModelPreview* mHeroModel;
    MenuButton* mLeftArrow;
    MenuButton* mRightArrow;
    ImageRect* mImages[IMAGE_COUNT];
    // Its destructor frees neither the atlas nor the icon records, so ReleaseTextures must run
    // before it is deleted. Rectangles obtained from GetIcon die with that call.
    IconTextureHandler* mIcons;
    VX::RenderColor mArrowColour;
    VX::RenderColor mArrowFadedColour;
};

extern HeroSelectScreen* gHeroSelectScreen;
