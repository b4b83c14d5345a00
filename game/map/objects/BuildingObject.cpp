/*
 * Turns the named layers of one building model into parts that are drawn, picked and measured, and
 * queues them for drawing according to the show and door flags. The constructor loads the model,
 * mirrors it if asked, builds the layers and then derives the height grid, collision, door line,
 * operate point and fog shape. The model stays loaded because SelectWall builds wall layers from
 * it on first use. PickLayers casts its ray at the outer shell or at the inside's physics parts,
 * depending on the view.
 */
#include "game/map/objects/BuildingObject.h"

#include <cstring>
#include <memory>
#include <string>

#include "engine/core/VXMath.h"
#include "engine/render/BlendStateObject.h"
#include "engine/render/Matrix.h"
#include "engine/render/MirrorObject.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "engine/render/ShadowVolume.h"
#include "engine/render/TextureManager.h"
#include "engine/render/VXO.h"
#include "game/sim/GameTime.h"
#include "game/core/RenderOptions.h"
#include "game/map/objects/TileObjectCatalog.h"
#include "game/map/objects/TileObjectDef.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/tiles/TileEngine.h"

namespace
{

const VX::RenderColor kWhite(255, 255, 255, 255);

const TileObjectDef* DefinitionOf(int id)
{
    return gTileObjectCatalog ? gTileObjectCatalog->GetDefinition(id) : nullptr;
}

// The entry's shop size, or 2 by 2 (a missing ShopSize) without an entry.
void ShopSizeOf(int id, int& width, int& height)
{
    const TileObjectDef* definition = DefinitionOf(id);
    width = definition ? definition->mShopSizeWidth : 2;
    height = definition ? definition->mShopSizeHeight : 2;
}

// Takes the pointer by reference so the member itself is cleared and cannot be deleted twice.
void DeletePart(SceneObject*& part)
{
    delete part;
    part = nullptr;
}

} // namespace

std::string BuildingObject::IdentityTextureName(const std::string& name)
{
    return name;
}

uint32_t BuildingObject::GetGroundTag()
{
    // Copied byte by byte so the order in memory is the same on any processor; read as a number on
    // a little-endian one, the tag is 0xFF0317F4.
    const uint8_t bytes[4] = {244, 23, 3, 255};
    uint32_t tag = 0;
    std::memcpy(&tag, bytes, sizeof tag);
    return tag;
}

BuildingObject::BuildingObject(const std::string& fileName, int objectId, bool mirrored) : mObjectId(objectId)
{
    mEditorValue = 0;
    mSourceModel = VX::VXO::Load(fileName.c_str(), nullptr);
    // Without a model the part pointers keep their null defaults, so code that uses them has to
    // allow for null.
    if (!mSourceModel)
        return;
    // Must come before LoadLayers: each layer is built from this model, and so are the walls
    // SelectWall adds later, so they all come out mirrored alike.
    if (mirrored)
        TileObjectCatalog::MirrorModel(*mSourceModel);
    // Read once and kept, because it decides the real type of mReflectionPart; the casts to
    // MirrorObject rely on this value, not on the current option.
    mReflectionsOn = gRenderOptions.GetMirrors();
    LoadLayers();
    if (mInsideHeightObject)
    {
        int width = 0, height = 0;
        ShopSizeOf(mObjectId, width, height);
        BuildHeightGrid(width, height);
    }
    LoadPathAndCollision(*mSourceModel);
    ComputeDoor();
    if (mOperatePhysics && mOperatePhysics->GetRenderObject())
    {
        const VX::RenderObject* operate = mOperatePhysics->GetRenderObject();
        const int count = operate->GetNumVertices();
        VX::Vec3f sum;
        for (int i = 0; i < count; ++i)
        {
            sum.x += operate->mPositions[i].x;
            sum.y += operate->mPositions[i].y;
            sum.z += operate->mPositions[i].z;
        }
        // The operate point is the negated average of the vertices: x values 1 and 3 give -2. A
        // layer without vertices would divide by zero, so the point then keeps its initial value.
        if (count > 0)
            mOperatePoint = VX::Vec3f(-sum.x / float(count), -sum.y / float(count), -sum.z / float(count));
    }
    LoadNumberedCollision();
    LoadFogShape();
}

BuildingObject::~BuildingObject()
{
    SceneObject** parts[] = {&mInsidePart,       &mInsidePhysics,    &mWorkZonePhysics, &mWorkZoneHighlight,
                             &mOperatePhysics,   &mOperateHighlight, &mWindowsPart,     &mOutsideShadowPart,
                             &mCeilingPart,      &mReflectionPart,   &mGroundPart,      &mAnimatedPart,
                             &mInsideHeightPart, &mDoorClosedPart,   &mDoorOpenPart,    &mDoorHighlight};
    for (SceneObject** part : parts)
        DeletePart(*part);
    delete mShopLightPart;
    for (SceneObject*& wall : mWalls)
        DeletePart(wall);
    delete mOutsideHeightObject;
    delete mInsideHeightObject;
    delete mDropShadowLayer;
    delete mFogObject;
    delete mSourceModel;
}

// Null when there is no model or no such layer. The caller owns the result, which is why
// LoadLayers frees its zone copies and the destructor deletes the layers kept as plain render
// objects.
VX::RenderObject* BuildingObject::MakeLayer(const char* name)
{
    return mSourceModel ? mSourceModel->MakeRenderObject(name, &BuildingObject::IdentityTextureName) : nullptr;
}

SceneObject* BuildingObject::MakePart(const char* name, bool textureCoords, bool normals, bool upload)
{
    VX::RenderObject* object = MakeLayer(name);
    if (!object)
        return nullptr;
    if (!textureCoords)
        object->SetTextureCoordsEnabled(false);
    if (!normals)
        object->SetNormalsEnabled(false);
    // Only layers that get drawn need this; the ground and physics layers are used for their
    // geometry and are made with upload off.
    if (upload)
        object->Upload(false, false);
    return new SceneObject(object, nullptr);
}

SceneObject* BuildingObject::MakeHighlight(const char* name)
{
    VX::RenderObject* object = MakeLayer(name);
    if (!object)
        return nullptr;
    // A faint white overlay in place of the layer's own look.
    for (VX::RenderObjectSurface* surface : object->GetSurfaces())
    {
        // Handed back to the manager before the pointer is cleared, as the surface is the only
        // thing here that still refers to the texture.
        if (surface->mTexture && VX::gTextureManager)
            VX::gTextureManager->DestroyTexture(surface->mTexture);
        surface->mTexture = nullptr;
        surface->mColor3 = VX::RenderColor(255, 255, 255, 30);
    }
    object->SetTextureCoordsEnabled(false);
    object->SetNormalsEnabled(false);
    object->Upload(false, false);
    return new SceneObject(object, nullptr);
}

void BuildingObject::LoadLayers()
{
    mGroundPart = MakePart("ground", false, false, false);

    // Built before the inside layer, which registers itself with the mirror further down.
    if (VX::RenderObject* mirror = MakeLayer("mirror"))
    {
        mirror->SetNormalsEnabled(false);
        mirror->Upload(false, false);
        mReflectionPart = mReflectionsOn ? new MirrorObject(mirror) : new SceneObject(mirror, nullptr);
    }

    // A model without a separate physics layer is picked against the visible zone layer instead;
    // the operate zone below follows the same rule.
    mWorkZonePhysics = MakePart(mSourceModel->NameToID("workzone physics") >= 0 ? "workzone physics" : "workzone",
                                false, false, false);
    mWorkZoneHighlight = MakeHighlight("workzone");
    mOperatePhysics = MakePart(mSourceModel->NameToID("operate physics") >= 0 ? "operate physics" : "operate", false,
                               false, false);
    mOperateHighlight = MakeHighlight("operate");

    if (VX::RenderObject* inside = MakeLayer("inside"))
    {
        // The zones are merged into the inside so they are drawn with it, and before Upload so the
        // uploaded geometry includes them. Each temporary copy is freed at the end of its pass.
        for (const char* zone : {"workzone", "operate"})
        {
            std::unique_ptr<VX::RenderObject> copy(MakeLayer(zone));
            if (copy)
                inside->Add(copy.get(), false, nullptr);
        }
        inside->SetNormalsEnabled(false);
        inside->Upload(false, false);
        mInsidePart = new SceneObject(inside, nullptr);
        // The mirror gets a plain pointer to the object mInsidePart wraps, so replacing the inside
        // layer later would also mean updating this list. The cast holds because mReflectionsOn
        // was also what chose the mirror type above.
        if (mReflectionsOn && mReflectionPart)
            static_cast<MirrorObject*>(mReflectionPart)->mReflectedRenderObjects.push_back(inside);
    }

    mDoorOpenPart = MakePart("door open", true, true, true);
    mDoorClosedPart = MakePart("door closed", true, true, true);
    mDoorHighlight = MakeHighlight("door closed");

    if (VX::RenderObject* light = MakeLayer("lightfromshop"))
    {
        if (!light->GetSurfaces().empty())
        {
            // Only the first surface is tinted; IsShopLightOn rewrites the same two colours as the
            // hour changes, and 90 is its midnight value.
            VX::RenderObjectSurface* first = light->GetSurfaces()[0];
            first->mColor1 = first->mColor3 = VX::RenderColor(90, 90, 90, 30);
        }
        mShopLightPart = new BlendStateObject(light);
    }

    mInsidePhysics = MakePart(mSourceModel->NameToID("inside physics") >= 0 ? "inside physics" : "outside shadow",
                              false, false, false);
    mWindowsPart = MakePart("windows", true, false, true);
    if (VX::RenderObject* shell = MakeLayer("outside shadow"))
    {
        shell->SetNormalsEnabled(false);
        mOutsideShadowPart = new SceneObject(shell, new ShadowVolume(shell));
    }
    mCeilingPart = MakePart("ceiling", true, true, true);
    mAnimatedPart = MakePart("animated_object", true, true, true);
    mDropShadowLayer = MakeLayer("misc dropshadow");
    mOutsideHeightObject = MakeLayer("outside height");
    mInsideHeightObject = MakeLayer("inside height");
    // Wraps a second copy, because the destructor deletes mInsideHeightObject separately from this
    // part.
    if (mInsideHeightObject)
        mInsideHeightPart = new SceneObject(MakeLayer("inside height"), nullptr);
}

void BuildingObject::LoadNumberedCollision()
{
    // Numbers 0 to 29 are all tried; past them the numbering must go on without
    // a gap, which ends the search.
    bool previousFound = false;
    // With layers 3, 29, 30 and 32, the loop takes 3, 29 and 30, misses 31 and stops before it
    // reaches 32.
    for (int number = 0; number < 30 || previousFound; ++number)
    {
        std::string name = "collision " + std::to_string(number);
        VX::RenderObject* layer = mSourceModel->MakeRenderObject(name.c_str(), nullptr);
        previousFound = layer != nullptr;
        if (!layer)
            continue;
        // If there is no collision object yet, the first layer found becomes it; later layers are
        // merged into it and freed. One that already exists is extended, not replaced.
        if (!mCollisionObject)
        {
            mCollisionObject = layer;
            continue;
        }
        mCollisionObject->Add(layer, false, nullptr);
        delete layer;
    }
    // Done once, after the last merge, so the part reflects the complete geometry.
    if (mCollisionObject)
        RebuildCollisionPart();
}

void BuildingObject::LoadFogShape()
{
    // A fog layer in the model takes precedence; the triangle below is made only for shop shapes 1
    // and 2 with a back id.
    mFogObject = MakeLayer("fow");
    if (mFogObject)
        return;
    const TileObjectDef* definition = DefinitionOf(mObjectId);
    if (!definition || definition->mBackId == -1 || (definition->mShopShape != 1 && definition->mShopShape != 2))
        return;
    // The cut-out front corner of a corner shop, in the ground plane.
    const float s = definition->mShopShape == 1 ? 1.0f : -1.0f;
    // Half the shop's extent at 5 units per size step. For a 2 by 2 shop of shape 1, a and b are 5
    // and the corners are (-5, -5), (-5, 0) and (0, -5) in x and z; shape 2 gives the same
    // triangle mirrored in x.
    const float a = s * float(definition->mShopSizeWidth) * 2.5f;
    const float b = float(definition->mShopSizeHeight) * 2.5f;
    mFogObject = new VX::RenderObject(3);
    const VX::Vec3f corners[3] = {{-a, 0, -b}, {-a, 0, 5.0f - b}, {5.0f * s - a, 0, -b}};
    for (int i = 0; i < 3; ++i)
    {
        mFogObject->mPositions[i] = corners[i];
        mFogObject->mNormals[i] = VX::Vec3f(0, 1, 0);
        mFogObject->mColors[i] = kWhite;
    }
    VX::RenderObjectSurface* surface = new VX::RenderObjectSurface(nullptr, kWhite, kWhite, kWhite);
    // Mirroring in x reverses the winding, so shape 2 swaps two corners to keep its face pointing
    // up like shape 1's.
    surface->mFaces.push_back(definition->mShopShape == 1 ? VX::RenderObjectFace(0, 1, 2)
                                                          : VX::RenderObjectFace(0, 2, 1));
    mFogObject->mSurfaces.push_back(surface);
    mFogObject->SetTextureCoordsEnabled(true);
    mFogObject->SetNormalsEnabled(false);
    mFogObject->SetColorsEnabled(false);
}

void BuildingObject::BuildHeightGrid(int shopWidth, int shopHeight)
{
    if (!mInsideHeightObject)
        return;
    // Drops any earlier samples, so the grid can be rebuilt for another shop size.
    FreeHeightGrid();
    // Four samples per unit; counts in floating point, so a huge shop size is
    // refused rather than overflowing.
    const double nx = 20.0 * double(shopWidth), nz = 20.0 * double(shopHeight);
    // The area is centred on the origin: a 2 by 2 shop runs from -5 to 5 on both axes with 40
    // samples along each.
    SampleHeightGrid(*mInsideHeightObject, -2.5f * float(shopWidth), 2.5f * float(shopWidth),
                     -2.5f * float(shopHeight), 2.5f * float(shopHeight), nx, nz);
}

void BuildingObject::ComputeDoor()
{
    // These defaults stand when there is no closed door layer or it has three vertices or fewer.
    mDoorDirection = VX::Vec3f(0, 0, 1);
    mDoorPosition = VX::Vec3f(0, 0, 5);
    const VX::RenderObject* door = mDoorClosedPart ? mDoorClosedPart->GetRenderObject() : nullptr;
    if (!door || door->GetNumVertices() <= 3)
        return;
    const int count = door->GetNumVertices();
    const VX::Vec3f* p = door->GetPositions();
    // A small start along z gives the first face a side to be compared with, and leaves something
    // to normalize if no face is usable.
    VX::Vec3f s(0.0f, 0.0f, 0.1f);
    for (const VX::RenderObjectSurface* surface : door->GetSurfaces())
        for (const VX::RenderObjectFace& face : surface->mFaces)
        {
            if (face.a >= count || face.b >= count || face.c >= count)
                continue;
            // Normals (0, 0, 2) and (0, 0, -2) take s.z from 0.1 to 2.1 and then to 4.1, where a
            // plain sum would fall back to 0.1.
            VX::Vec3f n;
            n.Cross(p[face.a], p[face.b], p[face.c]);
            // Faces on both sides of the door point both ways: fold them onto
            // one side so they add up instead of cancelling.
            float sign = n.Dot(s) > 0.0f ? 1.0f : -1.0f;
            s = VX::Vec3f(s.x + sign * n.x, s.y + sign * n.y, s.z + sign * n.z);
        }
    s.Normalize();
    // Settles which of the two opposite normals is used. As the result is negated again below, the
    // final direction never points against (0.5, 0, 1): a door facing along z yields +z whichever
    // way its faces wind, and one along x yields +x.
    if (s.Dot(VX::Vec3f(0.5f, 0.0f, 1.0f)) > 0.0f)
        s = VX::Vec3f(-s.x, -s.y, -s.z);
    VX::Vec3f sum;
    for (int i = 0; i < count; ++i)
    {
        sum.x += p[i].x;
        sum.y += p[i].y;
        sum.z += p[i].z;
    }
    // Negated like the operate point, so vertices averaging (0, 1, -5) give (0, -1, 5). The early
    // return guarantees that count is above 3.
    mDoorPosition = VX::Vec3f(-sum.x / float(count), -sum.y / float(count), -sum.z / float(count));
    mDoorDirection = VX::Vec3f(-s.x, -s.y, -s.z);
}

bool BuildingObject::IsWallSelected() const
{
    // The index alone is not enough, since SelectWall also stores the number of a wall the model
    // lacks.
    return mWallIndex >= 0 && mWallIndex < NUM_WALLS && mWalls[mWallIndex];
}

void BuildingObject::Render(const VX::Matrix& world, Tile*, bool shadowPass)
{
    if (shadowPass)
        return;
    if (IsWallSelected())
    {
        // The wall stands for the whole storey: out of view, nothing is drawn.
        if (IsCulled(mWalls[mWallIndex], world))
            return;
        Queue(mWalls[mWallIndex], world, 2, false, false);
    }
    // The zone highlights need the inside to be shown as well as their own flag.
    if (mShowInside)
        Queue(mInsidePart, world, 0, false, false);
    if (mShowInside && mShowWorkZone)
        Queue(mWorkZoneHighlight, world, 3, false, false);
    if (mShowInside && mShowOperateZone)
        Queue(mOperateHighlight, world, 3, false, false);
    if (mShowCeiling)
        Queue(mCeilingPart, world, 1, false, false);
    Queue(mWindowsPart, world, 3, false, false);
    if (gRenderOptions.GetBuildingCastShadows())
        Queue(mOutsideShadowPart, world, 5, true, false);

    // Render can run more than once under one stamp, and the mirror must begin a frame only on the
    // first of those calls. The initial -1 makes the first stamp, 0 or higher, count as new.
    const int stamp = gTileEngine ? gTileEngine->mRenderStamp : 0;
    const bool newFrame = stamp != mLastRenderStamp;
    mLastRenderStamp = stamp;
    if (mReflectionPart && mShowInside)
    {
        if (newFrame && mReflectionsOn)
            static_cast<MirrorObject*>(mReflectionPart)->BeginFrame();
        Queue(mReflectionPart, world, 0, true, false);
    }

    // At clock value 4000 the offset is 6 units, at 8000 it is 12 wrapped to 2. The wrap is done
    // in double, so precision is not lost to float as the clock grows.
    if (mAnimatedPart)
    {
        // Slides 1.5 units a second and jumps back every 10 units.
        float d = float(VX::Fmod(double(gGameTime.GetRenderTime()) * 0.0015, 10.0));
        VX::Matrix slid = world;
        slid.Translate(0.0f, 0.0f, -d);
        Queue(mAnimatedPart, slid, 0, true, false);
    }

    // Both door layers must exist; a model with just one of them shows no door.
    if (mDoorClosedPart && mDoorOpenPart && !mDoorHidden)
    {
        if (mDoorClosed)
        {
            Queue(mDoorClosedPart, world, 1, true, false);
            if (mShowDoorHighlight)
                Queue(mDoorHighlight, world, 3, false, false);
        }
        else
            Queue(mDoorOpenPart, world, 1, false, false);
    }
    // IsShopLightOn also sets the light's brightness, so it has to run before the part is queued.
    if (!mDoorClosed && IsShopLightOn())
        Queue(mShopLightPart, world, 3, false, false);
}

bool BuildingObject::IsShopLightOn()
{
    // x is the number of hours to or from midnight, and the light is off from 7 to 17 inclusive.
    // At 20.5 x is 3.5 and the grey level 45; at midnight it is 90. As x stays below 7 at night,
    // the level always fits a byte.
    const float h = gGameTime.GetHourOfDay();
    float x = 0.0f;
    if (h > 17.0f)
        x = 24.0f - h;
    else if (h < 7.0f)
        x = h;
    else
        return false;
    if (mShopLightPart && mShopLightPart->GetRenderObject() &&
        !mShopLightPart->GetRenderObject()->GetSurfaces().empty())
    {
        const uint8_t v = uint8_t(int((1.0f - x / 7.0f) * 90.0f));
        VX::RenderObjectSurface* first = mShopLightPart->GetRenderObject()->GetSurfaces()[0];
        first->mColor1 = first->mColor3 = VX::RenderColor(v, v, v, 30);
    }
    return true;
}

void BuildingObject::SelectWall(int index)
{
    if (index >= NUM_WALLS)
        return;
    if (index < 0)
    {
        // -1 never replaces an existing choice, even one whose layer turned out to be missing.
        if (mWallIndex >= 0 || !mSourceModel)
            return;
        for (int n = 0; n < NUM_WALLS; ++n)
            if (mSourceModel->NameToID(("wall" + std::to_string(n)).c_str()) >= 0)
            {
                SelectWall(n);
                return;
            }
        return;
    }
    // Built on first selection and then kept until the destructor, so switching back to a wall
    // costs nothing.
    if (!mWalls[index])
    {
        std::string name = "wall" + std::to_string(index);
        if (VX::RenderObject* wall = MakeLayer(name.c_str()))
        {
            wall->Upload(false, false);
            mWalls[index] = new SceneObject(wall, nullptr);
        }
    }
    mWallIndex = index;
}

void BuildingObject::GetAvailableWalls(std::vector<int>& walls) const
{
    walls.clear();
    for (int n = 0; mSourceModel && n < NUM_WALLS; ++n)
        if (mSourceModel->NameToID(("wall" + std::to_string(n)).c_str()) >= 0)
            walls.push_back(n);
}

void BuildingObject::GetDoor(VX::Vec3f& direction, VX::Vec3f& position) const
{
    direction = mDoorDirection;
    position = mDoorPosition;
}

VX::RenderObject* BuildingObject::GetGroundObject() const
{
    return mGroundPart ? mGroundPart->GetRenderObject() : nullptr;
}

SceneObject* BuildingObject::GetBoundsObject()
{
    // The inside physics shape is preferred; the selected wall serves only when the model has
    // neither "inside physics" nor "outside shadow".
    if (mInsidePhysics)
        return mInsidePhysics;
    if (IsWallSelected())
        return mWalls[mWallIndex];
    return nullptr;
}

bool BuildingObject::RayHitsTileSquare(const VX::Vec3f& start, const VX::Vec3f& direction, float& t, float height)
{
    if (!(direction.y != 0.0f))
        return false;
    // From (0, 10, 0) along (0.3, -1, 0) to height 0, t is 10 and x is 3, a hit. t is written on a
    // miss too, and may be negative when the plane lies behind the start.
    t = (height - start.y) / direction.y;
    float x = start.x + t * direction.x, z = start.z + t * direction.z;
    return x > -5.0f && x < 5.0f && z > -5.0f && z < 5.0f;
}

bool BuildingObject::PickLayers(const VX::Vec3f& start, const VX::Vec3f& direction, const VX::Matrix& worldToLocal,
                                bool insideView, bool ceilingShown, float& distance, int kindMask)
{
    // Transforming two points and subtracting them cancels the matrix's translation, which must
    // not affect a direction. The 10 unit length drops out when d is normalized.
    VX::Vec3f end(start.x + 10.0f * direction.x, start.y + 10.0f * direction.y, start.z + 10.0f * direction.z);
    const VX::Vec3f s = worldToLocal.Transform(start);
    const VX::Vec3f e = worldToLocal.Transform(end);
    VX::Vec3f d(e.x - s.x, e.y - s.y, e.z - s.z);
    d.Normalize();
    // Skips kinds outside the mask and reports each hit to TilePicker. A miss always leaves
    // 1000000, so the comparisons below need no extra flags.
    auto test = [&](SceneObject* part, int kind, float& hitDistance) {
        hitDistance = 1000000.0f;
        if (!part || !(kindMask & kind))
            return false;
        bool hit = part->IntersectRay(s, d, &hitDistance, -1e20f, 1e20f);
        if (!hit)
            hitDistance = 1000000.0f;
        else
            TilePicker::ReportHit(EPickKind(kind), hitDistance);
        return hit;
    };

    float dBody = 1000000.0f;
    // Seen from outside, or with its ceiling on, the storey is solid and only the shell can be
    // hit.
    if (!insideView || (ceilingShown && mCeilingPart))
    {
        bool hit = test(mOutsideShadowPart, PICK_BUILDING, dBody);
        if (hit)
            distance = dBody;
        return hit;
    }
    if (!mInsidePart)
        return false;
    float dWork = 1000000.0f, dOperate = 1000000.0f, dFloor = 1000000.0f;
    bool work = test(mWorkZonePhysics, PICK_WORKZONE, dWork);
    bool operate = test(mOperatePhysics, PICK_OPERATE, dOperate);
    test(mInsidePhysics, PICK_BUILDING, dBody);
    bool floor = test(mInsideHeightPart, PICK_SURFACE, dFloor);
    // Hitting the inside physics alone is not a pick; a zone or the floor must be hit too. With
    // work at 12, operate at 15 and body at 10, the distance returned is 10.
    if (!work && !operate && !floor)
        return false;
    float nearest = dWork < dOperate ? dWork : dOperate;
    distance = nearest < dBody ? nearest : dBody;
    return true;
}

MirrorObject* BuildingObject::GetMirror() const
{
    return mReflectionsOn && mReflectionPart ? static_cast<MirrorObject*>(mReflectionPart) : nullptr;
}

int BuildingObject::GetReflectionIndex() const
{
    // The newest item is the current one: three items give 2, and an empty list gives -1.
    MirrorObject* mirror = GetMirror();
    return mirror ? int(mirror->mItems.size()) - 1 : -1;
}
