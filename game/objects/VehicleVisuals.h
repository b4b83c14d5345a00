#pragma once

#include <vector>

#include "engine/render/Matrix.h"
#include "engine/render/RenderColor.h"
#include "engine/render/Vec2f.h"
#include "engine/render/Vec3f.h"
#include "game/sim/TypeNames.h"

class SceneObject;
class SmokeParticleSystem;
class SoundSample;
class Vehicle;
class VehicleModel;
class VehiclePhysics;

// What a car looks like and sounds like: its shared model by day and night
// with its lights, the turning and steering wheels, the body leaning in
// curves and pitching with the throttle, the owner's ring, the damage
// overlay, the fire, the tumbling and fading wreck, the mounted guns and
// their flashes, four clouds of particles, and the engine, skid, scrape,
// crash and fire sounds. It only reads the simulation, except that the step
// starts the explosion, the crash and the sparks of impacts, which are
// lockstep; the ray tests use the current position and heading, never the
// drawn ones, so every machine agrees. The sound channels, the flames' frames
// and the flashes' times are this machine's own: the step only keeps what
// they need, and they change after it.
class VehicleVisuals
{
public:
    struct GunAim
    {
        int mTime = -1;
        float mX = 0.0f;
        float mZ = 0.0f;
        // Shot in a step whose flash has not been timed yet.
        bool mFired = false;
    };
    struct FireSurfaceState
    {
        int mTime = 0;
        int mCounter = 0;
    };

    explicit VehicleVisuals(Vehicle* owner);
    virtual ~VehicleVisuals();
    VehicleVisuals(const VehicleVisuals&) = delete;
    VehicleVisuals& operator=(const VehicleVisuals&) = delete;

    void LoadProperties(EVehicleType type);
    void LoadModels(EVehicleType type);
    // Hands the particle clouds to the world to fade and stops the sounds.
    void Clear();
    // This machine's own part of the car, made once when it is first shown
    // (its first frame, or the first dust of its knocks) and never in the step:
    // the four clouds, the wreck's tumble and the flames' first frames, drawn
    // from the local generator in the order the car asked for them. A car
    // gone before it is shown makes none of it.
    void PrepareFirstFrame();
    // Per rendered frame: queues the car and emits the frame's particles. The
    // ring is drawn in the owning family's colour slot; -1 for a car no family
    // owns.
    void Update(VehiclePhysics* physics, int ownerColorIndex, bool selected);
    // Per step: wheels and pitch, the explosion and the crash, impacts, and
    // what the sounds of this step need.
    void Step(float engineSpeed, float dt);
    // After the step, once for each step the car took: the flashes of its
    // shots, the scrape of its light knocks, its flames' next frames and its
    // engine and scrape sounds.
    void ShowStep();
    bool IntersectRay(const VX::Vec3f& from, const VX::Vec3f& direction, float& t) const;
    bool IntersectShadow(const VX::Vec3f& from, const VX::Vec3f& direction, float& t) const;
    // In the step: the gun at index turns to the target it shot at; its flash
    // is timed after the step.
    void ShowMuzzleFlash(int index, const VX::Vec2f& target);
    // After the step: the dust of a knock on the ground at (x, z) that threw
    // the given number of sparks.
    void EmitContactDust(float x, float z, int sparks);
    // Front-left wheel centre x minus rear wheel centre x; 0 without a model.
    float GetWheelBase() const;

    const VehicleModel* GetModel() const { return mModel; }
    float GetPitch() const { return mPitch; }
    float GetWheelAngle() const { return mWheelAngle; }
    float GetWheelCircumference() const { return mWheelCircumference; }
    float GetExhaustRate() const { return mExhaustRate; }
    const std::vector<GunAim>& GetGunAims() const { return mGunAims; }
    SmokeParticleSystem* GetExhaust() const { return mExhaust; }
    SmokeParticleSystem* GetSkidDust() const { return mSkidDust; }
    SmokeParticleSystem* GetCrashDust() const { return mCrashDust; }
    SmokeParticleSystem* GetDamageSmoke() const { return mDamageSmoke; }
    SceneObject* GetDamageObject() const { return mDamageObject; }
    SceneObject* GetFireObject() const { return mFireObject; }
    SceneObject* GetWreckCopy() const { return mWreckCopy; }
    int GetWreckFadeEnd() const { return mWreckFadeEnd; }
    int GetEngineChannel() const { return mEngineChannel; }
    int GetScrapeChannel() const { return mScrapeChannel; }
    int GetSkidChannel() const { return mSkidChannel; }
    int GetFireChannel() const { return mFireChannel; }
    const std::vector<FireSurfaceState>& GetFireFrames() const { return mFireFrames; }

private:
    bool IntersectMesh(const void* mesh, const VX::Vec3f& from, const VX::Vec3f& direction, float& t) const;
    void QueueWheels(const VX::Matrix& m, float wheelAngle);
    void QueueBody(const VX::Matrix& m, bool night);
    void QueueWreck(VX::Matrix m, float height);
    void QueueGuns(float x, float height, float z, float heading);
    void EmitSmoke(const VX::Matrix& m, float x, float z, float f);
    void EmitSkidDust(const VX::Matrix& m, float x, float z, float f);
    void PlayContacts();
    void AnimateFire();
    void StartScrape();
    void UpdateSounds(float engineSpeed);

    Vehicle* mVehicle;
    VehicleModel* mModel;
    SceneObject* mDamageObject;
    SmokeParticleSystem* mExhaust;
    VX::Vec3f mExhaustPos;
    float mExhaustRate;
    bool mExhaustVertical;
    float mBanking;
    float mRolling;
    float mPitch;
    float mPreviousPitch;
    float mWheelCircumference;
    float mWheelAngle;
    float mPreviousWheelAngle;
    float mLastEngineSpeed;
    float mWreckPhase;
    SmokeParticleSystem* mSkidDust;
    SmokeParticleSystem* mCrashDust;
    SmokeParticleSystem* mDamageSmoke;
    int mLastFlightState;
    std::vector<GunAim> mGunAims;
    int mWreckFadeEnd;
    SceneObject* mWreckCopy;
    SceneObject* mFireObject;
    int mEngineChannel;
    int mScrapeChannel;
    int mSkidChannel;
    int mFireChannel;
    SoundSample* mEngineSound;
    std::vector<FireSurfaceState> mFireFrames;
    // This step's light impacts: whether there was one, how loud, and where
    // the first was, which is where a scrape not yet heard starts.
    bool mScrapeThisStep;
    int mScrapeVolume;
    VX::Vec3f mScrapePoint;
    // A step was taken whose sounds and flames are still to come.
    bool mStepToShow;
    // Once the smoke is that of a burnt-out car its fade stays slow.
    bool mSmokeSettled;
    // What the first frame still has to make: the wreck's tumble drawn once
    // for the car and once for each clearing, the clouds its models asked for
    // with the exhaust's settings, and the flames' frames.
    int mWreckPhaseDraws;
    bool mCloudsWanted;
    bool mFireFramesWanted;
    float mExhaustGravity;
    float mExhaustFade;
    float mExhaustLife;
    VX::RenderColor mExhaustColour;
};
