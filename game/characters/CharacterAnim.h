#pragma once

#include <map>
#include <string>

#include "game/sim/TypeNames.h"

namespace VX
{
class RenderObject;
class RenderObjectSurface;
class VXO;
}
class CharacterAnimState;
class CharacterEngineObject;

// The animation set of one character type: its model, an optional shadow
// model and a state record per animation state, read from the type's
// character.ini and shared by every character of the type. The registry
// keeps each set for the whole run.
class CharacterAnim
{
public:
    static const int kNumStates = ANIMATION_STATE_COUNT;

    static bool InitCharacters();
    static void DeinitCharacters();
    // The ten types every game needs, in their fixed order.
    static bool LoadBasicTypes();
    // Loads on first use; a type that cannot be loaded gets the GUNMAN set.
    static CharacterAnim* GetCharacterAnim(int type);
    // Case-insensitive; -1 for an unknown name.
    static int GetStateID(const std::string& name);
    // The set a type has loaded, without loading it.
    static CharacterAnim* GetLoaded(int type);

    explicit CharacterAnim(const char* path);
    ~CharacterAnim();
    CharacterAnim(const CharacterAnim&) = delete;
    CharacterAnim& operator=(const CharacterAnim&) = delete;

    // The state, else the defined state with the lowest id, else null.
    CharacterAnimState* GetState(int id) const;
    bool HasState(int id) const;
    // A new engine object owned by the caller; null without a model.
    CharacterEngineObject* MakeCharacterEngineObject(int variant, bool poor) const;

    // The texture variant's suffix ("01", "poor_00"), empty for the model's own.
    std::string TextureSuffix(int variant, bool poor) const;

    // The hand sockets: the first surface whose material names no texture.
    static VX::RenderObjectSurface* FindSocketSurface(VX::RenderObject* object);

    const std::map<int, std::string>& GetStateNames() const { return mStateNames; }
    VX::VXO* GetBodyModel() const { return mBodyModel; }
    VX::VXO* GetShadowModel() const { return mShadowModel; }
    int GetWeaponFire() const { return mWeaponFire; }
    bool GetSwapSockets() const { return mSwapSockets; }
    int GetSocketRotation(int i) const { return mSocketRotation[i & 1]; }
    int GetNumTextures() const { return mNumTextures; }
    int GetNumPoorTextures() const { return mNumPoorTextures; }

private:
    static bool LoadCharacterArray(ECharacterType* types, int count);
    static void FreeCharacterArray(ECharacterType* types, int count);
    void DetermineSocketRotation();
    // Bounds, portrait camera, socket height and top vertex from the model posed in the state.
    void MeasureState(int id, CharacterAnimState* state, const std::string& cameraText, VX::RenderObject* pose);

    static CharacterAnim* mCharacters[CHARACTER_TYPE_COUNT];

    std::map<int, std::string> mStateNames;
    CharacterAnimState* mStates[kNumStates] = {};
    VX::VXO* mBodyModel = nullptr;
    VX::VXO* mShadowModel = nullptr;
    int mWeaponFire = 0;
    bool mSwapSockets = false;
    int mSocketRotation[2] = {0, 0};
    int mNumTextures = 1;
    int mNumPoorTextures = 0;
};
