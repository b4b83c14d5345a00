#pragma once

#include <string>

#include "engine/render/Vec2f.h"

// What the family units ask of the in-game interface beyond the on-screen
// message list (OnScreenMessages): the arms dealer's purchase panel, the
// leader bar's refresh, minimap markers and the information dialog. The interface lives above the game and installs its
// implementation here when it builds its panels (UnitNotices routes through
// it); while none is installed the notices go to the console.
class UnitPanels
{
public:
    virtual ~UnitPanels() = default;

    virtual void ShowBuyWeaponsPanel(int dealerId) = 0;
    virtual void UpdateLeaderBar() = 0;
    virtual void AddMinimapMarker(const VX::Vec2f& position) = 0;
    virtual void HideInformationDialog() = 0;
};

// Null while no in-game interface is built.
extern UnitPanels* gUnitPanels;
