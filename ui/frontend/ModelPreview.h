#pragma once

#include <string>

#include "ui/frontend/ViewportWidget.h"

class CharacterAnim;
class CharacterAnimState;
class CharacterEngineObject;

// One character model of a given type, animation state and weapon on a plain
// background; the animation runs on wall-clock time.
class ModelPreview : public ViewportWidget
{
public:
    // withDefaultModel shows character type 7 in "IDLE2" holding weapon 9.
    ModelPreview(Container* parent, float fieldOfView, bool withDefaultModel);
    ~ModelPreview() override;

    void Draw(int x, int y) override;
    bool SetModel(int characterType, const std::string& stateName, int weapon);
    bool SetAnimState(const std::string& stateName);

    bool HasAnimationSet() const { return mAnimationSet != nullptr; }
    CharacterEngineObject* GetModel() const { return mModel; }
    const CharacterAnimState* GetState() const { return mState; }
    bool GetCloseUp() const { return mCloseUp; }
    void SetCloseUp(bool closeUp) { mCloseUp = closeUp; }
    int GetWeapon() const { return mWeapon; }

private:
    // Background fill over the viewport held by the widget's rectangle.
    void DrawBackground(int x, int y);

    CharacterAnim* mAnimationSet;
    CharacterEngineObject* mModel;
    const CharacterAnimState* mState;
    int mWeapon;
    bool mCloseUp;
};
