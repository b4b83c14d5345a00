/*
 * Shows the chosen profile's name, unlocked super units, campaign difficulty and multiplayer boss,
 * and lets the player change all but the units. Init builds the widgets once, and Refresh fills
 * them from the profile. A click writes the new value to the profile first and then calls Refresh,
 * so the profile is the one source of what is shown. Typing in the name field saves the name with
 * each accepted key. The profile list, when present, is told of each change.
 */
#include "ui/frontend/HeroSelectScreen.h"

#include <vector>

#include "engine/core/IniFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/core/Profile.h"
#include "game/core/SinglePlayerProfile.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/IconTextureHandler.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/ModelPreview.h"
#include "ui/frontend/ProfileListScreen.h"
#include "ui/frontend/ProfileMenu.h"

namespace
{
// The one instance of the screen. It exists for the whole run, while its widgets live from Init to
// Destroy.
HeroSelectScreen sHeroSelectScreen;

const VX::RenderColor kLightBlue(0, 210, 255, 255);
const VX::RenderColor kGreen(0, 255, 0, 255);
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kRed(255, 0, 0, 255);
const VX::RenderColor kOrange(255, 150, 0, 255);
const VX::RenderColor kYellow(255, 255, 0, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);
const VX::RenderColor kWhite(255, 255, 255, 255);

const int kKeyBackspace = 14;
// The width of the field's picture, which limits the name by its drawn width and not by a number
// of letters.
const int kInputFieldWidth = 230;

struct SuperUnit
{
    const char* name;
    int type;
};
// The order is that of the icons on screen, four to a line. The name picks the portrait and the
// type is compared with the profile's unlocked units, so both must stay in step.
const SuperUnit kSuperUnits[HeroSelectScreen::UNIT_COUNT] = {
    {"SNIPER", 24},     {"STOREMANAGER", 27}, {"THIEF", 25},       {"INFILTRATOR", 26},
    {"ASSASSIN", 22},   {"BOMBER", 23},       {"SUPERBOUNCER", 28}, {"BODYGUARD", 29},
    {"SUPERNINJA", 33}, {"BLACKWIDOW", 30},   {"BAZOOKAUNIT", 31},  {"BUSINESSMAN", 34},
};

struct Hero
{
    const char* name;
    int modelType;
    const char* state;
    int weapon;
    const char* weaponText;
    const char* primary;
    const char* secondary;
    const char* weakness;
    const char* description;
};
// Indexed by the "Hero" number in the profile. A fifth entry would also need the limit of 3 raised
// in Refresh and Click.
const Hero kHeroes[4] = {
    {"PELNO", 7, "IDLE", 9, "Tommy Gun", "Leadership", "Business", "Low Accuracy", "HERO_DESCRIPTION_PELNO"},
    {"TUSKY", 9, "IDLE2", 11, "Two Tommy Guns", "Combat", "Business", "Bad Leadership", "HERO_DESCRIPTION_TUSKY"},
    {"DORSIO", 10, "IDLE", 22, "Sniper Rifle", "Business", "Combat", "Low Hitpoints", "HERO_DESCRIPTION_DORSIO"},
    {"TEVARO", 8, "IDLE", 8, "Shotgun", "Leadership", "Business", "Low Stamina", "HERO_DESCRIPTION_TEVARO"},
};
// Refresh lists the hero's values in this same order, so that each lands beside its caption.
const char* const kAttributeCaptions[4] = {"Best Weapon:", "Primary Skill:", "Secondary Skill:", "Weakness:"};

const char* const kFolder = "data/user_interface/preplay/profileview/";

Label* MakeLabel(Container* parent, const std::string& text, VX::RenderColor colour, int size, int outline,
                 int alignment)
{
    Label* label = new Label(parent);
    label->SetFont("Impact", size, outline, kBlack);
    label->SetColor(kClear);
    label->SetTextColor(colour);
    label->SetAlignment(alignment);
    label->SetText(text);
    return label;
}

// A null image leaves a plain white widget of the given size.
VX::Widget* MakePicture(Container* parent, ImageRect* image, int width, int height, int x, int y, int z)
{
    VX::Widget* widget = new VX::Widget(parent);
    widget->SetSize(width, height);
    widget->SetColor(kWhite);
    if (image)
        image->ApplyTo(widget);
    parent->SetChildPosition(widget, x, y, z);
    return widget;
}

VX::IniFile* CurrentProfile()
{
    return gProfile ? gProfile->GetIniFile() : nullptr;
}

// The default serves both for a missing key and for a missing profile.
int ProfileInt(const char* key, int defaultValue)
{
    VX::IniFile* profile = CurrentProfile();
    return profile ? profile->GetIntValue("Profile", key, defaultValue) : defaultValue;
}

// Alpha has to be compared too: the two arrow colours differ in nothing else, 255 against 51.
bool SameColour(const VX::RenderColor& a, const VX::RenderColor& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

template <typename T> void SafeDelete(T*& pointer)
{
    // Clearing the pointer lets Destroy run twice, as its check of mRoot then stops the second
    // call.
    delete pointer;
    pointer = nullptr;
}
} // namespace

HeroSelectScreen* gHeroSelectScreen = &sHeroSelectScreen;

HeroNameEditBox::HeroNameEditBox(Container* parent) : EditBox(parent) {}

HeroNameEditBox::~HeroNameEditBox() = default;

// Lets the edit box take the key, then saves the new text to the profile and has the list card and
// the option pages redrawn from it. The width is checked before the key is handled, so a name 229
// wide still takes one more letter.
void HeroNameEditBox::OnKeyDown(int key, bool shift, bool ctrl, bool alt)
{
    // A name as wide as its field takes no more keys than the one that shortens it.
    if (GetTextWidth() >= kInputFieldWidth && key != kKeyBackspace)
        return;
    EditBox::OnKeyDown(key, shift, ctrl, alt);
    if (gProfile)
        gProfile->SetName(GetText());
    if (gProfileListScreen)
        gProfileListScreen->RefreshSelectedCard();
    ProfileMenu::RefreshOptionPages();
}

HeroSelectScreen::HeroSelectScreen()
    : mRoot(nullptr), mProfileNameCaption(nullptr), mInputFieldImage(nullptr), mInputField(nullptr),
      mInputShadow(nullptr), mNameInput(nullptr), mSuperUnitsCaption(nullptr), mDifficultyButton(nullptr),
      mSuperUnitsBackground(nullptr), mSuperUnitsShadow(nullptr), mDifficultyBar(nullptr), mUnitIcons(),
      mUnitShades(), mUnitTypes(), mHeroContainer(nullptr), mHeroCaption(nullptr), mHeroTextBackground(nullptr),
      mHeroShadow(nullptr), mAttributes(), mHeroDescription(nullptr), mHeroName(nullptr),
      mHeroPictureFrame(nullptr), mHeroModel(nullptr), mLeftArrow(nullptr), mRightArrow(nullptr), mImages(),
      mIcons(nullptr), mArrowColour(150, 11, 0, 255), mArrowFadedColour(150, 11, 0, 51)
{
}

// Deletes no widgets; Destroy has to be called for that while the user interface still exists.
HeroSelectScreen::~HeroSelectScreen() = default;

// A number outside the table gives -1, which matches none of its types.
int HeroSelectScreen::GetUnitType(int k)
{
    return k >= 0 && k < UNIT_COUNT ? kSuperUnits[k].type : -1;
}

const char* HeroSelectScreen::GetUnitTypeName(int k)
{
    return k >= 0 && k < UNIT_COUNT ? kSuperUnits[k].name : "";
}

// Loads the pictures first, then builds the widgets that use them, and fills them last. It
// overwrites the pointers without deleting what they held, so Destroy must come between two calls.
void HeroSelectScreen::Init(Container* parent)
{
    LocaleTable& texts = LocaleTable::Get();
    const std::string folder = kFolder;
    // Arrow left, arrow right, hero text background, hero background, super
    // units background, hero shadow, super units shadow, input shadow,
    // difficulty bar.
    mImages[0] = new ImageRect("data/user_interface/preplay/arrowleft.png", 0, 0, 24, 63);
    mImages[1] = new ImageRect("data/user_interface/preplay/arrowright.png", 0, 0, 24, 63);
    mImages[2] = new ImageRect(folder + "HeroTextBackground.png", 0, 0, 252, 234);
    mImages[3] = new ImageRect(folder + "HeroBackground.png", 0, 0, 230, 234);
    mImages[4] = new ImageRect(folder + "UnlockedCharactersBackground.png", 0, 0, 230, 152);
    mImages[5] = new ImageRect(folder + "HeroTransparentBG.png", 0, 0, 512, 254);
    mImages[6] = new ImageRect(folder + "UnlockedCharactersTransparent.png", 0, 0, 256, 178);
    mImages[7] = new ImageRect(folder + "inputfieldTransparent.png", 0, 0, 256, 59);
    mImages[8] = new ImageRect(folder + "toggledifficulty.png", 0, 0, 149, 16);
    mInputFieldImage = new ImageRect(folder + "inputfield.png", 0, 0, 230, 28);
    // The page packs the super units' portraits into an atlas of its own.
    mIcons = new IconTextureHandler();
    mIcons->AssembleTexture("data/user_interface/functionbar/Character_Icons_32x32/");

    mRoot = new Container(parent, true);
    mRoot->SetRelativeSize(1.0f, 1.0f);
    parent->SetChildPosition(mRoot, 0, 0, -2);

    mProfileNameCaption = MakeLabel(mRoot, texts.GetText("Profile Name", 7), kLightBlue, 19, 4, 0);
    mRoot->SetChildPosition(mProfileNameCaption, 40, 104, -10);
    mInputShadow = MakePicture(mRoot, mImages[7], 254, 54, 10, 115, -1);
    mInputField = MakePicture(mRoot, mInputFieldImage, 230, 28, 22, 127, -1);
    mNameInput = new HeroNameEditBox(mRoot);
    mNameInput->SetSize(200, 16);
    ApplyFontStyle(mNameInput, "PrePlayMenu*Text", 0, kBlack);
    mNameInput->SetColor(kClear);
    mNameInput->SetTextColor(kGreen);
    mNameInput->SetAlignment(2);
    mRoot->SetChildPosition(mNameInput, 37, 133, -2);

    mSuperUnitsCaption = MakeLabel(mRoot, texts.GetText("Unlocked Super Units", 7), kLightBlue, 19, 4, 2);
    mRoot->SetChildPosition(mSuperUnitsCaption, 40, 182, -10);
    mSuperUnitsShadow = MakePicture(mRoot, mImages[6], 254, 186, 10, 188, 0);
    mSuperUnitsBackground = MakePicture(mRoot, mImages[4], 230, 160, 22, 201, -1);
    for (int k = 0; k < UNIT_COUNT; ++k)
    {
        const int x = 62 + 39 * (k % 4), y = 219 + 39 * (k / 4);
        mUnitTypes[k] = kSuperUnits[k].type;
        mUnitIcons[k] = MakePicture(mRoot, mIcons->GetIcon(kSuperUnits[k].name), 32, 32, x, y, -1);
        mUnitShades[k] = new VX::Widget(mRoot);
        mUnitShades[k]->SetSize(32, 32);
        // Not quite opaque and in front of the portrait, so a locked unit shows darkened. Refresh
        // hides the shade of an unlocked one.
        mUnitShades[k]->SetColor(VX::RenderColor(0, 0, 0, 200));
        mRoot->SetChildPosition(mUnitShades[k], x, y, -2);
    }
    mDifficultyBar = MakePicture(mRoot, mImages[8], 149, 16, 62, 337, -10);
    // The bar is just a coloured backdrop; the button in front of it carries the caption and takes
    // the click.
    mDifficultyBar->Disable();
    mDifficultyButton = new MenuButton(mRoot, false, kLightBlue, kCream);
    mDifficultyButton->SetTextColor(kLightBlue);
    mDifficultyButton->SetFont("Impact", 17, 0, kBlack);
    mDifficultyButton->SetColor(kClear);
    mDifficultyButton->SetAlignment(1);
    // The screen passes itself along, so the static OnButton can find it again. The arrows use the
    // same callback, and Click tells the three buttons apart by their pointers.
    mDifficultyButton->SetCallback(&HeroSelectScreen::OnButton, this);
    mRoot->SetChildPosition(mDifficultyButton, 137, 336, -11);

    mHeroCaption = MakeLabel(mRoot, texts.GetText("Selected Multiplayer Boss", 7), kLightBlue, 19, 4, 0);
    mRoot->SetChildPosition(mHeroCaption, 305, 104, -10);
    mHeroContainer = new Container(mRoot, true);
    mHeroContainer->SetSize(530, 360);
    mRoot->SetChildPosition(mHeroContainer, 275, 115, -1);
    mHeroShadow = MakePicture(mHeroContainer, mImages[5], 518, 258, 0, 0, -1);
    mHeroPictureFrame = MakePicture(mHeroContainer, mImages[3], 230, 234, 12, 12, -2);
    mHeroModel = new ModelPreview(mHeroContainer, 0.6283185f, true);
    mHeroModel->SetSize(226, 230);
    mHeroModel->SetColor(kClear);
    // Two pixels in from the frame on each side: 226 by 230 within 230 by 234.
    mHeroContainer->SetChildPosition(mHeroModel, 14, 14, -3);
    mHeroName = new Label(mHeroContainer);
    mHeroName->SetFont("Impact", 29, 2, kYellow);
    mHeroName->SetColor(kClear);
    mHeroName->SetTextColor(kRed);
    mHeroName->SetAlignment(2);
    mHeroName->SetSize(185, 50);
    // A first position only: Refresh moves the name so that its right edge stands at 225, whatever
    // its length.
    mHeroContainer->SetChildPosition(mHeroName, 225, 30, -4);
    mHeroTextBackground = MakePicture(mHeroContainer, mImages[2], 252, 234, 255, 12, -2);
    mHeroDescription = MakeLabel(mHeroContainer, "", kLightBlue, 17, 0, 4);
    mHeroDescription->SetSize(252, 200);
    mHeroContainer->SetChildPosition(mHeroDescription, 280, 30, -3);
    // Even entries are captions and odd ones the values beside them, two to a line. Entry 5 is the
    // value on the third line: x = 280 + 110 = 390, y = 165 + 32 = 197. The values stay empty
    // until Refresh.
    for (int i = 0; i < ATTRIBUTE_COUNT; ++i)
    {
        const std::string text = i % 2 == 0 ? texts.GetText(kAttributeCaptions[i / 2], 7) : std::string();
        mAttributes[i] = MakeLabel(mHeroContainer, text, i % 2 == 0 ? kLightBlue : kGreen, 17, 0, 0);
        mAttributes[i]->SetSize(100, 20);
        mHeroContainer->SetChildPosition(mAttributes[i], 280 + 110 * (i % 2), 165 + 16 * (i / 2), -3);
    }
    MenuButton** arrows[2] = {&mLeftArrow, &mRightArrow};
    for (int i = 0; i < 2; ++i)
    {
        MenuButton* arrow = new MenuButton(mHeroContainer, true, mArrowColour, kCream);
        arrow->SetSize(24, 64);
        // Images 0 and 1 must be the left and right arrow, as the loop counter picks them.
        mImages[i]->ApplyTo(arrow);
        // Both arrows have to start in the faded colour, because SetArrowState enables an arrow
        // only if it finds that colour on it.
        arrow->SetColor(mArrowFadedColour);
        arrow->SetCallback(&HeroSelectScreen::OnButton, this);
        mHeroContainer->SetChildPosition(arrow, i == 0 ? 21 : 209, 170, -4);
        *arrows[i] = arrow;
    }
    Refresh();
}

// Rereads the profile and brings all the widgets in line with it. Does nothing before Init, so
// other screens may call it at any time.
void HeroSelectScreen::Refresh()
{
    if (!mRoot)
        return;
    LocaleTable& texts = LocaleTable::Get();
    VX::IniFile* profile = CurrentProfile();

    mNameInput->SetText(profile ? profile->GetValue("Profile", "Name", "NotFound") : std::string("NotFound"));

    // All units are locked first and the profile's own then uncovered. Otherwise units unlocked in
    // the profile shown before would stay open.
    for (VX::Widget* shade : mUnitShades)
        shade->SetVisible(true);
    if (gProfile && gProfile->GetSinglePlayerProfile())
        for (ECharacterType type : gProfile->GetSinglePlayerProfile()->GetUnlockedSuperUnits())
            for (int k = 0; k < UNIT_COUNT; ++k)
                if (mUnitTypes[k] == int(type))
                    mUnitShades[k]->SetVisible(false);

    static const char* const kDifficulties[3] = {"EASY CAMPAIGN", "NORMAL CAMPAIGN", "HARD CAMPAIGN"};
    const VX::RenderColor barColours[3] = {kGreen, kOrange, kRed};
    const int difficulty = ProfileInt("SinglePlayerDifficulty", 2);
    // Stored difficulties run from 1 to 3, so the tables are read at one less. Any other number
    // leaves the former caption and colour in place.
    if (difficulty >= 1 && difficulty <= 3)
    {
        mDifficultyButton->SetText(texts.GetText(kDifficulties[difficulty - 1], 7));
        mDifficultyBar->SetColor(barColours[difficulty - 1]);
    }
    // The button takes the size of its new caption and is centred on x = 137, the middle of the
    // bar: a caption 90 wide starts at 92.
    int w = 0, h = 0;
    mDifficultyButton->GetTextSize(&w, &h);
    mDifficultyButton->SetSize(w, h);
    mRoot->SetChildPosition(mDifficultyButton, 137 - w / 2, 336, -11);

    // Without a profile this is hero 0, so the first boss is shown. Numbers outside the table are
    // caught by the check below, before they are used as an index.
    const int hero = ProfileInt("Hero", 0);
    const bool known = hero >= 0 && hero <= 3;
    if (known)
    {
        const Hero& row = kHeroes[hero];
        mHeroName->SetText(texts.GetText(row.name, 20));
        mHeroDescription->SetText(texts.GetText(row.description, 7));
        // Value i goes to the odd entry 2 * i + 1: the weakness, i = 3, lands in entry 7, beside
        // its caption in entry 6.
        const char* values[4] = {row.weaponText, row.primary, row.secondary, row.weakness};
        for (int i = 0; i < 4; ++i)
            mAttributes[2 * i + 1]->SetText(texts.GetText(values[i], 7));
    }
    else
    {
        mHeroName->SetText("");
        mHeroDescription->SetText("");
        // Cleared so that the texts of the hero shown before do not remain.
        for (int i = 0; i < 4; ++i)
            mAttributes[2 * i + 1]->SetText("");
    }
    mHeroDescription->SetSize(225, 144);
    // In front of the model, which shares its corner.
    mHeroContainer->SetChildPosition(mHeroName, 225 - mHeroName->GetTextWidth(), 30, -4);
    // A hero number outside the table still gets a figure: the model and weapon of hero 0, but in
    // the state "IDLE2".
    if (known)
        mHeroModel->SetModel(kHeroes[hero].modelType, kHeroes[hero].state, kHeroes[hero].weapon);
    else
        mHeroModel->SetModel(7, "IDLE2", 9);

    // The arrows stop at the ends of the table: no step left from hero 0 and none right from hero
    // 3.
    SetArrowState(mLeftArrow, hero == 0);
    SetArrowState(mRightArrow, hero == 3);
}

// The arrow's colour doubles as the record of its state. An arrow is lit and enabled only when it
// carries the faded colour; in any other colour it is left as it is.
void HeroSelectScreen::SetArrowState(MenuButton* arrow, bool faded)
{
    if (faded)
    {
        arrow->SetColor(mArrowFadedColour);
        arrow->Disable();
    }
    else if (SameColour(arrow->GetColor(), mArrowFadedColour))
    {
        arrow->SetColor(mArrowColour);
        arrow->Enable();
    }
}

// Show and Hide switch the root's visibility and keep the widgets; before Init both do nothing.
void HeroSelectScreen::Show()
{
    if (mRoot)
        mRoot->SetVisible(true);
}

void HeroSelectScreen::Hide()
{
    if (mRoot)
        mRoot->SetVisible(false);
}

void HeroSelectScreen::OnButton(Button* clicked, void* userData)
{
    static_cast<HeroSelectScreen*>(userData)->Click(clicked);
}

// Changes one profile value, then redraws this screen and the profile list. Without a profile, on
// an unknown button or at the end of the hero range it returns before anything is written or
// redrawn.
void HeroSelectScreen::Click(Button* clicked)
{
    VX::IniFile* profile = CurrentProfile();
    if (!profile || !gProfile)
        return;
    const int hero = profile->GetIntValue("Profile", "Hero", 0);
    bool heroChanged = false;
    if (clicked == mLeftArrow)
    {
        if (hero <= 0)
            return;
        profile->SetValue("Profile", "Hero", hero - 1);
        heroChanged = true;
    }
    else if (clicked == mRightArrow)
    {
        if (hero == 3)
            return;
        profile->SetValue("Profile", "Hero", hero + 1);
        heroChanged = true;
    }
    else if (clicked == mDifficultyButton)
    {
        // Steps round in a circle: 1 gives 2, 2 gives 3 and 3 gives 1. With nothing stored it
        // counts as 2, so the first click gives 3.
        gProfile->SetSinglePlayerDifficulty(profile->GetIntValue("Profile", "SinglePlayerDifficulty", 2) % 3 + 1);
    }
    else
    {
        return;
    }
    // Comes after the write, as it reads the hero and the difficulty back from the profile.
    Refresh();
    if (!gProfileListScreen)
        return;
    gProfileListScreen->UpdateArrows();
    // A new hero touches the selected card alone; a new difficulty has the whole list refreshed.
    if (heroChanged)
        gProfileListScreen->RefreshSelectedCard();
    else
        gProfileListScreen->Refresh();
}

// Undoes Init from the inside out: textures are let go, pictures deleted, then children before
// their containers and the root last.
void HeroSelectScreen::Destroy()
{
    // Init makes all the widgets together with the root, so a root that exists also vouches for
    // the pointers used unchecked below.
    if (!mRoot)
        return;
    // Widgets let go of the textures before the records release them.
    VX::Widget* textured[] = {mInputField, mInputShadow, mSuperUnitsBackground, mSuperUnitsShadow, mDifficultyBar,
                              mHeroTextBackground, mHeroShadow, mHeroPictureFrame, mLeftArrow, mRightArrow};
    for (VX::Widget* widget : textured)
        widget->SetTexture(nullptr);
    // The portraits share the atlas held by mIcons, which is why they drop their textures here and
    // the atlas is released at the very end.
    for (VX::Widget* icon : mUnitIcons)
        icon->SetTexture(nullptr);
    for (ImageRect*& image : mImages)
        SafeDelete(image);
    SafeDelete(mInputFieldImage);
    for (int k = 0; k < UNIT_COUNT; ++k)
    {
        SafeDelete(mUnitIcons[k]);
        SafeDelete(mUnitShades[k]);
    }
    for (Label*& label : mAttributes)
        SafeDelete(label);
    // The arrows, the model and the hero texts are children of mHeroContainer and must go before
    // it.
    SafeDelete(mLeftArrow);
    SafeDelete(mRightArrow);
    SafeDelete(mHeroModel);
    SafeDelete(mHeroName);
    SafeDelete(mHeroDescription);
    SafeDelete(mHeroTextBackground);
    SafeDelete(mHeroPictureFrame);
    SafeDelete(mHeroShadow);
    SafeDelete(mHeroContainer);
    SafeDelete(mHeroCaption);
    SafeDelete(mDifficultyButton);
    SafeDelete(mDifficultyBar);
    SafeDelete(mSuperUnitsBackground);
    SafeDelete(mSuperUnitsShadow);
    SafeDelete(mSuperUnitsCaption);
    SafeDelete(mNameInput);
    SafeDelete(mInputField);
    SafeDelete(mInputShadow);
    SafeDelete(mProfileNameCaption);
    SafeDelete(mRoot);
    // The handler is asked to release its textures while it still exists; deleting it comes after.
    if (mIcons)
        mIcons->ReleaseTextures();
    SafeDelete(mIcons);
}
