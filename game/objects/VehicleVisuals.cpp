/*
 * Turns one vehicle's physics into what is seen and heard of it: body, wheels, wreck, guns,
 * flames, smoke, dust and looping sounds. LoadProperties has to run first; it clears the old
 * state, fetches the model and reads the type's ini file, while clouds and random start values
 * wait for PrepareFirstFrame. Step advances wheel angle and pitch, handles contacts and marks the
 * step; ShowStep then uses that mark once for flames and channels. Update runs per drawn frame,
 * blends the previous and current step by render time and queues objects and particles. Sparks
 * draw from gRandomGeneral because they join the world's deterministic list, while purely visual
 * effects draw from gRandomLocal. The ray tests use the same model, placed at the vehicle's own
 * position rather than the blended one.
 */
#include "game/objects/VehicleVisuals.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/IniFile.h"
#include "engine/core/Sound.h"
#include "engine/core/System.h"
#include "engine/core/VXMath.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextureManager.h"
#include "engine/render/VXO.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/sim/StepEvents.h"
#include "game/core/SoundCuePlayer.h"
#include "game/sim/World.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/Debris.h"
#include "game/objects/DrivableVehicle.h"
#include "game/objects/SmokeParticleSystem.h"
#include "game/objects/Vehicle.h"
#include "game/objects/VehicleExplosion.h"
#include "game/objects/VehicleModel.h"
#include "game/objects/VehicleResources.h"
#include "game/objects/WeaponAttackModelObject.h"

namespace
{
const float kTwoPi = 6.2831855f;
const float kPi = 3.14159265f;
const int kFireFrameTime = 40;
const int kFlashTime = 50;
// Milliseconds, like the two times above. QueueWreck scales the time left by 0.0002, which is 1 /
// 5000, so this value and that factor have to change together.
const int kWreckFadeTime = 5000;

const int kQueueLit = 2;
const int kQueueUnlit = 3;
const int kQueueTransparentLit = 4;

std::string PropertiesFile(EVehicleType type)
{
    std::string name = GetVehicleTypeName(type);
    // The lambda takes an unsigned char because toupper is undefined for negative values, which a
    // plain char can hold.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    return "data/text/vehicleproperties/" + name + ".ini";
}

// A frac of 0 gives the previous value and 1 the current one: from 10 to 14 at 0.25 gives 11. It
// is not clamped, so a frac above 1 runs on past the current value.
float Lerp(float previous, float current, float frac)
{
    return previous + frac * (current - previous);
}

VX::RenderColor ColourOf(VX::IniFile* file)
{
    // Keeps the low eight bits, so an entry of 300 becomes 44 rather than 255. An absent key
    // counts as 0.
    auto byte = [file](const char* key) { return static_cast<uint8_t>(file->GetIntValue("Visual", key, 0) & 0xff); };
    return VX::RenderColor(byte("ExhaustColorR"), byte("ExhaustColorG"), byte("ExhaustColorB"), byte("ExhaustColorA"));
}

SmokeParticleSystem* MakeSystem(float gravity, float fade, float jitter, int fadeByAlpha, float life,
                                const VX::RenderColor& colour)
{
    // The world's list holds the clouds; a car made outside a game makes none.
    if (g_pWorld == nullptr)
        return nullptr;
    SmokeParticleSystem* system = new SmokeParticleSystem();
    // The cloud has to outlive the moments when it holds no particles, since the car emits into it
    // again later. Release turns this on when the car lets go.
    system->mRemoveWhenEmpty = false;
    system->mGravity = gravity;
    system->mFadeRate = fade;
    system->mSpread = jitter;
    system->mFadeAlpha = fadeByAlpha;
    system->mParticleLifetime = life;
    system->mParticleColor = colour;
    g_pWorld->AddVisualDynamic(system);
    return system;
}

// Lets the world remove a cloud once its particles have gone. A world that
// has already deleted its list has taken the cloud with it.
void Release(SmokeParticleSystem*& system)
{
    if (system != nullptr && g_pWorld != nullptr)
    {
        const std::vector<Dynamic*>& held = g_pWorld->GetVisualDynamics();
        // Only addresses are compared here, so a cloud the world has already deleted is not
        // touched. The pointer is dropped below whether or not it was found.
        if (std::find(held.begin(), held.end(), static_cast<Dynamic*>(system)) != held.end())
            system->mRemoveWhenEmpty = true;
    }
    system = nullptr;
}

// A channel of -1 means that nothing is playing. Resetting it here makes a second call harmless
// and lets the sound be started again.
void StopChannel(int& channel)
{
    if (channel >= 0)
        Sound::StopChannel(channel);
    channel = -1;
}

// Starts a looping sound once, then only moves it.
void Loop(int& channel, SoundSample* sound, int kind, const VX::Vec3f& at)
{
    // If starting the sound yields a negative channel, the next call simply tries again.
    if (channel >= 0)
    {
        Sound::SetChannelPosition(channel, &at);
        return;
    }
    if (sound != nullptr)
        channel = gSoundCuePlayer.Play(sound, kind, at, true, true).mChannel;
}

// Null objects are skipped, so callers can pass optional parts such as the lit body or the fire
// without a test of their own.
void Queue(SceneObject* object, const VX::Matrix& m, int queue, bool shadows = false)
{
    if (object != nullptr && gSceneRenderer != nullptr)
        gSceneRenderer->AddObject(object, &m, queue, shadows, false);
}

// A wheel turned about its own centre.
VX::Matrix AboutCentre(const VX::Matrix& m, const VX::Vec3f& centre, float steer, float roll)
{
    // Each call works in the space set up by the calls before it, so a vertex is first moved by
    // -centre, then rolled, then steered, then moved back. Rolling before steering keeps the axle
    // turning with the wheel, and the centre itself stays put at any angle.
    VX::Matrix local = m;
    local.Translate(centre.x, centre.y, centre.z);
    if (steer != 0.0f)
        local.RotateY(steer);
    local.RotateZ(roll);
    local.Translate(-centre.x, -centre.y, -centre.z);
    return local;
}

// Changes only the alpha of the three surface colours and leaves red, green and blue alone. The
// damage overlay passes texturedOnly, so its plain surfaces keep their alpha; the fading wreck
// changes all of its surfaces.
void SetSurfaceAlphas(VX::RenderObject* object, uint8_t alpha, bool texturedOnly)
{
    for (VX::RenderObjectSurface* surface : object->mSurfaces)
    {
        if (texturedOnly && surface->mTexture == nullptr && !surface->mNamesTexture)
            continue;
        surface->mColor1.a = alpha;
        surface->mColor2.a = alpha;
        surface->mColor3.a = alpha;
    }
}

// This vehicle's own copy of a part, whose colours and textures it changes.
SceneObject* OwnPart(VX::VXO& model, const char* name)
{
    // A model need not have the part: null is returned, and the code that uses the damage overlay
    // and the fire tests for it.
    if (model.NameToID(name) < 0)
        return nullptr;
    VX::RenderObject* object = model.MakeRenderObject(name, nullptr);
    return object != nullptr ? new SceneObject(object, nullptr) : nullptr;
}

// Gives a car its own wreck to fade. Writing alphas into the model's wreck would fade it for
// whatever else draws from that model.
SceneObject* CopyOf(const SceneObject* part)
{
    VX::RenderObject* source = part->mRenderObject;
    VX::RenderObject* copy = new VX::RenderObject(0);
    copy->SetNormalsEnabled(source->IsNormalsEnabled());
    copy->SetColorsEnabled(source->IsColorsEnabled());
    copy->SetTextureCoordsEnabled(source->IsTextureCoordsEnabled());
    copy->Add(source, false, nullptr);
    // The copy releases its textures as it goes, so it holds references of
    // its own.
    for (VX::RenderObjectSurface* surface : copy->mSurfaces)
        if (surface->mTexture != nullptr)
            surface->mTexture =
                VX::gTextureManager != nullptr ? VX::gTextureManager->CopyTexture(surface->mTexture) : nullptr;
    return new SceneObject(copy, nullptr);
}
} // namespace

// Null pointers and channels of -1 let Clear run before anything has been loaded, as it does at
// the start of LoadProperties.
VehicleVisuals::VehicleVisuals(Vehicle* owner)
    : mVehicle(owner), mModel(nullptr), mDamageObject(nullptr), mExhaust(nullptr), mExhaustRate(2.0f),
      mExhaustVertical(false), mBanking(0.0f), mRolling(0.0f), mPitch(0.0f), mPreviousPitch(0.0f),
      mWheelCircumference(0.0f), mWheelAngle(0.0f), mPreviousWheelAngle(0.0f), mLastEngineSpeed(0.0f),
      mWreckPhase(0.0f), mSkidDust(nullptr), mCrashDust(nullptr), mDamageSmoke(nullptr), mLastFlightState(0),
      mWreckFadeEnd(0), mWreckCopy(nullptr), mFireObject(nullptr), mEngineChannel(-1), mScrapeChannel(-1),
      mSkidChannel(-1), mFireChannel(-1), mEngineSound(nullptr), mScrapeThisStep(false), mScrapeVolume(0),
      mStepToShow(false), mSmokeSettled(false), mWreckPhaseDraws(1), mCloudsWanted(false), mFireFramesWanted(false),
      mExhaustGravity(-3.0f), mExhaustFade(2.0f), mExhaustLife(0.3f), mExhaustColour(0, 0, 0, 0)
{
}

VehicleVisuals::~VehicleVisuals()
{
    Clear();
}

// The order matters. Clear wipes the old state, and LoadModels then sets the exhaust defaults and
// mCloudsWanted, which the reads below rely on and override. Loading the models later would wipe
// the exhaust values read from the file.
void VehicleVisuals::LoadProperties(EVehicleType type)
{
    Clear();
    LoadModels(type);
    VX::IniFile* file = VX::IniFile::Open(PropertiesFile(type), false);
    mBanking = file->GetFloatValue("Visual", "Banking", 0.6f);
    mRolling = file->GetFloatValue("Visual", "Rolling", 0.0002f);
    // No cloud exists yet, so the values are kept in members until PrepareFirstFrame makes the
    // exhaust and copies them over.
    if (mCloudsWanted)
    {
        mExhaustGravity = file->GetFloatValue("Visual", "ExhaustGravity", -3.0f);
        mExhaustFade = file->GetFloatValue("Visual", "ExhaustDecaySpeed", 2.0f);
        mExhaustLife = file->GetFloatValue("Visual", "ExhaustRaiseTime", 0.3f);
        mExhaustColour = ColourOf(file);
    }
    mExhaustPos = VX::Vec3f(file->GetFloatValue("Visual", "ExhaustPosX", 0.0f),
                            file->GetFloatValue("Visual", "ExhaustPosY", 0.0f),
                            file->GetFloatValue("Visual", "ExhaustPosZ", 0.0f));
    mExhaustVertical = file->GetFloatValue("Visual", "ExhaustVertical", 0.0f) != 0.0f;
    // These two points are stored on the model, where Update reads the light's and EmitSmoke the
    // smoke's. Without a model there is nowhere to put them.
    if (mModel != nullptr)
    {
        mModel->mLightPos = VX::Vec3f(file->GetFloatValue("Visual", "LightPosX", 0.0f),
                                      file->GetFloatValue("Visual", "LightPosY", 0.0f),
                                      file->GetFloatValue("Visual", "LightPosZ", 0.0f));
        mModel->mSmokePos = VX::Vec3f(file->GetFloatValue("Visual", "SmokePosX", 0.0f),
                                      file->GetFloatValue("Visual", "SmokePosY", 0.0f),
                                      file->GetFloatValue("Visual", "SmokePosZ", 0.0f));
    }
    VX::IniFile::Close(file);
    const DrivableVehicle* drivable = mVehicle != nullptr && mVehicle->GetKind() == Vehicle::KIND_DRIVABLE
                                          ? dynamic_cast<const DrivableVehicle*>(mVehicle)
                                          : nullptr;
    // Idle, facing (0, 0): a time of 0 would flash every gun of a car made
    // in the game's first 50 ms.
    if (drivable != nullptr)
        mGunAims.assign(drivable->GetFiringPositions().size(), GunAim{-1, 0.0f, 0.0f});
    // The start frames are random, so they are drawn in PrepareFirstFrame; here it is only noted
    // that there is a fire to set up.
    mFireFrames.clear();
    mFireFramesWanted = mFireObject != nullptr;
    mEngineSound = GetEngineSound(type);
}

void VehicleVisuals::LoadModels(EVehicleType type)
{
    VX::IniFile* file = VX::IniFile::Open(PropertiesFile(type), false);
    const std::string objectFile = file->GetValue("Visual", "ObjectFile", "");
    VX::IniFile::Close(file);
    mModel = GetVehicleModel(objectFile);
    if (mModel == nullptr)
        VX::System::CPrint("VehicleVisuals::LoadModels(): %s has no model, shots and sight pass through it",
                           GetVehicleTypeName(type));
    if (mModel != nullptr)
    {
        // The damage overlay and the fire change per car: this car's own copies.
        std::unique_ptr<VX::VXO> own(VX::VXO::Load(objectFile.c_str(), nullptr));
        // The loaded file goes away at the end of this block, while the two parts made from it
        // belong to this object until Clear deletes them.
        if (own != nullptr)
        {
            mDamageObject = OwnPart(*own, "damage");
            mFireObject = OwnPart(*own, "fire");
        }
        if (mFireObject != nullptr)
        {
            for (VX::RenderObjectSurface* surface : mFireObject->mRenderObject->mSurfaces)
            {
                surface->mColor1 = VX::RenderColor(255, 255, 255, 127);
                surface->mColor3 = VX::RenderColor(255, 255, 255, 127);
                // The flames' frames are set as they burn.
                if (surface->mTexture != nullptr && VX::gTextureManager != nullptr)
                    VX::gTextureManager->DestroyTexture(surface->mTexture);
                // The surface no longer refers to the texture just given back. AnimateFire later
                // points it at an entry of gFireFrames, which the surface borrows and does not
                // own.
                surface->mTexture = nullptr;
            }
        }
        // The circumference turns distance into wheel angle: a radius of 0.4 becomes 0.5 and gives
        // about 3.14. Without a front right wheel it stays 0 and Step does not turn the wheels.
        if (mModel->mHasFrontRightWheel)
            mWheelCircumference = kTwoPi * (mModel->mFrontRightWheelRadius + 0.1f);
    }
    // The world's list holds the clouds; a car made outside a game makes none.
    mCloudsWanted = g_pWorld != nullptr;
    mExhaustGravity = -3.0f;
    mExhaustFade = 2.0f;
    mExhaustLife = 0.3f;
    mExhaustColour = VX::RenderColor(0, 0, 0, 0);
}

// Does the work that loading put off. The counter and the two flags are used up here, so calling
// it each frame costs nothing until the next load sets them again.
void VehicleVisuals::PrepareFirstFrame()
{
    // Each draw overwrites the one before, so only the last counts. There is one for construction
    // and one for each Clear, so a vehicle loaded once draws twice.
    for (; mWreckPhaseDraws > 0; --mWreckPhaseDraws)
        mWreckPhase = gRandomLocal.NextFloat();
    if (mCloudsWanted)
    {
        mCloudsWanted = false;
        // The arguments are gravity, fade rate, spread, fade by alpha, lifetime and colour.
        // MakeSystem returns null without a world, so the clouds are tested before they are used.
        mExhaust = MakeSystem(-3.0f, 2.0f, 6.0f, 0, 0.3f, VX::RenderColor(0, 0, 0, 0));
        mSkidDust = MakeSystem(-0.1f, 3.0f, 6.0f, 0, 1.0f, VX::RenderColor(20, 15, 15, 10));
        mCrashDust = MakeSystem(4.0f, 1.0f, 4.0f, 1, 0.4f, VX::RenderColor(60, 60, 60, 60));
        mDamageSmoke = MakeSystem(-0.5f, 0.4f, 9.5f, 1, 1.3f, VX::RenderColor(15, 15, 15, 35));
        // Of the four clouds only the exhaust takes its look from the vehicle type, so the values
        // kept by LoadProperties replace the defaults just given.
        if (mExhaust != nullptr)
        {
            mExhaust->mGravity = mExhaustGravity;
            mExhaust->mFadeRate = mExhaustFade;
            mExhaust->mParticleLifetime = mExhaustLife;
            mExhaust->mParticleColor = mExhaustColour;
        }
    }
    if (mFireFramesWanted)
    {
        mFireFramesWanted = false;
        if (mFireObject != nullptr)
        {
            // At least 1, so that the remainder below does not divide by zero when no flame frames
            // are loaded. With 8 frames a draw of 21 starts a surface at frame 5, which keeps the
            // flames from moving in unison.
            const uint32_t frames = static_cast<uint32_t>(std::max<size_t>(gFireFrames.size(), 1));
            for (size_t i = 0; i < mFireObject->mRenderObject->mSurfaces.size(); ++i)
                mFireFrames.push_back(FireSurfaceState{0, static_cast<int>(gRandomLocal.NextInt() % frames)});
        }
    }
}

// Brings the object back to its unloaded state and can be called repeatedly. The damage overlay,
// wreck copy and fire are owned and deleted, the clouds are left to the world, and the model is
// only forgotten.
void VehicleVisuals::Clear()
{
    // The flames' textures are borrowed from gFireFrames. A render object releases its textures
    // when it goes, so they are detached before the delete; otherwise frames still in use
    // elsewhere would be released with it.
    if (mFireObject != nullptr)
        for (VX::RenderObjectSurface* surface : mFireObject->mRenderObject->mSurfaces)
            surface->mTexture = nullptr;
    delete mDamageObject;
    mDamageObject = nullptr;
    delete mWreckCopy;
    mWreckCopy = nullptr;
    delete mFireObject;
    mFireObject = nullptr;
    mFireFrames.clear();
    Release(mExhaust);
    Release(mSkidDust);
    Release(mCrashDust);
    Release(mDamageSmoke);
    mModel = nullptr;
    mBanking = mRolling = 0.0f;
    mPitch = mPreviousPitch = 0.0f;
    mWheelCircumference = mWheelAngle = mPreviousWheelAngle = 0.0f;
    mExhaustPos = VX::Vec3f();
    mExhaustRate = 2.0f;
    mExhaustVertical = false;
    mLastEngineSpeed = 0.0f;
    mLastFlightState = 0;
    mWreckFadeEnd = 0;
    mGunAims.clear();
    // Asks PrepareFirstFrame for a new wreck phase, so a reloaded vehicle does not tumble exactly
    // as before.
    ++mWreckPhaseDraws;
    mCloudsWanted = false;
    mFireFramesWanted = false;
    StopChannel(mEngineChannel);
    StopChannel(mScrapeChannel);
    StopChannel(mSkidChannel);
    StopChannel(mFireChannel);
    mScrapeThisStep = false;
    mScrapeVolume = 0;
    mScrapePoint = VX::Vec3f();
    mStepToShow = false;
    mSmokeSettled = false;
}

// Queues one frame. Wheels, lights and ring use the level matrix; the lean and pitch are then
// applied to that same matrix for body, exhaust and smoke, so moving a block across that point
// changes how it sits.
void VehicleVisuals::Update(VehiclePhysics* physics, int ownerColorIndex, bool selected)
{
    if (physics == nullptr || mVehicle == nullptr)
        return;
    PrepareFirstFrame();
    const int stepLength = gGameTime.GetStepLength();
    // How far the render time has come into the step: step time 1000, render time 1025 and a step
    // of 50 give 0.5. The picture therefore runs from the previous state towards the current one.
    // A step length of 0 gives 0 instead of a division by zero.
    const float frac = stepLength > 0 ? static_cast<float>(gGameTime.GetRenderTime() - gGameTime.GetTime()) /
                                            static_cast<float>(stepLength)
                                      : 0.0f;
    const float heading = Lerp(physics->mPreviousHeading, physics->mHeading, frac);
    const float x = Lerp(physics->mPreviousPosition.x, physics->mPosition.x, frac);
    // Physics positions are flat, so their y is the world's z; the height is kept apart.
    const float z = Lerp(physics->mPreviousPosition.y, physics->mPosition.y, frac);
    const float height = Lerp(physics->mPreviousHeight, physics->mHeight, frac);
    const float wheelAngle = Lerp(mPreviousWheelAngle, mWheelAngle, frac);
    const float pitch = Lerp(mPreviousPitch, mPitch, frac);
    const bool onGround = physics->mFlightState == 0;
    const bool night = gGameTime.IsNight() && mVehicle->HasPassengers();

    VX::Matrix m;
    m.Translate(x, height, z).RotateY(-heading);

    // Wheels, lights and the owner's ring.
    if (onGround && mModel != nullptr)
    {
        QueueWheels(m, wheelAngle);
        if (night && mModel->mLightCones != nullptr)
        {
            Queue(mModel->mLightCones, m, kQueueUnlit);
            if (gSceneRenderer != nullptr)
            {
                const VX::Vec3f light = m.Transform(mModel->mLightPos);
                const VX::RenderColor white(255, 255, 255, 255);
                const VX::RenderColor black(0, 0, 0, 255);
                gSceneRenderer->AddLight(&light, false, &white, &black, 0.5f, 0.0f, 0.3f, false);
            }
        }
    }
    if (mModel != nullptr)
    {
        const int slot = ownerColorIndex;
        // An owner index outside the slots, such as a negative one, draws no ring and must not
        // reach the arrays.
        if (slot >= 0 && slot < VehicleModel::kSlots)
            Queue(selected ? mModel->mHighRings[slot] : mModel->mLowRings[slot], m, kQueueUnlit);
    }

    // The lean into the turn and the pitch with the throttle.
    m.RotateZ(pitch);
    // The lean is the heading change over the step times engine speed times banking: 0.05 radians
    // at speed 10 with banking 0.6 leans by 0.3. It is not blended between steps. From here on m
    // is no longer level.
    m.RotateX(-((physics->mHeading - physics->mPreviousHeading) * physics->mEngineSpeed * mBanking));

    // The car, or its wreck.
    if (onGround)
        QueueBody(m, night);
    else
        QueueWreck(m, height);

    // The mounted guns.
    QueueGuns(x, height, z, heading);

    // The frame's particles, in proportion to the frame's time.
    const int frameTime = gTileEngine != nullptr ? gTileEngine->GetFrameTime() : 0;
    // Scales the particle counts to the frame's length, so a slow frame emits more than a fast
    // one: 25 ms gives 0.4. Without a tile engine it is 0 and nothing is emitted for the frame.
    const float f = static_cast<float>(frameTime) * 0.016f;
    if (mExhaust != nullptr && mVehicle->HasPassengers())
    {
        // Rounded to the nearest whole puff. At f = 0.4 the rate of 6 while speeding up gives 2.4,
        // so 2 puffs, and the usual rate of 2 gives 0.8, so 1.
        const int n = static_cast<int>(std::floor(f * mExhaustRate + 0.5f));
        const VX::Vec3f at = m.Transform(mExhaustPos);
        // A level exhaust blows opposite to the heading, hence the half turn, and sinks slightly;
        // a vertical one goes straight up.
        const VX::Vec3f velocity = mExhaustVertical
                                       ? VX::Vec3f(0.0f, 3.2f, 0.0f)
                                       : VX::Vec3f(3.0f * VX::Cos(heading + kPi), -0.1f, 3.0f * VX::Sin(heading + kPi));
        for (int i = 0; i < n; ++i)
            mExhaust->Emit(at, velocity, 1.0f, 0);
    }
    EmitSmoke(m, x, z, f);

    // Skids.
    if (onGround)
        EmitSkidDust(m, x, z, f);
    else
        StopChannel(mSkidChannel);

    // Flames crackle while it burns.
    if (mVehicle->IsBurning())
        Loop(mFireChannel, gVehicleSounds.mFire, CUE_VEHICLE, VX::Vec3f(x, 1.0f, z));
    else
        StopChannel(mFireChannel);
}

// Update calls this only with a model present. The factor turns degrees into radians, so 30
// degrees gives -0.52. The rear wheels pass a steer of 0 and only roll.
void VehicleVisuals::QueueWheels(const VX::Matrix& m, float wheelAngle)
{
    const float steer = -(mVehicle->GetPhysics().mSteerAngle * 0.017453292f);
    if (mModel->mRearWheels != nullptr)
        Queue(mModel->mRearWheels, AboutCentre(m, mModel->mRearWheelCentre, 0.0f, wheelAngle), kQueueLit);
    if (mModel->mFrontLeftWheelObject != nullptr)
        Queue(mModel->mFrontLeftWheelObject, AboutCentre(m, mModel->mFrontLeftWheelCentre, steer, wheelAngle),
              kQueueLit);
    if (mModel->mFrontRightWheelObject != nullptr)
        Queue(mModel->mFrontRightWheelObject, AboutCentre(m, mModel->mFrontRightWheelCentre, steer, wheelAngle),
              kQueueLit);
}

void VehicleVisuals::QueueBody(const VX::Matrix& m, bool night)
{
    if (mModel != nullptr)
    {
        // A model without a night body keeps its day body after dark. The lit parts are queued on
        // top either way, if the model has them.
        SceneObject* body = night && mModel->mNightBody != nullptr ? mModel->mNightBody : mModel->mDayBody;
        Queue(body, m, kQueueLit, true);
        if (night)
            Queue(mModel->mLitBody, m, kQueueUnlit);
    }
    if (mDamageObject == nullptr)
        return;
    const int limit = mVehicle->GetDamageLimit();
    const float fraction = limit > 0 ? static_cast<float>(mVehicle->GetDamage()) / static_cast<float>(limit) : 0.0f;
    // The overlay grows more solid with damage: 50 of 200 gives 0.25 and an alpha of 63. A limit
    // of 0 counts as undamaged, and an undamaged car does not queue the overlay at all.
    SetSurfaceAlphas(mDamageObject->mRenderObject, static_cast<uint8_t>(static_cast<int>(fraction * 255.0f)), true);
    if (mVehicle->GetDamage() > 0)
        Queue(mDamageObject, m, kQueueTransparentLit);
}

// The matrix is taken by value because the tumble added here must not reach Update's matrix, which
// still places the exhaust and smoke afterwards.
void VehicleVisuals::QueueWreck(VX::Matrix m, float height)
{
    if (mModel == nullptr || mModel->mWreck == nullptr)
        return;
    // Before state 5 the wreck tumbles with its height. Both angles contain the sine of the
    // height, so at height 0 it lies flat, without a jump on landing. The wreck phase, between 0
    // and 1, varies how far: the second angle swings by 0.2 to 0.7 radians.
    if (mVehicle->GetDestructionState() < 5)
    {
        m.RotateX(VX::Cos(height) * (mWreckPhase + 1.0f) * 0.3f * VX::Sin(height));
        m.RotateZ(((1.0f - mWreckPhase) * 0.5f + 0.2f) * VX::Sin(height));
        mWreckFadeEnd = 0;
        Queue(mModel->mWreck, m, kQueueLit);
        return;
    }
    const int now = gGameTime.GetTime();
    // The first call in state 5 or above makes the copy and starts the fade; later calls find the
    // copy and leave the end time alone.
    if (mWreckCopy == nullptr)
    {
        mWreckCopy = CopyOf(mModel->mWreck);
        mWreckFadeEnd = now + kWreckFadeTime;
    }
    // With 5000 ms left the alpha is 255, with 2500 ms it is 127. Past the end the time left is
    // held at 0, so the alpha stays 0 instead of wrapping round.
    const float left = static_cast<float>(std::max(0, mWreckFadeEnd - now));
    SetSurfaceAlphas(mWreckCopy->mRenderObject, static_cast<uint8_t>(static_cast<int>(left * 0.0002f * 255.0f)), false);
    Queue(mWreckCopy, m, kQueueTransparentLit);
}

void VehicleVisuals::QueueGuns(float x, float height, float z, float heading)
{
    if (mVehicle->GetKind() != Vehicle::KIND_DRIVABLE || gCarGunObject == nullptr || gCarGunFlash == nullptr)
        return;
    const DrivableVehicle* drivable = dynamic_cast<const DrivableVehicle*>(mVehicle);
    if (drivable == nullptr)
        return;
    const std::vector<FiringPosition>& positions = drivable->GetFiringPositions();
    // One gun is shown per passenger, but no more than there are positions and aims, because both
    // arrays are indexed below.
    const size_t manned =
        std::min({static_cast<size_t>(mVehicle->GetNumPassengers()), positions.size(), mGunAims.size()});
    const int now = gGameTime.GetRenderTime();
    VX::Matrix frame;
    // A fresh matrix without lean or pitch, so the guns stay level while the body rolls.
    frame.Translate(x, height, z).RotateY(-heading);
    for (size_t i = 0; i < manned; ++i)
    {
        const VX::Vec3f& seat = positions[i].mPosition;
        GunAim& aim = mGunAims[i];
        const VX::Vec3f g = frame.Transform(VX::Vec3f(seat.x, 0.0f, seat.z));
        VX::Vec2f towards(aim.mX - g.x, aim.mZ - g.z);
        towards.Normalize();
        const float a = towards.GetAngle();
        VX::Matrix gun = frame;
        gun.Translate(seat.x, seat.y, seat.z);
        // The frame is already turned by -heading, so the heading cancels out and the gun ends up
        // turned by -(a + a quarter turn). It keeps facing its target in the world while the car
        // turns beneath it.
        gun.RotateY(-(a - heading + kPi / 2.0f));
        // A shot flashes and casts light while it is less than 50 ms old: at 49 it still shows, at
        // 50 it is over. A time of -1 means there is no shot to show.
        if (aim.mTime >= 0 && now - aim.mTime < kFlashTime)
        {
            Queue(gCarGunObject, gun, kQueueTransparentLit);
            Queue(gCarGunFlash, gun, kQueueUnlit);
            if (gSceneRenderer != nullptr)
            {
                const VX::Vec3f origin = gun.Transform(VX::Vec3f(0.0f, 0.0f, 0.0f));
                const VX::RenderColor white(255, 255, 255, 255);
                const VX::RenderColor black(0, 0, 0, 255);
                gSceneRenderer->AddLight(&origin, false, &white, &black, 0.5f, 0.0f, 0.5f, false);
            }
        }
        else
        {
            // Forgets only the time. The target stays, so the gun keeps pointing where it last
            // fired.
            aim.mTime = -1;
            Queue(gCarGunObject, gun, kQueueTransparentLit);
        }
    }
}

// Smoke begins above 30 percent damage. In the air it comes off an area of 70 percent of the car's
// width and length near the ground; on the ground it rises from the model's smoke point.
void VehicleVisuals::EmitSmoke(const VX::Matrix& m, float x, float z, float f)
{
    const int limit = mVehicle->GetDamageLimit();
    const float d = limit > 0 ? static_cast<float>(mVehicle->GetDamage()) / static_cast<float>(limit) : 0.0f;
    if (mDamageSmoke == nullptr || !(d > 0.3f))
        return;
    const VehiclePhysics& physics = mVehicle->GetPhysics();
    if (physics.mFlightState != 0)
    {
        const int n = static_cast<int>(std::floor(f * 25.0f + 0.5f));
        for (int i = 0; i < n; ++i)
        {
            // Each number is drawn in a statement of its own. C++ does not fix the order in which
            // arguments are evaluated, so drawing them inside the call could hand the same numbers
            // to different axes.
            const float r1 = gRandomLocal.NextFloat();
            const float r2 = gRandomLocal.NextFloat();
            const float r3 = gRandomLocal.NextFloat();
            const float r4 = gRandomLocal.NextFloat();
            const float r5 = gRandomLocal.NextFloat();
            mDamageSmoke->Emit(
                VX::Vec3f(x + (r5 - 0.5f) * 0.7f * physics.mWidth, 0.5f, z + (r4 - 0.5f) * 0.7f * physics.mLength),
                VX::Vec3f(r3 - 0.5f, r2 + 1.0f, r1 - 0.5f), 0.5f, 0);
        }
        return;
    }
    // The rate jumps at 70 percent damage: 0.6 gives 12 and 0.7 gives 28, each then scaled by the
    // frame's f.
    const float rate = d >= 0.7f ? d * 40.0f : d * 20.0f;
    float growth = 0.3f;
    // True when damage exactly equals the limit. The smoke then grows more slowly and the flames
    // are queued, which happens only on this path, so a car in the air shows none.
    if (d == 1.0f)
    {
        growth = 0.2f;
        // The slower fade is written once per load. Clear resets the flag, and the next load makes
        // a new cloud that starts at the normal rate.
        if (!mSmokeSettled)
        {
            mDamageSmoke->mFadeRate = 0.1f;
            mSmokeSettled = true;
        }
        Queue(mFireObject, m, kQueueUnlit);
    }
    const int n = static_cast<int>(std::floor(rate * f + 0.5f));
    const VX::Vec3f smoke = mModel != nullptr ? mModel->mSmokePos : VX::Vec3f();
    for (int i = 0; i < n; ++i)
    {
        const float r1 = gRandomLocal.NextFloat();
        const float r2 = gRandomLocal.NextFloat();
        const float r3 = gRandomLocal.NextFloat();
        const float r4 = gRandomLocal.NextFloat();
        const float r5 = gRandomLocal.NextFloat();
        mDamageSmoke->Emit(m.Transform(VX::Vec3f(smoke.x + r5 - 0.5f, smoke.y, smoke.z + r4 - 0.5f)),
                           VX::Vec3f(r3 - 0.5f, r2, r1 - 0.5f), growth, 0);
    }
}

void VehicleVisuals::EmitSkidDust(const VX::Matrix& m, float x, float z, float f)
{
    const VehiclePhysics& physics = mVehicle->GetPhysics();
    // Full grip gives no dust. A grip of 0.5 at f = 0.4 gives 0.8, rounded to 1 puff for each of
    // the four wheels.
    const int n = static_cast<int>(std::floor((1.0f - physics.mGrip) * 4.0f * f + 0.5f));
    // Between the two tests lies a middle case: with poor grip but hardly any movement, a skid
    // sound is neither started, moved nor stopped.
    if (physics.mGrip > 0.8f)
        StopChannel(mSkidChannel);
    else if (std::fabs(physics.mStepDistance) > 0.2f)
        Loop(mSkidChannel, gVehicleSounds.mSkid, CUE_VEHICLE_IMPACT, VX::Vec3f(x, 1.0f, z));
    if (mSkidDust == nullptr || mModel == nullptr)
        return;
    // Front left, front right, rear left, rear right.
    static const int kOrder[4] = {2, 3, 0, 1};
    for (int i = 0; i < n; ++i)
        for (int wheel : kOrder)
        {
            const float r1 = gRandomLocal.NextFloat();
            const float r2 = gRandomLocal.NextFloat();
            mSkidDust->Emit(m.Transform(mModel->mWheelContacts[wheel]), VX::Vec3f(r2 - 0.5f, 0.0f, r1 - 0.5f), 1.5f, 0);
        }
}

void VehicleVisuals::Step(float engineSpeed, float dt)
{
    // Wheels and pitch.
    if (mWheelCircumference > 0.0f)
    {
        // The old angle is saved first because Update blends from it. Speed 10 for 0.05 s with a
        // circumference of 2 is a quarter turn, about 1.57 radians. The angle is not wrapped,
        // since a jump back to 0 would make the blend spin the wheel backwards.
        mPreviousWheelAngle = mWheelAngle;
        mWheelAngle -= engineSpeed * dt / mWheelCircumference * kTwoPi;
    }
    mPreviousPitch = mPitch;
    const float change = engineSpeed - mLastEngineSpeed;
    mLastEngineSpeed = engineSpeed;
    // The old pitch shrinks to 30 percent per second whatever the step length, while a change of
    // speed pushes it on. At steady speed the car thus settles level.
    mPitch = VX::Pow(0.3f, dt) * mPitch + dt * change * mRolling;
    mExhaustRate = change > 0.0f ? 6.0f : 2.0f;
    if (mVehicle == nullptr)
        return;

    // Thrown up by its explosion, and every touch of the ground after.
    VehiclePhysics& physics = mVehicle->GetPhysics();
    const VX::Vec3f ground(physics.mPosition.x, 0.0f, physics.mPosition.y);
    // The stored state is from the step before, so the explosion is played once, on the step where
    // the flight state goes from 0 to 1. It must be updated only after both tests.
    if (mLastFlightState == 0 && physics.mFlightState == 1)
        PlayVehicleExplosion(ground);
    else if (mLastFlightState == 1 && physics.mLanded)
        PlayVehicleCrash(ground);
    mLastFlightState = physics.mFlightState;

    // Its knocks on the ground; its flames and its sounds follow the step.
    PlayContacts();
    mStepToShow = true;
}

// Shots are handled before the step mark is tested, so a flash is timed even if no step is
// waiting. If several steps ran since the last call, flames and sounds are brought up to date
// once, from the latest step.
void VehicleVisuals::ShowStep()
{
    // The render time is the one the step was marked at, so a flash, a flame
    // and a sound are timed as if the step had made them.
    for (GunAim& aim : mGunAims)
    {
        if (!aim.mFired)
            continue;
        aim.mFired = false;
        aim.mTime = gGameTime.GetRenderTime();
    }
    if (!mStepToShow || mVehicle == nullptr)
        return;
    mStepToShow = false;
    // The scrape is started first, so that UpdateSounds can move the new channel and set its
    // volume in the same pass.
    StartScrape();
    AnimateFire();
    UpdateSounds(mLastEngineSpeed);
}

void VehicleVisuals::PlayContacts()
{
    // Cleared every step, so a step without a scraping contact makes UpdateSounds stop the loop.
    mScrapeThisStep = false;
    for (const ContactPoint& contact : mVehicle->GetPhysics().mContacts)
    {
        const float strength = std::fabs(contact.mStrength);
        const VX::Vec3f at(contact.mX, 1.0f, contact.mZ);
        // Knocks of 400 or more make a single crash sound, the heavy one from 3000; weaker
        // contacts only mark the step as scraping.
        if (strength >= 400.0f)
        {
            SoundSample* crash = strength >= 3000.0f ? gVehicleSounds.mHeavyCrash : gVehicleSounds.mCrash;
            if (crash != nullptr)
                PostSoundCue(crash, CUE_VEHICLE_IMPACT, at, false, true);
        }
        else
        {
            // With several scraping contacts the first one decides where the sound starts.
            if (!mScrapeThisStep)
                mScrapePoint = at;
            mScrapeThisStep = true;
            mScrapeVolume = static_cast<int>(contact.mStrength * 0.0025f * 255.0f);
        }

        // One spark per 20 units of strength: 100 gives 5, anything from 400 up gives 20, and the
        // weakest touch still gives 1.
        int k = std::min(static_cast<int>(strength * 0.05f), 20);
        if (k < 2)
            k = 1;
        for (int i = 0; i < k; ++i)
        {
            // Drawn from gRandomGeneral because the sparks enter the world's deterministic list.
            // The draws are also made when there is no world and the spark is deleted at once, so
            // their number depends on the contacts alone.
            const float a = gRandomGeneral.NextFloat() * 6.2831855f;
            const float r1 = gRandomGeneral.NextFloat();
            const float r2 = gRandomGeneral.NextFloat();
            const float r3 = gRandomGeneral.NextFloat();
            Debris* spark =
                new Debris(nullptr, Debris::SPARK,
                           VX::Vec3f(contact.mX + r1 * 0.2f - 0.1f, r2 * 0.8f, contact.mZ + r3 * 0.2f - 0.1f),
                           VX::Vec3f(1.2f * VX::Cos(a), 0.12f, 1.2f * VX::Sin(a)));
            if (g_pWorld != nullptr)
                g_pWorld->AddDeterministicDynamic(spark);
            else
                delete spark;
        }
        // The dust is this machine's own: shown after the step.
        StepEvent dust;
        dust.mKind = StepEvent::VEHICLE_CONTACT_DUST;
        dust.mEffectObjectId = mVehicle->GetID();
        dust.mEffectPosition = VX::Vec3f(contact.mX, 0.0f, contact.mZ);
        dust.mValue = k;
        PostStepEvent(std::move(dust));
    }
}

// Makes two puffs per spark, one at 0.8 and a slightly faster growing one at 0.4, so 20 sparks
// give 40. It may be called before the first Update, so it makes sure the clouds exist.
void VehicleVisuals::EmitContactDust(float x, float z, int sparks)
{
    PrepareFirstFrame();
    if (mCrashDust == nullptr)
        return;
    for (int i = 0; i < sparks; ++i)
    {
        for (int puff = 0; puff < 2; ++puff)
        {
            const float q1 = gRandomLocal.NextFloat();
            const float q2 = gRandomLocal.NextFloat();
            const float q3 = gRandomLocal.NextFloat();
            mCrashDust->Emit(VX::Vec3f(x, puff == 0 ? 0.8f : 0.4f, z), VX::Vec3f(q3 - 0.5f, q2, q1 - 0.5f),
                             puff == 0 ? 0.5f : 0.7f, 0);
        }
    }
}

void VehicleVisuals::AnimateFire()
{
    // The test for empty frames also keeps the remainder below from dividing by zero.
    if (!mVehicle->IsBurning() || mFireObject == nullptr || gFireFrames.empty())
        return;
    const int now = gGameTime.GetRenderTime();
    std::vector<VX::RenderObjectSurface*>& surfaces = mFireObject->mRenderObject->mSurfaces;
    for (size_t i = 0; i < surfaces.size() && i < mFireFrames.size(); ++i)
    {
        FireSurfaceState& state = mFireFrames[i];
        // Each surface keeps its own time and moves on by one frame once more than 40 ms have
        // passed; a long gap still advances it by just one. With 8 frames a counter of 9 shows
        // frame 1.
        if (now - state.mTime <= kFireFrameTime)
            continue;
        state.mTime = now;
        ++state.mCounter;
        surfaces[i]->mTexture = gFireFrames[static_cast<size_t>(state.mCounter) % gFireFrames.size()];
    }
}

void VehicleVisuals::StartScrape()
{
    // A scrape already playing is left to run on, so a long slide is one loop rather than a new
    // start each step.
    if (mScrapeThisStep && mScrapeChannel < 0 && gVehicleSounds.mScrape != nullptr)
        mScrapeChannel =
            gSoundCuePlayer.Play(gVehicleSounds.mScrape, CUE_VEHICLE_IMPACT, mScrapePoint, true, true).mChannel;
}

void VehicleVisuals::UpdateSounds(float engineSpeed)
{
    const VehiclePhysics& physics = mVehicle->GetPhysics();
    const VX::Vec3f at(physics.mPosition.x, 1.0f, physics.mPosition.y);
    // A type without a top speed would divide by zero: its engine just idles.
    const float ratio = physics.mMaxEngineSpeed != 0.0f ? std::fabs(engineSpeed) / physics.mMaxEngineSpeed : 0.0f;

    if (mScrapeChannel >= 0)
    {
        if (mScrapeThisStep)
        {
            Sound::SetChannelPosition(mScrapeChannel, &at);
            Sound::SetChannelVolume(mScrapeChannel, mScrapeVolume);
        }
        else
            StopChannel(mScrapeChannel);
    }

    // An empty car at a standstill falls silent. The stop sound is tied to a running engine
    // channel, so it plays once and not on every later step.
    if (!mVehicle->HasPassengers() && engineSpeed == 0.0f)
    {
        if (mEngineChannel >= 0)
        {
            StopChannel(mEngineChannel);
            if (gVehicleSounds.mEngineStop != nullptr)
                gSoundCuePlayer.Play(gVehicleSounds.mEngineStop, CUE_VEHICLE, at, false, true);
        }
        StopChannel(mScrapeChannel);
        return;
    }
    if (mEngineChannel >= 0)
    {
        Sound::SetChannelPosition(mEngineChannel, &at);
        // The playback rate rises with speed from 22050 at rest to 44100 at top speed; half speed
        // gives 33075. The absolute value in the ratio makes reversing sound like driving
        // forwards.
        Sound::SetChannelFrequency(mEngineChannel, 22050 + static_cast<int>(ratio * 22050.0f));
    }
    else if (mEngineSound != nullptr)
        mEngineChannel = gSoundCuePlayer.Play(mEngineSound, CUE_VEHICLE, at, true, true).mChannel;
}

// Moves the ray into the car's own space and tests it there, so the mesh needs no transforming.
// Both the mesh tests and the early misses write t, the latter as -1. A null mesh means the day
// body is tested.
bool VehicleVisuals::IntersectMesh(const void* meshPointer, const VX::Vec3f& from, const VX::Vec3f& direction,
                                   float& t) const
{
    const VX::RenderObject* mesh = static_cast<const VX::RenderObject*>(meshPointer);
    if (mModel == nullptr || mVehicle == nullptr || mModel->mDayBody == nullptr)
    {
        t = -1.0f;
        return false;
    }
    VX::Matrix frame;
    frame.Translate(mVehicle->GetPosition().x, 0.0f, mVehicle->GetPosition().y).RotateY(-mVehicle->GetHeading());
    VX::Matrix inverse;
    frame.AffineInverse(inverse);
    const VX::Vec3f start = inverse.Transform(from);
    // A second point 10 units along the ray is transformed too, and the difference of the two
    // points gives the local direction free of the car's position. It is then scaled to length 1,
    // as the sphere test requires.
    const VX::Vec3f end = inverse.Transform(
        VX::Vec3f(from.x + direction.x * 10.0f, from.y + direction.y * 10.0f, from.z + direction.z * 10.0f));
    VX::Vec3f local(end.x - start.x, end.y - start.y, end.z - start.z);
    local.Normalize();
    if (mesh == nullptr)
        return mModel->mDayBody->IntersectRay(start, local, &t, -1e20f, 1e20f);
    VX::Vec3f centre;
    float radius = 0.0f;
    mModel->mDayBody->CalcBoundingSphere(&centre, &radius);
    const VX::Vec3f w(start.x - centre.x, start.y - centre.y, start.z - centre.z);
    const float b = local.Dot(w);
    // A cheap test before the triangles: a negative value means the line misses the body's
    // bounding sphere. Passing 3 units from the centre of a sphere of radius 2 gives 0 - (9 - 4) =
    // -5, a miss.
    if (b * b - (w.Dot(w) - radius * radius) < 0.0f)
    {
        t = -1.0f;
        return false;
    }
    return mesh->HitTriangles(start, local, &t, -1e20f, 1e20f);
}

bool VehicleVisuals::IntersectRay(const VX::Vec3f& from, const VX::Vec3f& direction, float& t) const
{
    if (mModel == nullptr)
    {
        t = -1.0f;
        return false;
    }
    // Without a bullet mesh the shadow mesh is used, and if that is null as well, IntersectMesh
    // falls back to the day body.
    return IntersectMesh(mModel->mBulletMesh != nullptr ? mModel->mBulletMesh : mModel->mShadowMesh, from, direction,
                         t);
}

bool VehicleVisuals::IntersectShadow(const VX::Vec3f& from, const VX::Vec3f& direction, float& t) const
{
    if (mModel == nullptr)
    {
        t = -1.0f;
        return false;
    }
    return IntersectMesh(mModel->mShadowMesh, from, direction, t);
}

// Only notes the shot and its target; ShowStep gives it its time. An index without a gun is
// ignored, and of two shots before the next ShowStep the later target wins. The target's y is the
// world's z.
void VehicleVisuals::ShowMuzzleFlash(int index, const VX::Vec2f& target)
{
    if (index < 0 || static_cast<size_t>(index) >= mGunAims.size())
        return;
    GunAim& aim = mGunAims[static_cast<size_t>(index)];
    aim.mFired = true;
    aim.mX = target.x;
    aim.mZ = target.y;
}

// The distance between the axles along the car's length: 1.4 in front and -1.3 behind give 2.7.
// Without a model it is 0, which a caller must not divide by.
float VehicleVisuals::GetWheelBase() const
{
    if (mModel == nullptr)
        return 0.0f;
    return mModel->mFrontLeftWheelCentre.x - mModel->mRearWheelCentre.x;
}
