/*
 * Turns a vehicle model file into the drawable parts, meshes and wheel measurements that all cars
 * of that file share. GetVehicleModel looks the file up in a map and calls VehicleModel::Load on a
 * miss. Load asks the parsed file for layers by name, and its helpers answer null, false or 0 for
 * an absent layer, so a partial model still loads. The map owns the models and hands out plain
 * pointers, which stay good until FreeVehicleModels runs, at the latest when the program ends.
 */
#include "game/objects/VehicleModel.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/System.h"
#include "engine/render/RenderObject.h"
#include "engine/render/RenderColor.h"
#include "engine/render/SceneObject.h"
#include "engine/render/ShadowVolume.h"
#include "engine/render/VXO.h"

std::map<std::string, VehicleModel*> gVehicleModels;

const unsigned char gFamilyColors[VehicleModel::kSlots][3] = {
    {194, 2, 2}, {0, 50, 194}, {193, 104, 11}, {25, 146, 0}, {96, 145, 184}, {64, 0, 98}, {176, 174, 132}, {174, 69, 135},
};

namespace
{
// The centre of a layer's bounding box; false when the model has no such layer.
bool LayerCentre(const VX::VXO& model, const char* name, VX::Vec3f& centre)
{
    const int index = model.NameToID(name);
    if (index < 0 || model.GetLayer(index).mVertices.empty())
        return false;
    const std::vector<VX::VXO::Vertex>& vertices = model.GetLayer(index).mVertices;
    VX::Vec3f lo = vertices[0].mPosition;
    VX::Vec3f hi = lo;
    for (const VX::VXO::Vertex& v : vertices)
    {
        lo = VX::Vec3f(std::min(lo.x, v.mPosition.x), std::min(lo.y, v.mPosition.y), std::min(lo.z, v.mPosition.z));
        hi = VX::Vec3f(std::max(hi.x, v.mPosition.x), std::max(hi.y, v.mPosition.y), std::max(hi.z, v.mPosition.z));
    }
    // The middle of the extremes, not the mean of the vertices, so a side with more vertices does
    // not pull the centre towards it: x from 1.0 to 1.6 gives 1.3.
    centre = VX::Vec3f((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
    return true;
}

SceneObject* Part(VX::VXO& model, const char* name)
{
    if (model.NameToID(name) < 0)
        return nullptr;
    VX::RenderObject* object = model.MakeRenderObject(name, nullptr);
    return object != nullptr ? new SceneObject(object, nullptr) : nullptr;
}

// A body with the shadow of the "shadow" part, or of its own shape.
SceneObject* Body(VX::VXO& model, const char* name)
{
    if (model.NameToID(name) < 0)
        return nullptr;
    VX::RenderObject* object = model.MakeRenderObject(name, nullptr);
    if (object == nullptr)
        return nullptr;
    ShadowVolume* shadow = nullptr;
    if (model.NameToID("shadow") >= 0)
    {
        std::unique_ptr<VX::RenderObject> shape(model.MakeRenderObject("shadow", nullptr));
        if (shape != nullptr)
            shadow = new ShadowVolume(shape.get());
    }
    else
        shadow = new ShadowVolume(object);
    return new SceneObject(object, shadow);
}

// The light cones and lit windows glow softly.
void Glow(SceneObject* part)
{
    if (part == nullptr || part->mRenderObject->mSurfaces.empty())
        return;
    VX::RenderObjectSurface* surface = part->mRenderObject->mSurfaces[0];
    surface->mColor1 = VX::RenderColor(90, 90, 90, 50);
    surface->mColor3 = VX::RenderColor(90, 90, 90, 50);
}

// slot indexes gFamilyColors unchecked, so it must be 0 to kSlots - 1, as in the loop in Load.
void Paint(SceneObject* ring, int slot)
{
    if (ring == nullptr || ring->mRenderObject->mSurfaces.empty())
        return;
    const VX::RenderColor colour(gFamilyColors[slot][0], gFamilyColors[slot][1], gFamilyColors[slot][2], 255);
    VX::RenderObjectSurface* surface = ring->mRenderObject->mSurfaces[0];
    surface->mColor1 = surface->mColor2 = surface->mColor3 = colour;
}

// Measured in x and y only, as the axle lies along z. Vertices near the hub count as much as those
// on the rim: two at 0.4 and two at 0.2 give 0.3.
float MeanRadius(const VX::VXO& model, const char* name, const VX::Vec3f& centre)
{
    const int index = model.NameToID(name);
    if (index < 0 || model.GetLayer(index).mVertices.empty())
        return 0.0f;
    const std::vector<VX::VXO::Vertex>& vertices = model.GetLayer(index).mVertices;
    float sum = 0.0f;
    for (const VX::VXO::Vertex& v : vertices)
    {
        const float dx = v.mPosition.x - centre.x;
        const float dy = v.mPosition.y - centre.y;
        sum += std::sqrt(dx * dx + dy * dy);
    }
    return sum / static_cast<float>(vertices.size());
}
} // namespace

VehicleModel::~VehicleModel()
{
    delete mNightBody;
    delete mLightCones;
    delete mLitBody;
    delete mRearWheels;
    delete mFrontLeftWheelObject;
    delete mFrontRightWheelObject;
    for (int slot = 0; slot < kSlots; ++slot)
    {
        delete mLowRings[slot];
        delete mHighRings[slot];
    }
    delete mWreck;
    delete mDayBody;
    delete mShadowMesh;
    delete mBulletMesh;
}

VehicleModel* VehicleModel::Load(const std::string& file)
{
    std::unique_ptr<VX::VXO> vxo(VX::VXO::Load(file.c_str(), nullptr));
    if (!vxo)
    {
        VX::System::CPrint("Could not open object: %s", file.c_str());
        return nullptr;
    }
    VehicleModel* model = new VehicleModel();
    // The simulation reads the day body's sphere and the two meshes, which
    // come from the vertices alone, whatever textures a machine has.
    model->mDayBody = Body(*vxo, "day");
    model->mNightBody = Body(*vxo, "night");
    model->mLightCones = Part(*vxo, "light");
    Glow(model->mLightCones);
    model->mLitBody = Part(*vxo, "lightcar");
    Glow(model->mLitBody);
    model->mRearWheels = Part(*vxo, "rearwheels");
    model->mFrontLeftWheelObject = Part(*vxo, "frontwheelleft");
    model->mFrontRightWheelObject = Part(*vxo, "frontwheelright");
    // The colour is kept in the ring's surface, so every slot needs rings of its own rather than
    // one pair recoloured.
    for (int slot = 0; slot < kSlots; ++slot)
    {
        model->mLowRings[slot] = Part(*vxo, "selectionlow");
        Paint(model->mLowRings[slot], slot);
        model->mHighRings[slot] = Part(*vxo, "selectionhigh");
        Paint(model->mHighRings[slot], slot);
    }
    model->mWreck = Part(*vxo, "exploded");
    model->mShadowMesh = vxo->MakeRenderObject("shadow", nullptr);
    model->mBulletMesh = vxo->MakeRenderObject("collisionbullets", nullptr);
    // A false flag means the layer is absent and its centre was not worked out, so the flag has to
    // be looked at before the centre.
    model->mHasRearWheels = LayerCentre(*vxo, "rearwheels", model->mRearWheelCentre);
    model->mHasFrontLeftWheel = LayerCentre(*vxo, "frontwheelleft", model->mFrontLeftWheelCentre);
    model->mHasFrontRightWheel = LayerCentre(*vxo, "frontwheelright", model->mFrontRightWheelCentre);
    if (model->mHasFrontRightWheel)
        model->mFrontRightWheelRadius = MeanRadius(*vxo, "frontwheelright", model->mFrontRightWheelCentre);
    const VX::Vec3f& rear = model->mRearWheelCentre;
    const VX::Vec3f& left = model->mFrontLeftWheelCentre;
    const VX::Vec3f& right = model->mFrontRightWheelCentre;
    // The rear wheels share one layer, whose centre lies between them and gives only x; the z of
    // each side comes from the front wheels. Rear x -1.2 with front wheels at z -0.7 and 0.7 puts
    // the rear contacts at (-1.2, 0.1, -0.7) and (-1.2, 0.1, 0.7).
    model->mWheelContacts[0] = VX::Vec3f(rear.x, 0.1f, left.z);
    model->mWheelContacts[1] = VX::Vec3f(rear.x, 0.1f, right.z);
    model->mWheelContacts[2] = VX::Vec3f(left.x, 0.1f, left.z);
    model->mWheelContacts[3] = VX::Vec3f(right.x, 0.1f, right.z);
    return model;
}

VehicleModel* GetVehicleModel(const std::string& file)
{
    auto found = gVehicleModels.find(file);
    if (found != gVehicleModels.end())
        return found->second;
    // A failed load is not remembered, so each later request for that file tries again and prints
    // the message again.
    VehicleModel* model = VehicleModel::Load(file);
    if (model != nullptr)
        gVehicleModels[file] = model;
    return model;
}

// Every pointer GetVehicleModel has handed out dangles after this; a later request loads the file
// anew.
void FreeVehicleModels()
{
    for (auto& entry : gVehicleModels)
        delete entry.second;
    gVehicleModels.clear();
}

namespace
{
// The models live as long as the program: what its end finds unfreed goes
// with it.
struct VehicleModelsAtExit
{
    // This object is defined after gVehicleModels in the same source, so it is destroyed first and
    // still finds the map alive. Defined earlier, it would walk a map already gone.
    ~VehicleModelsAtExit() { FreeVehicleModels(); }
} gVehicleModelsAtExit;
} // namespace
