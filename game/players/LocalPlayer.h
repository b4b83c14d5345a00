#pragma once

// The local player's controller: selection, orders and direct control come with
// the player control. This holds the family it is bound to.
class LocalPlayer
{
public:
    // Binds the controller to the family; -1 for none.
    void SetFamily(int familyIndex) { mFamilyIndex = familyIndex; }
    int GetFamilyIndex() const { return mFamilyIndex; }
    // Direct control of the selected character or vehicle, once per step.
    void UpdateDirectControl() {}
    // Shows or hides the in-game interface ("ui.toggleui").
    void ToggleInterface() { mInterfaceVisible = !mInterfaceVisible; }
    bool IsInterfaceVisible() const { return mInterfaceVisible; }

private:
    int mFamilyIndex = -1;
    bool mInterfaceVisible = true;
};

// Constructed once per game; the World deletes it when the game ends.
extern LocalPlayer* gLocalPlayer;
