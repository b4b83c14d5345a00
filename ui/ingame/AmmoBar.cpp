/*
 * Shows the local family's cash, its six stocks and the bullet grade in use on the HUD layer, and
 * lets a click choose another grade. Init() builds the single bar behind gAmmoBar, Update() copies
 * the family's figures into it, and Destroy() frees it. A click changes nothing here: it passes
 * through OnMarkerClick() and OnGradeClicked() to the family's sender, and the frame moves once
 * Update() finds the family's current pool changed. Button i, label i and kRowTable[i] belong
 * together.
 */
#include "ui/ingame/AmmoBar.h"

#include <cstdint>
#include <string>

#include "engine/ui/Container.h"
#include "engine/ui/Label.h"
#include "game/sim/FamilyMessageSender.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/families/Family.h"
#include "game/players/LocalPlayer.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/IconTextureHandler.h"
#include "ui/frontend/UILayers.h"
#include "ui/ingame/AmmoBarButton.h"

AmmoBar* gAmmoBar = nullptr;

namespace
{
// The pool is the index into the family's mAmmoPools. A null hint leaves the button without one;
// the bullet rows get theirs from the marker lying over them.
struct Row
{
    const char* icon;
    const char* hint;
    int pool;
};

// Rows are in screen order, not pool order. The last three must stay pools 0, 1 and 2 in this
// order, because grade g is framed at row g + 3: grade 1 is row 4, which reads pool 1.
const Row kRowTable[AmmoBar::kRows] = {
    {"medkit", "Medkits - Delivered by the Arms Dealer", 3},
    {"timebomb", "Explosives - Delivered by the Arms Dealer", 4},
    {"cyanide", "Chemicals - Delivered by the Arms Dealer", 5},
    {"bullethi", nullptr, 0},
    {"bulletmid", nullptr, 1},
    {"bulletlo", nullptr, 2},
};

const char* const kGradeHints[AmmoBar::kGrades] = {
    "Normal Bullets - Delivered by the Arms Dealer",
    "Dum-Dum Bullets - Delivered by the Arms Dealer",
    "Explosive Bullets - Delivered by the Arms Dealer",
};

// Bullet counts below this show in red.
const int kLowBullets = 100;
const char* const kFontKey = "AmmoBar*Texts";

const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kRed(255, 0, 0, 255);
const VX::RenderColor kClear(0, 0, 0, 0);

std::string Hint(const char* key)
{
    return LocaleTable::Get().GetText(key, 4);
}

// With no handler or no such icon the button keeps its look.
void SetIcon(IconTextureHandler* icons, Button* button, const char* key)
{
    if (ImageRect* image = icons != nullptr ? icons->GetIcon(key) : nullptr)
        image->ApplyTo(button);
}

// The caller owns the label, which reads 0 until the first Update().
Label* MakeLabel(Container* root, int x, int y)
{
    Label* label = new Label(root);
    root->SetChildPosition(label, x, y, 0);
    // The counts stand over the city itself: a dark rim keeps the red of a
    // low count readable on a lit street or floor.
    ApplyFontStyle(label, kFontKey, 1, VX::RenderColor(0, 0, 0, 255));
    label->SetColor(kClear);
    label->SetText("0");
    return label;
}
} // namespace

// Replaces any earlier bar. Without a HUD layer it returns false, and the earlier bar is gone all
// the same.
bool AmmoBar::Init(int x, int y)
{
    Destroy();
    if (gHudLayer == nullptr)
        return false;
    AmmoBar* bar = new AmmoBar();
    gAmmoBar = bar;
    bar->mIcons = new IconTextureHandler();
    bar->mIcons->AssembleTexture("data/user_interface/ammobar/");
    bar->mMarkerImage = new ImageRect("data/user_interface/ammobar/ammomarker.png", 0, 0, 42, 46);

    bar->mRoot = new Container(gHudLayer, true);
    bar->mRoot->SetSize(78, 330);
    gHudLayer->SetChildPosition(bar->mRoot, x, y, 0);

    bar->mCashButton = new AmmoBarButton(bar->mRoot);
    bar->mCashButton->SetSize(32, 32);
    bar->mRoot->SetChildPosition(bar->mCashButton, 4, 0, 0);
    bar->mCashButton->mHint = Hint("Cash");
    SetIcon(bar->mIcons, bar->mCashButton, "money");
    bar->mCashLabel = MakeLabel(bar->mRoot, 44, 6);

    for (int i = 0; i < kRows; ++i)
    {
        // The extra 18 sets the bullets apart from the goods: rows 0 to 2 lie at 51, 84 and 117,
        // rows 3 to 5 at 168, 201 and 234.
        const int rowY = 51 + 33 * i + (i > 2 ? 18 : 0);
        AmmoBarButton* button = new AmmoBarButton(bar->mRoot);
        button->SetSize(32, 32);
        bar->mRoot->SetChildPosition(button, 4, rowY, 0);
        if (kRowTable[i].hint != nullptr)
            button->mHint = Hint(kRowTable[i].hint);
        SetIcon(bar->mIcons, button, kRowTable[i].icon);
        bar->mButtons[i] = button;
        bar->mLabels[i] = MakeLabel(bar->mRoot, 44, rowY + 6);
    }

    // Each frame surrounds its bullet row and, lying nearer, is drawn over it.
    for (int g = 0; g < kGrades; ++g)
    {
        AmmoBarButton* marker = new AmmoBarButton(bar->mRoot);
        marker->SetSize(42, 46);
        // Starts 7 above its bullet row, so the 46 high frame reaches 7 past the 32 high button at
        // both ends: 161 against 168 for grade 0. A change to the row spacing must be made here
        // too.
        bar->mRoot->SetChildPosition(marker, 0, 161 + 33 * g, -2);
        bar->mMarkerImage->ApplyTo(marker);
        // The grade itself travels in the pointer, so there is nothing to free; OnMarkerClick()
        // casts it back.
        marker->SetCallback(&AmmoBar::OnMarkerClick, reinterpret_cast<void*>(static_cast<intptr_t>(g)));
        // Unchosen frames are made clear and not hidden, so they stay in place to take clicks and
        // give their hint.
        marker->SetColor(kClear);
        marker->mHint = Hint(kGradeHints[g]);
        bar->mMarkers[g] = marker;
    }
    // Grade 0 is framed until the first Update() reads the real one.
    bar->mMarkers[0]->SetColor(kWhite);
    return true;
}

// Does nothing without a bar. The textures are released while the handler still exists, and the
// root goes after its children.
void AmmoBar::Destroy()
{
    AmmoBar* bar = gAmmoBar;
    if (bar == nullptr)
        return;
    if (bar->mIcons != nullptr)
        bar->mIcons->ReleaseTextures();
    delete bar->mIcons;
    delete bar->mMarkerImage;
    delete bar->mCashButton;
    delete bar->mCashLabel;
    for (int i = 0; i < kRows; ++i)
    {
        delete bar->mButtons[i];
        delete bar->mLabels[i];
    }
    for (AmmoBarButton* marker : bar->mMarkers)
        delete marker;
    delete bar->mRoot;
    delete bar;
    gAmmoBar = nullptr;
}

Family* AmmoBar::LocalFamily()
{
    return gHumanPlayer != nullptr ? gHumanPlayer->GetFamily() : nullptr;
}

// Without a bar or a local family it returns early, and the last figures stay.
void AmmoBar::Update()
{
    AmmoBar* bar = gAmmoBar;
    Family* family = LocalFamily();
    if (bar == nullptr || family == nullptr)
        return;
    for (int i = 0; i < kRows; ++i)
    {
        const int n = family->mAmmoPools.Get(kRowTable[i].pool);
        // Only the bullet rows change colour: 100 is white, 99 is red. The goods keep their colour
        // at any count.
        if (i >= 3)
            bar->mLabels[i]->SetTextColor(n >= kLowBullets ? kWhite : kRed);
        bar->mLabels[i]->SetText(std::to_string(n));
    }
    // The pattern is looked up like any text, so a translation can place the currency sign.
    bar->mCashLabel->SetText(LocaleTable::Format(LocaleTable::Get().GetText("$%d", 8), family->GetMoney()));
    // Compares grade with pool number directly, which works because the bullet pools are 0 to 2;
    // any other current pool leaves all three frames clear.
    for (int g = 0; g < kGrades; ++g)
        bar->mMarkers[g]->SetColor(g == family->GetCurrentAmmoPool() ? kWhite : kClear);
}

void AmmoBar::OnMarkerClick(Button*, void* userData)
{
    OnGradeClicked(static_cast<int>(reinterpret_cast<intptr_t>(userData)));
}

void AmmoBar::OnGradeClicked(int grade)
{
    Family* family = LocalFamily();
    // A family was found, so gHumanPlayer is not null here. The grade is checked before it is used
    // as a pool index.
    if (family == nullptr || gHumanPlayer->GetFamilySender() == nullptr || grade < 0 || grade >= kGrades)
        return;
    // An empty grade cannot be chosen; the frame follows the executed order.
    if (family->mAmmoPools.Get(grade) != 0)
        gHumanPlayer->GetFamilySender()->SendSetAmmoPool(grade);
}

// Hiding goes through whenever there is a bar; only showing depends on the player's interface.
void AmmoBar::Show(bool show)
{
    if (gAmmoBar == nullptr)
        return;
    // A hidden interface stays hidden whatever asks for the bar.
    if (show && gHumanPlayer != nullptr && !gHumanPlayer->IsInterfaceVisible())
        return;
    gAmmoBar->mRoot->SetVisible(show);
}

bool AmmoBar::IsVisible()
{
    return gAmmoBar != nullptr && gAmmoBar->mRoot->IsVisible();
}

// Reads the fixed table, so it answers even when no bar exists; -1 means no such row.
int AmmoBar::GetRowPool(int row)
{
    return row >= 0 && row < kRows ? kRowTable[row].pool : -1;
}

// Like the getters below, gives null without a bar. The bar keeps ownership, so a pointer from
// here is dead after Destroy() or another Init().
Label* AmmoBar::GetCashLabel()
{
    return gAmmoBar != nullptr ? gAmmoBar->mCashLabel : nullptr;
}

AmmoBarButton* AmmoBar::GetCashButton()
{
    return gAmmoBar != nullptr ? gAmmoBar->mCashButton : nullptr;
}

Label* AmmoBar::GetRowLabel(int row)
{
    return gAmmoBar != nullptr && row >= 0 && row < kRows ? gAmmoBar->mLabels[row] : nullptr;
}

AmmoBarButton* AmmoBar::GetRowButton(int row)
{
    return gAmmoBar != nullptr && row >= 0 && row < kRows ? gAmmoBar->mButtons[row] : nullptr;
}

AmmoBarButton* AmmoBar::GetMarker(int grade)
{
    return gAmmoBar != nullptr && grade >= 0 && grade < kGrades ? gAmmoBar->mMarkers[grade] : nullptr;
}

Container* AmmoBar::GetRoot()
{
    return gAmmoBar != nullptr ? gAmmoBar->mRoot : nullptr;
}
