#pragma once

#include <vector>

class Button;
class CharacterModelWidget;
class CharacterPortrait;
class Container;
class IconTextureHandler;
class ImageRect;
class Label;
class MenuButton;

namespace VX
{
class Widget;
}

// The arms dealer's shop, "STOCK & ORDERS": the dealer's live portrait, what
// he delivers each minute, the local family's selected units inside the shop
// grouped by the type they look like, and for the chosen type up to three
// weapons with the price of arming every such unit with them. Buying posts
// one order per unit; the order itself settles the money on every machine.
class BuyWeaponsPanel
{
public:
    static constexpr int kTypeSlots = 14;
    static constexpr int kOffers = 3;
    static constexpr int kSupplyPools = 6;
    // Prices and affordability follow the money this often, in game ms.
    static constexpr int kRefreshInterval = 200;

    // Made at the first opening and kept until the program ends; while the
    // shop is open a further call changes nothing.
    static void Show(int dealerId);
    static void Hide();
    static void Tick();
    static void Destroy();
    static BuyWeaponsPanel* Get();
    static bool IsOpenFlagSet();

    virtual ~BuyWeaponsPanel();
    BuyWeaponsPanel(const BuyWeaponsPanel&) = delete;
    BuyWeaponsPanel& operator=(const BuyWeaponsPanel&) = delete;

    void Init();
    void Open(int dealerId);
    void Close();
    void SelectType(int type);
    void RefreshOffers();
    void SelectOffer(int index);
    void Buy();

    static void OnTypeClicked(Button* button, void* userData);
    static void OnOfferClicked(Button* button, void* userData);
    static void OnBuy(Button* button, void* userData);
    static void OnBuyAndExit(Button* button, void* userData);
    static void OnLeave(Button* button, void* userData);

    Container* GetRoot() const { return mRoot; }
    CharacterPortrait* GetPortrait() const { return mPortrait; }
    MenuButton* GetLeave() const { return mLeave; }
    MenuButton* GetBuy() const { return mBuy; }
    MenuButton* GetBuyAndExit() const { return mBuyAndExit; }
    CharacterModelWidget* GetWeaponModel(int k) const { return mWeaponModels[k]; }
    MenuButton* GetOfferButton(int k) const { return mOfferButtons[k]; }
    Label* GetPriceLabel(int k) const { return mPriceLabels[k]; }
    Label* GetNameLabel(int k) const { return mNameLabels[k]; }
    Label* GetDeliveryLabel(int i) const { return mDeliveryLabels[i]; }
    MenuButton* GetTypeButton(int i) const { return mTypeButtons[i]; }
    Label* GetCountLabel(int i) const { return mCountLabels[i]; }
    int GetSlotType(int i) const { return mSlotTypes[i]; }
    VX::Widget* GetTypeFrame() const { return mTypeFrame; }
    VX::Widget* GetWeaponMarker() const { return mWeaponMarker; }
    int GetChosenType() const { return mChosenType; }
    int GetChosenWeapon() const { return mChosenWeapon; }
    const std::vector<int>& GetUnitIds() const { return mUnitIds; }

private:
    BuyWeaponsPanel() = default;

    Container* mRoot = nullptr;
    VX::Widget* mBackground = nullptr;
    ImageRect* mBackgroundImage = nullptr;
    ImageRect* mLargeButtonImage = nullptr;
    ImageRect* mSmallButtonImage = nullptr;
    ImageRect* mMarkerImage = nullptr;
    Label* mHeadline = nullptr;
    CharacterPortrait* mPortrait = nullptr;
    MenuButton* mLeave = nullptr;
    MenuButton* mBuy = nullptr;
    MenuButton* mBuyAndExit = nullptr;
    CharacterModelWidget* mWeaponModels[kOffers] = {};
    MenuButton* mOfferButtons[kOffers] = {};
    Label* mPriceLabels[kOffers] = {};
    Label* mNameLabels[kOffers] = {};
    VX::Widget* mWeaponMarker = nullptr;
    int mChosenWeapon = 0;
    VX::Widget* mSupplyIcons[kSupplyPools] = {};
    Label* mDeliveryLabels[kSupplyPools] = {};
    MenuButton* mTypeButtons[kTypeSlots] = {};
    Label* mCountLabels[kTypeSlots] = {};
    int mSlotTypes[kTypeSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    VX::Widget* mTypeFrame = nullptr;
    int mChosenType = -1;
    std::vector<int> mUnitIds;
    IconTextureHandler* mSupplyAtlas = nullptr;
};
