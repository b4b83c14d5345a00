#pragma once

#include "engine/render/SceneObject.h"
#include "ui/frontend/ViewportWidget.h"

// A weapon's model turning once a second about the vertical axis: the one a
// given weapon type names, else the current weapon of a character.
class CharacterModelWidget : public ViewportWidget
{
public:
    CharacterModelWidget(Container* parent, float fieldOfView);
    ~CharacterModelWidget() override;

    void Draw(int x, int y) override;

    int mCharacterId = -1;
    int mWeaponType = -1;
    float mYawOffset = 0.0f;

private:
    // Holds the weapon's render object while it is drawn; never owns it.
    SceneObject mSceneNode;
};
