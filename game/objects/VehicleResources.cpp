/*
 * Loads and frees the sounds, gun objects and fire frames that all cars share through globals.
 * LoadVehicleResources fills them at once, except the gun shot, which GetCarGunSound loads on
 * demand. FreeVehicleResources releases everything and resets the globals, so loading can follow
 * again.
 */
#include "game/objects/VehicleResources.h"

#include <memory>

#include "engine/core/Sound.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "engine/render/TextureManager.h"
#include "engine/render/VXO.h"
#include "game/objects/VehicleExplosion.h"
#include "game/objects/VehicleModel.h"
#include "game/objects/VisualEffect.h"
#include "game/objects/WeaponAttackModelObject.h"

VehicleSounds gVehicleSounds;
SceneObject* gCarGunObject = nullptr;
WeaponAttackModelObject* gCarGunFlash = nullptr;
std::vector<VX::Texture*> gFireFrames;

namespace
{
// The flash borrows its model; this keeps it.
VX::RenderObject* sCarGunFlashModel = nullptr;

// By EVehicleType: TOWNCAR, HUMVEE, VIPER, CHRYSLER, TRUCK, MINI, POLICE.
const char* const kEngineFiles[7] = {
    "data/sound/vehicle/towncar.wav", "data/sound/vehicle/hummer.wav", "data/sound/vehicle/viper.wav",
    "data/sound/vehicle/chrysler.wav", "data/sound/vehicle/truck.wav", "data/sound/vehicle/mini.wav",
    "data/sound/vehicle/police.wav",
};
// The position of mini.wav in kEngineFiles; it must move with that entry if the table is
// reordered.
const int kMiniIndex = 5;

SoundSample* Load(const char* file)
{
    return Sound::LoadSound(file, true);
}

// Takes the pointer by reference so that the shared slot is null afterwards and no second call
// frees the same sound.
void Free(SoundSample*& sound)
{
    Sound::FreeSound(sound);
    sound = nullptr;
}
} // namespace

bool LoadVehicleResources()
{
    // Clears what an earlier load left, so a repeated call does not leak. On the first call the
    // sound slots are still null.
    FreeVehicleResources();
    for (int i = 0; i < 7; ++i)
        gVehicleSounds.mEngine[i] = Load(kEngineFiles[i]);
    gVehicleSounds.mEngineStop = Load("data/sound/vehicle/car_leave_last.wav");
    gVehicleSounds.mScrape = Load("data/sound/vehicle/car_crash1.wav");
    gVehicleSounds.mCrash = Load("data/sound/vehicle/car_crash2.wav");
    gVehicleSounds.mHeavyCrash = Load("data/sound/vehicle/car_crash3.wav");
    gVehicleSounds.mSkid = Load("data/sound/vehicle/car_wheels.wav");
    gVehicleSounds.mFire = Load("data/sound/vehicle/fire.wav");

    std::unique_ptr<VX::VXO> gun(VX::VXO::Load("data/models/general/items/weapons/car_gun.vxo", nullptr));
    if (gun != nullptr)
    {
        // The two parts are independent: a name that is not found leaves its global null, as
        // FreeVehicleResources set it, and the other part still loads.
        if (gun->NameToID("weapon") >= 0)
        {
            VX::RenderObject* body = gun->MakeRenderObject("weapon", nullptr);
            if (body != nullptr)
                gCarGunObject = new SceneObject(body, nullptr);
        }
        if (gun->NameToID("attack") >= 0)
        {
            sCarGunFlashModel = gun->MakeRenderObject("attack", nullptr);
            if (sCarGunFlashModel != nullptr)
                gCarGunFlash = new WeaponAttackModelObject(sCarGunFlashModel);
        }
    }
    gFireFrames = LoadTextureSequence("data/effect_textures/fire/fire_%2.2d.tga", 15);
    // Only the effect resources decide the result; a sound or gun part that did not load does not
    // make it false.
    return LoadVehicleEffectResources();
}

void FreeVehicleResources()
{
    FreeVehicleModels();
    delete gCarGunObject;
    gCarGunObject = nullptr;
    // The flash goes before sCarGunFlashModel, because it still refers to that model.
    delete gCarGunFlash;
    gCarGunFlash = nullptr;
    delete sCarGunFlashModel;
    sCarGunFlashModel = nullptr;
    for (SoundSample*& sound : gVehicleSounds.mEngine)
        Free(sound);
    Free(gVehicleSounds.mEngineStop);
    Free(gVehicleSounds.mScrape);
    Free(gVehicleSounds.mCrash);
    Free(gVehicleSounds.mHeavyCrash);
    Free(gVehicleSounds.mSkid);
    Free(gVehicleSounds.mFire);
    Free(gVehicleSounds.mGun);
    // Without a texture manager the frames are not destroyed, only dropped from the list.
    for (VX::Texture* frame : gFireFrames)
        if (frame != nullptr && VX::gTextureManager != nullptr)
            VX::gTextureManager->DestroyTexture(frame);
    gFireFrames.clear();
    FreeVehicleEffectResources();
}

SoundSample* GetCarGunSound()
{
    // A load that gave null is tried again at the next call, and the sound is also reloaded after
    // FreeVehicleResources.
    if (gVehicleSounds.mGun == nullptr)
        gVehicleSounds.mGun = Load("data/sound/attack/derringer1.wav");
    return gVehicleSounds.mGun;
}

SoundSample* GetEngineSound(EVehicleType type)
{
    const int index = static_cast<int>(type);
    // Type 5 and any value outside 0 to 6 both give mEngine[5], so the array is never read out of
    // range.
    return gVehicleSounds.mEngine[index >= 0 && index < 7 ? index : kMiniIndex];
}
