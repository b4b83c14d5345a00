#pragma once

#include <string>

#include "ui/frontend/ViewportWidget.h"

// One character model of a given type, animation state and weapon on a plain
// background. No character type has an animation set, so a preview never
// finds one and draws nothing.
class ModelPreview : public ViewportWidget
{
public:
    // withDefaultModel shows character type 7 in "IDLE2" holding weapon 9.
    ModelPreview(Container* parent, float fieldOfView, bool withDefaultModel);
    ~ModelPreview() override;

    void Draw(int x, int y) override;
    bool SetModel(int characterType, const std::string& stateName, int weapon);
    bool SetAnimState(const std::string& stateName);

    bool HasAnimationSet() const { return mHasAnimationSet; }
    bool GetCloseUp() const { return mCloseUp; }
    void SetCloseUp(bool closeUp) { mCloseUp = closeUp; }
    int GetWeapon() const { return mWeapon; }

private:
    // Background fill over the viewport held by the widget's rectangle.
    void DrawBackground(int x, int y);

    bool mHasAnimationSet;
    bool mHasState;
    int mWeapon;
    bool mCloseUp;
};
