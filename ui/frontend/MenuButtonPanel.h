#pragma once

#include <string>
#include <vector>

#include "engine/ui/Container.h"

class Button;
class ImageRect;
class MenuButton;

typedef void (*MenuButtonPanelCallback)(int id, int item);

// A drop-down column of the main menu: a title button whose items show while
// the mouse is over the panel; a click on an item reports (id, item index).
class MenuButtonPanel : public Container
{
public:
    explicit MenuButtonPanel(Container* parent);
    ~MenuButtonPanel() override;

    void OnMouseEnter() override;
    void OnMouseLeave() override;

    void SetTitle(std::string title);
    void AddItem(std::string caption);
    void SetColor(VX::RenderColor colour);
    void HideItems();
    void SetCallback(MenuButtonPanelCallback callback) { mCallback = callback; }
    void SetId(int id) { mId = id; }
    int GetId() const { return mId; }
    // Marks the panel of the open screen.
    void Select();
    void Deselect();
    bool IsSelected() const { return mSelected; }

    Button* GetTitle() const { return mTitle; }
    const std::vector<MenuButton*>& GetItems() const { return mItems; }

private:
    static void OnItemClicked(Button* button, void* userData);
    void ShowImage(VX::Widget* widget, ImageRect* image);

    Button* mTitle;
    VX::Widget* mItemBackdrop;
    std::vector<MenuButton*> mItems;
    ImageRect* mNormalImage;
    ImageRect* mOverImage;
    bool mSelected;
    int mId;
    MenuButtonPanelCallback mCallback;
};
