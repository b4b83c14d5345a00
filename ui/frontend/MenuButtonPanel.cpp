/*
 * Builds a column of one title and its items from 128 by 32 pictures, and shows or hides the items
 * as the mouse enters or leaves. AddItem lays out one more row each time, and an item's position
 * in mItems is the index its click reports. The panel owns the two images, and the title and items
 * share them. While the panel is selected, the title keeps the over image whether or not the mouse
 * is there.
 */
#include "ui/frontend/MenuButtonPanel.h"

#include "engine/ui/Button.h"
#include "game/core/ImageRect.h"
#include "game/core/UISounds.h"
#include "ui/frontend/FontTable.h"
#include "ui/frontend/MenuButton.h"

namespace
{
const VX::RenderColor kCream(230, 235, 200, 255);
const VX::RenderColor kGreen(0, 255, 0, 255);
const VX::RenderColor kWhite(255, 255, 255, 255);
const VX::RenderColor kLightBlue(0, 210, 255, 255);
const VX::RenderColor kBlack(0, 0, 0, 255);
} // namespace

MenuButtonPanel::MenuButtonPanel(Container* parent)
    : Container(parent, true), mTitle(nullptr), mItemBackdrop(nullptr), mNormalImage(nullptr), mOverImage(nullptr), mSelected(false),
      mId(-1), mCallback(nullptr)
{
    // Named in full because the panel's own SetColor recolours captions and would use mTitle,
    // which is still null here.
    Container::SetColor(VX::RenderColor(0, 0, 0, 0));
    mNormalImage = new ImageRect("data/user_interface/preplay/Main_Button_Normal.png", 0, 0, 128, 32);
    mOverImage = new ImageRect("data/user_interface/preplay/Main_Button_Over.png", 0, 0, 128, 32);
    // The dropped items lie over the open screen: their images are not
    // opaque, so a black strip behind them keeps the screen's rows from
    // reading through.
    mItemBackdrop = new VX::Widget(this);
    mItemBackdrop->SetColor(kBlack);
    mItemBackdrop->Disable();
    mItemBackdrop->SetVisible(false);
    mItemBackdrop->SetSize(128, 0);
    SetChildPosition(mItemBackdrop, 0, 32, 1);
    mTitle = new Button(this);
    mTitle->SetSize(128, 32);
    SetChildPosition(mTitle, 0, 0, 0);
    ApplyFontStyle(mTitle, "PrePlayMenu*Buttons", 0, kBlack);
    mTitle->SetAlignment(3);
    mTitle->SetColor(kWhite);
    ShowImage(mTitle, mNormalImage);
}

MenuButtonPanel::~MenuButtonPanel()
{
    // The widgets are deleted before the two images whose textures they show.
    for (MenuButton* item : mItems)
        delete item;
    mItems.clear();
    delete mTitle;
    delete mItemBackdrop;
    delete mNormalImage;
    delete mOverImage;
}

void MenuButtonPanel::OnMouseEnter()
{
    if (!IsEnabled())
        return;
    if (!mSelected)
        ShowImage(mTitle, mOverImage);
    UISounds::Play(1);
    for (MenuButton* item : mItems)
        item->SetVisible(true);
    // A panel without items keeps its strip hidden.
    mItemBackdrop->SetVisible(!mItems.empty());
}

void MenuButtonPanel::OnMouseLeave()
{
    if (!IsEnabled())
        return;
    if (!mSelected)
        ShowImage(mTitle, mNormalImage);
    HideItems();
    Container::OnMouseLeave();
}

void MenuButtonPanel::SetTitle(std::string title)
{
    mTitle->SetText(title);
    mTitle->SetSize(128, 32);
}

void MenuButtonPanel::AddItem(std::string caption)
{
    int n = int(mItems.size());
    MenuButton* item = new MenuButton(this, false, kCream, kGreen);
    item->SetText(caption);
    ApplyFontStyle(item, "PrePlayMenu*Buttons", 0, kBlack);
    item->SetAlignment(3);
    item->SetSize(128, 32);
    // The item is its own user data, so OnItemClicked can look it up in mItems.
    item->SetCallback(&MenuButtonPanel::OnItemClicked, item);
    // White replaces the green passed to the constructor as the hover colour.
    item->SetOverColor(kWhite);
    item->SetColor(kWhite);
    // Row 0 belongs to the title, hence n + 1. For the third item n is 2: it sits at y 96, the
    // panel becomes 128 high and the strip, which starts below the title, 96.
    SetChildPosition(item, 0, (n + 1) * 32, 0);
    SetSize(132, (n + 2) * 32);
    mItemBackdrop->SetSize(128, (n + 1) * 32);
    ShowImage(item, mNormalImage);
    mItems.push_back(item);
}

void MenuButtonPanel::SetColor(VX::RenderColor colour)
{
    for (MenuButton* item : mItems)
    {
        // This only stores the colour for the next leave, so the caption is also recoloured
        // directly below.
        item->SetNormalColor(colour);
        item->SetTextColor(colour);
    }
    // Lasts until Select or Deselect gives the title its own colour.
    mTitle->SetTextColor(colour);
}

void MenuButtonPanel::HideItems()
{
    for (MenuButton* item : mItems)
        item->SetVisible(false);
    mItemBackdrop->SetVisible(false);
}

void MenuButtonPanel::Select()
{
    if (!IsEnabled())
        return;
    mSelected = true;
    ShowImage(mTitle, mOverImage);
    mTitle->SetTextColor(kCream);
}

void MenuButtonPanel::Deselect()
{
    if (!IsEnabled())
        return;
    mSelected = false;
    ShowImage(mTitle, mNormalImage);
    mTitle->SetTextColor(kLightBlue);
}

void MenuButtonPanel::OnItemClicked(Button* button, void* userData)
{
    MenuButton* clicked = static_cast<MenuButton*>(userData);
    // AddItem creates the items with the panel as parent, which is what makes this cast valid.
    MenuButtonPanel* panel = static_cast<MenuButtonPanel*>(button ? button->GetParent() : nullptr);
    if (!panel)
        return;
    // Stays -1 if the item is not in the list, and the callback then receives -1.
    int index = -1;
    for (size_t i = 0; i < panel->mItems.size(); ++i)
        if (panel->mItems[i] == clicked)
            index = int(i);
    // The callback may rebuild the menu's screens, never the panel itself.
    if (panel->mCallback)
        panel->mCallback(panel->mId, index);
    // OnMouseLeave returns early on a disabled panel, so the items are hidden here first in case
    // the callback disabled it.
    panel->HideItems();
    panel->OnMouseLeave();
}

void MenuButtonPanel::ShowImage(VX::Widget* widget, ImageRect* image)
{
    if (!image || !image->mTexture)
    {
        widget->SetTexture(nullptr);
        return;
    }
    widget->SetTexture(image->mTexture);
    // The rectangle is passed as two corners, so the size is added to the origin.
    widget->SetTextureRect(image->mX, image->mY, image->mX + image->mWidth, image->mY + image->mHeight);
    widget->SetTextureMode(5);
}
