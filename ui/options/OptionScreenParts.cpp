/*
 * Supplies what the option pages have in common: a place to stand, a background panel, buttons,
 * dialogs and the profile's number and name for headings. A page asks ContentArea for its parent,
 * passes that to BuildPanel and later hands the same three pointers to DestroyPanel. Nothing is
 * remembered here between calls; the functions read the global menu, layer and profile each time.
 */
#include "ui/options/OptionScreenParts.h"

#include <algorithm>
#include <vector>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/ui/Container.h"
#include "game/core/ImageRect.h"
#include "game/core/LocaleTable.h"
#include "game/core/Profile.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MainMenu.h"
#include "ui/frontend/MenuButton.h"
#include "ui/frontend/MessageDialog.h"
#include "ui/frontend/UILayers.h"

namespace
{
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kGreen(0, 255, 0, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kGrey(127, 127, 127, 255);
} // namespace

namespace OptionScreenParts
{
// Returns null, after logging the caller's name, when there is no main menu or it has no content
// area. The page must then give up its Build.
Container* ContentArea(const char* caller)
{
    Container* area = gMainMenu ? gMainMenu->GetContentArea() : nullptr;
    if (!area)
        VX::System::CPrint("%s: the main menu is not built", caller);
    return area;
}

// Overwrites the three pointers without freeing what they held, so an earlier panel has to go
// through DestroyPanel first.
void BuildPanel(Container* parent, Container** panel, VX::Widget** backgroundWidget, ImageRect** backgroundImage)
{
    *panel = new Container(parent, true);
    (*panel)->SetSize(782, 256);
    parent->SetChildPosition(*panel, 4, 120, -1);
    *backgroundImage = new ImageRect("data/user_interface/Options/options_background.png", 0, 0, 782, 256);
    *backgroundWidget = new VX::Widget(*panel);
    (*backgroundWidget)->SetSize(782, 256);
    (*backgroundWidget)->SetColor(kWhite);
    if ((*backgroundImage)->mTexture)
    {
        (*backgroundWidget)->SetTexture((*backgroundImage)->mTexture);
        (*backgroundWidget)->SetTextureRect(0, 0, 782, 256);
        (*backgroundWidget)->SetTextureMode(5);
    }
    (*panel)->SetChildPosition(*backgroundWidget, 0, 0, 0);
}

void DestroyPanel(Container** panel, VX::Widget** backgroundWidget, ImageRect** backgroundImage)
{
    // The widget goes before the image whose texture it was given and before the panel that is its
    // parent. Null pointers are fine here, so a page that was never built can be destroyed too.
    delete *backgroundWidget;
    *backgroundWidget = nullptr;
    delete *backgroundImage;
    *backgroundImage = nullptr;
    delete *panel;
    *panel = nullptr;
}

// The caption is a key for the locale table, not the text shown. The image stays the caller's and
// may be null, which leaves a button without a picture.
MenuButton* MakeButton(Container* panel, ImageRect* buttonImage, const char* caption, ButtonCallback callback,
                       void* userData, int x, int y)
{
    MenuButton* button = new MenuButton(panel, false, kCream, kGreen);
    ApplyFontStyle(button, "Options*Texts", 0, VX::RenderColor(0, 0, 0, 255));
    button->SetText(LocaleTable::Get().GetText(caption, 7));
    button->SetSize(111, 28);
    button->SetColor(kWhite);
    if (buttonImage && buttonImage->mTexture)
    {
        button->SetTexture(buttonImage->mTexture);
        button->SetTextureRect(0, 0, 111, 28);
        button->SetTextureMode(5);
    }
    button->SetAlignment(Label::ALIGN_CENTER_H | Label::ALIGN_CENTER_V);
    button->SetTextColor(kGreen);
    button->SetNormalColor(kGreen);
    button->SetOverColor(kWhite);
    button->SetCallback(callback, userData);
    panel->SetChildPosition(button, x, y, -2);
    return button;
}

void ShowPending(MenuButton* discardButton, MenuButton* applyButton, bool pending)
{
    // Either button may be null and is then skipped.
    for (MenuButton* button : {discardButton, applyButton})
    {
        if (!button)
            continue;
        if (pending)
            button->Enable();
        else
            button->Disable();
        // The colour is set along with the state: green while changes are pending, grey when there
        // is nothing to apply or discard.
        button->SetTextColor(pending ? kGreen : kGrey);
    }
}

// Takes finished text, such as a sentence put together with a name. ShowQuestion is for a plain
// locale key.
MessageDialog* ShowText(const std::string& text, int kind)
{
    return MessageDialog::Show(text, kind, gFrontEndLayer, "Impact", 29, "Impact", 29, kCream, kWhite, kGreen);
}

MessageDialog* ShowQuestion(const char* key, int kind) { return ShowText(LocaleTable::Get().GetText(key, 7), kind); }

// Gives the place in the profile list counted from 1, not the ident. With idents 3, 7 and 9 and 7
// current, the result is 2. It is -1 without a profile or when its ident is not listed.
int ProfileNumber()
{
    if (!gProfile)
        return -1;
    const std::vector<int> idents = gProfile->GetIdentList();
    auto it = std::find(idents.begin(), idents.end(), gProfile->GetIdent());
    return it == idents.end() ? -1 : int(it - idents.begin()) + 1;
}

std::string ProfileName()
{
    VX::IniFile* profile = gProfile ? gProfile->GetIniFile() : nullptr;
    // The fallback name covers a missing profile, a missing settings file and a missing name entry
    // alike, so headings have text to show.
    return profile ? profile->GetValue("Profile", "Name", "noname") : std::string("noname");
}
} // namespace OptionScreenParts
