#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/render/Matrix.h"
#include "engine/render/SceneLight.h"
#include "engine/render/Vec3f.h"

class SceneObject;
class SceneRenderContext;

// Draws one 3D view per frame: culls the queued scene objects against the view
// frustum, gives each lit object up to eight hardware lights, draws the queues
// in a fixed order of passes, adds stencil shadows for the shadow-receiving
// queue and draws transparent objects back to front.
//
// Queues: 0 opaque unlit, 1 opaque lit without shadows, 2 opaque lit with
// shadows, 3 transparent unlit, 4 transparent lit, 5 shadow casters only.
class SceneRenderer
{
public:
    enum
    {
        NUM_LIGHT_SLOTS = 8,
        NUM_QUEUES = 5,
        SHADOW_ONLY_QUEUE = 5,
        // Entry indices are 16-bit.
        MAX_ENTRIES = 65535,
        MAX_LIGHTS = 32767
    };

    struct LightSlot
    {
        int16_t mLightIndex = -1; // -1: free
        float mIntensity = 0.0f;  // of the light at the last object lit
        bool mEnabled = false;
        bool mUploaded = false;   // false: the renderer must be sent the light again
    };

    struct SceneEntry
    {
        SceneObject* mObject = nullptr; // not owned
        VX::Matrix mWorld;
        float mDepth = 0.0f; // eye-space z of the centre
        bool mCaps = false;
    };

    struct Plane
    {
        VX::Vec3f mNormal; // unit, pointing out of the view volume
        float mD = 0.0f;
    };

    SceneRenderer();

    void BeginFrame();
    // angle: half the vertical field of view, radians.
    void SetCamera(const VX::Matrix& view, float angle, float nearPlane, float farPlane);
    // Unit normal and offset: the points p with normal . p + d = 0.
    void SetShadowPlane(const float plane[4]);
    // The record stays valid until the next BeginFrame; null when the frame holds
    // as many lights as a slot can name.
    SceneLight* AddLight(const VX::Vec3f* position, bool directional, const VX::RenderColor* colour,
                         const VX::RenderColor* secondColour, float constant, float linear, float quadratic,
                         bool castsShadows);
    // True when the object is inside the view and so will be drawn.
    bool AddObject(SceneObject* object, const VX::Matrix* world, int queue, bool castsShadows, bool caps);
    bool IsBoxCulled(const VX::Vec3f& min, const VX::Vec3f& max) const;
    void Render(float time);

    // The distance at which constant + linear d + quadratic d^2 reaches 25.
    static float CalcReach(float constant, float linear, float quadratic);

    // For the world view, the editor and the tests.
    const VX::Matrix& GetViewMatrix() const { return mView; }
    const VX::Matrix& GetProjectionMatrix() const { return mProjection; }
    const Plane& GetFrustumPlane(int i) const { return mFrustum[i]; }
    const std::vector<SceneEntry>& GetEntries() const { return mEntries; }
    const std::vector<uint16_t>& GetQueue(int queue) const { return mQueues[queue]; }
    const std::vector<uint16_t>& GetShadowCasters() const { return mShadowCasters; }
    const std::deque<SceneLight>& GetLights() const { return mLights; }
    const LightSlot& GetLightSlot(int i) const { return mLightSlots[i]; }
    int GetShadowLightCount() const { return mShadowLightCount; }

    // One object about to be drawn lit: centre and radius in world coordinates.
    void UpdateLights(const VX::Vec3f& centre, float radius, bool shadowed);

private:
    void DrawQueue(SceneRenderContext& context, int queue, bool lighting, bool shadowed);
    int FindShadowLight(const VX::Vec3f& point, SceneRenderContext& context) const;
    void DrawShadowVolumes(SceneRenderContext& context);
    bool IsSphereVisible(const VX::Vec3f& centre, float radius) const;
    void WorldSphere(SceneObject* object, const VX::Matrix& world, VX::Vec3f* centre, float* radius) const;
    void SortByDepth(std::vector<uint16_t>& queue);

    LightSlot mLightSlots[NUM_LIGHT_SLOTS];
    int mShadowLightCount = 0;
    VX::Matrix mView;
    VX::Matrix mProjection;
    VX::Vec3f mShadowNormal;
    float mShadowD = 0.0f;
    Plane mFrustum[6];
    // A deque keeps the records that AddLight hands out where they are.
    std::deque<SceneLight> mLights;
    std::vector<SceneEntry> mEntries;
    std::vector<uint16_t> mQueues[NUM_QUEUES];
    std::vector<uint16_t> mShadowCasters;
};
