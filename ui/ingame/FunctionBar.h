#pragma once

#include <string>
#include <vector>

class Button;
class Character;
class Container;
class FunctionBarButton;
class IconTextureHandler;
class Mafioso;

// The HUD's row of up to twelve context buttons near the lower left corner,
// one per function key. What it offers follows the selection: soldiers of the
// local family, the boss in his office, a store manager of an own business,
// or a vehicle. It is rebuilt every world step; its commands leave through the
// local family's message senders like every other order.
class FunctionBar
{
public:
    enum EMode
    {
        MODE_NONE = -1,
        MODE_SOLDIERS = 0,
        MODE_STORE_MANAGER = 1,
        MODE_BOSS_IN_OFFICE = 2,
        MODE_VEHICLE = 3,
    };
    static const int kSlotCount = 12;
    // How long a put-out contract keeps the button waiting, in game ms.
    static const int kContractTime = 60000;

    // Builds the atlases and the widgets in the HUD layer, hidden.
    static bool Init(int x, int y);
    static void Destroy();
    // Once per world step.
    static void Update();
    // Never shows while the player has hidden the interface.
    static void Show(bool show);
    static bool IsVisible();
    // Hides the bar and forgets its mode until the next update.
    static void Hide();
    static void SetTimerActive(bool active);
    // F1 to F10 (59 to 68), F11 (87) and F12 (88).
    static void OnFunctionKey(int key);
    static void UseMedKit();
    // Why the medkit order heals none of the soldiers: nobody of them is
    // hurt, or the family has no medkit; empty when one may heal.
    static std::string MedKitRefusal(const std::vector<Mafioso*>& soldiers);
    static void Reload();
    static void ToggleSitStand();
    static void ToggleSecondaryAttack();

    static int GetMode();
    // The slot's button and overlay; null outside 0 to 11 or while unbuilt.
    static FunctionBarButton* GetButton(int slot);
    static Button* GetOverlay(int slot);
    // The icon name the slot shows, empty for a hidden slot.
    static std::string GetIconName(int slot);
    static Container* GetRoot();

private:
    FunctionBar() = default;
    void SetButton(int slot, const std::string& icon, const std::string& textKey, const std::string& suffix);
    void SetCharacterButton(int slot, int characterType, const std::string& tooltip);
    void SetOverlay(int slot, const char* icon);
    void ChooseMode();
    void FillSoldiers();
    void FillStoreManager();
    void FillBossInOffice();
    void FillVehicle();
    void FillGaps();
    static void OnButtonClick(Button* button, void* userData);

    Container* mRoot = nullptr;
    FunctionBarButton* mButtons[kSlotCount] = {};
    Button* mOverlays[kSlotCount] = {};
    std::string mIconNames[kSlotCount];
    int mMode = MODE_NONE;
    Character* mSubject = nullptr;
    bool mTimerActive = false;
    int mTimerStart = 0;
    IconTextureHandler* mIcons = nullptr;
    IconTextureHandler* mOverlayIcons = nullptr;
};

extern FunctionBar* gFunctionBar;
// The 32 x 32 portraits of the character types, by type name; it lives for
// the whole program and other panels look their portraits up in it too.
extern IconTextureHandler gCharacterIconAtlas;
