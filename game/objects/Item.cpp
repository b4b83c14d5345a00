/*
 * Places and draws things that lie on the ground and loads the models they share. SetPosition and
 * IsSeenHere both find the cell through ElementUnder, so they agree on what counts as off the map.
 * DrawAtPosition queues the model only if IsSeenHere allows it and names the queue. The load and
 * free helpers work on a pointer passed by reference, which each kind keeps for all its items.
 */
#include "game/core/LocalSeat.h"
#include "game/objects/Item.h"

#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/VXO.h"
#include "engine/render/SceneRenderer.h"
#include "game/sim/Archive.h"
#include "game/map/helpers/TilePicker.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/AmmoCrate.h"
#include "game/objects/MoneyBag.h"
#include "game/objects/TimeBombItem.h"

namespace
{
const int kQueueUnlit = 0;
const int kQueueLitShadowed = 2;

// The map's cells reach a little below zero (a point's cell is truncated
// toward zero); for an item that strip is off the map, so an item never laid
// down, at (-1, -1, -1), is never drawn.
MapElement* ElementUnder(float x, float z)
{
    if (gMap == nullptr || !(x >= 0.0f) || !(z >= 0.0f))
        return nullptr;
    return gMap->GetElement(VX::Vec2f(x, z));
}
} // namespace

Item::Item() : SceneObject(), mPosition(0.0f, 0.0f, 0.0f), mKind(TIMEBOMB), mWorldIndex(-1)
{
}

Item::Item(int kind) : SceneObject(), mPosition(-1.0f, -1.0f, -1.0f), mKind(kind), mWorldIndex(-1)
{
}

Item::~Item()
{
    TilePicker::ForgetItem(this);
}

void Item::SetPosition(const VX::Vec2f& groundPosition)
{
    MapElement* element = ElementUnder(groundPosition.x, groundPosition.y);
    if (element == nullptr)
        return;
    // A cell without a tile lays the item at height 0.
    float height = 0.0f;
    if (element->mTile != nullptr)
        height = element->mTile->GetHeightAt(VX::Vec3f(groundPosition.x, 0.0f, groundPosition.y));
    mPosition = VX::Vec3f(groundPosition.x, height, groundPosition.y);
}

// The queue is written only when the result is true; a caller must not use it otherwise.
bool Item::IsSeenHere(int& queue) const
{
    if (!LocalSeat::IsTaken())
        return false;
    const MapElement* element = ElementUnder(mPosition.x, mPosition.z);
    if (element == nullptr || !element->IsVisibleTo(LocalSeat::GetFamilyIndex()))
        return false;
    queue = element->mBuilding != nullptr ? kQueueUnlit : kQueueLitShadowed;
    return true;
}

void Item::DrawAtPosition()
{
    int queue = 0;
    if (mRenderObject == nullptr || gSceneRenderer == nullptr || !IsSeenHere(queue))
        return;
    VX::Matrix world;
    world.Translate(mPosition.x, mPosition.y, mPosition.z);
    gSceneRenderer->AddObject(this, &world, queue, false, false);
}

bool Item::LoadResources()
{
    // After a failure the models loaded before it stay loaded until FreeResources runs.
    return MoneyBag::LoadModel() && TimeBombItem::LoadModel() && AmmoCrate::LoadModel();
}

void Item::FreeResources()
{
    MoneyBag::FreeModel();
    TimeBombItem::FreeModel();
    AmmoCrate::FreeModel();
}

bool Item::LoadSharedModel(const char* file, VX::RenderObject*& model)
{
    // The pointer must be null or a live model on entry, because it is deleted here. It is also
    // null from here on if the load fails.
    FreeSharedModel(model);
    VX::VXO* loaded = VX::VXO::Load(file, nullptr);
    if (loaded == nullptr)
        return false;
    model = loaded->MakeRenderObject(0, nullptr);
    // The loaded file belongs to this function, so it is deleted before the null test and no path
    // leaks it.
    delete loaded;
    if (model == nullptr)
        return false;
    model->Upload(false, false);
    return true;
}

void Item::FreeSharedModel(VX::RenderObject*& model)
{
    delete model;
    // Deleting null does nothing, so clearing the pointer makes a second call harmless.
    model = nullptr;
}
