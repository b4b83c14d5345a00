#pragma once

// The local player's controller. It holds the family it is bound to and
// whether the in-game interface shows; it selects nothing and gives no orders.
class LocalPlayer
{
public:
    // Binds the controller to the family; -1 for none.
    void SetFamily(int familyIndex) { mFamilyIndex = familyIndex; }
    int GetFamilyIndex() const { return mFamilyIndex; }
    // Direct control of the selected character or vehicle, once per step;
    // nothing is selected, so it does nothing.
    void UpdateDirectControl() {}
    // What the key bindings ask to tell the shared keys apart: no vehicle is
    // ever under direct control and nothing is selected.
    bool IsControllingVehicle() const { return false; }
    bool HasSelection() const { return false; }
    // Shows or hides the in-game interface ("ui.toggleui").
    void ToggleInterface() { mInterfaceVisible = !mInterfaceVisible; }
    bool IsInterfaceVisible() const { return mInterfaceVisible; }

private:
    int mFamilyIndex = -1;
    bool mInterfaceVisible = true;
};

// Constructed once per game; the World deletes it when the game ends.
extern LocalPlayer* gLocalPlayer;
