/*
 * Draws a pulsing model at a building's door and raises minimap alerts there, on the machine whose
 * seat plays the marked family. Update and Render both ask IsShownHere first, so clearing the
 * building pointer hides the marker without destroying it. A model that failed to load stops the
 * drawing only; the alerts still go out.
 */
#include "game/core/LocalSeat.h"
#include "game/missions/BuildingMarker.h"

#include <memory>

#include "engine/core/System.h"
#include "engine/core/Timer.h"
#include "engine/core/VXMath.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneObject.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/VXO.h"
#include "game/sim/Archive.h"
#include "game/sim/GameTime.h"
#include "game/sim/StepEvents.h"
#include "game/families/Building.h"
#include "game/families/Family.h"
#include "game/map/tiles/Tile.h"
#include "game/map/tiles/TileEngine.h"

namespace
{
const char* const kModelFile = "Data/Models/General/Buildings/Building_marker/Building_marker.vxo";
const float kPi = 3.14159265f;
const float kHangHeight = 3.0f;

SceneObject* LoadModel()
{
    std::unique_ptr<VX::VXO> model(VX::VXO::Load(kModelFile, nullptr));
    VX::RenderObject* object = model != nullptr ? model->MakeRenderObject(0, nullptr) : nullptr;
    if (object == nullptr)
    {
        VX::System::CPrint("Error loading %s", kModelFile);
        return nullptr;
    }
    return new SceneObject(object, nullptr);
}

int FamilyIndexOf(const Family* family)
{
    // Compares addresses, so null or a pointer from outside gFamilies gives -1.
    for (int i = 0; i < Family::kNumFamilies; ++i)
        if (family == &gFamilies[i])
            return i;
    return -1;
}
} // namespace

BuildingMarker::BuildingMarker() : mModel(LoadModel())
{
}

BuildingMarker::BuildingMarker(Building* building, Family* family)
    : mModel(LoadModel()), mBuilding(building), mFamily(family)
{
}

BuildingMarker::~BuildingMarker()
{
    // The marker owns its model; copying is deleted, so no second marker can free it.
    delete mModel;
}

bool BuildingMarker::IsShownHere() const
{
    return mBuilding != nullptr && mFamily != nullptr && LocalSeat::IsTaken() &&
           FamilyIndexOf(mFamily) == LocalSeat::GetFamilyIndex();
}

void BuildingMarker::Update()
{
    if (!IsShownHere())
        return;
    const int step = gGameTime.GetStep();
    // Starting from -1, the first alert can go out at step 1. After one at step 10, step 11 is
    // skipped and step 12 sends again.
    if (step < mLastAlertStep + 2)
        return;
    // Two units in from the door line's second end, towards its first.
    VX::Vec2f a;
    VX::Vec2f b;
    mBuilding->GetDoorSegment(a, b);
    VX::Vec2f along(a.x - b.x, a.y - b.y);
    const float length = along.Len();
    // A door of no length would divide by zero; the direction then stays (0, 0) and the alert
    // falls on b itself.
    if (length > 0.0f)
        along = VX::Vec2f(along.x / length, along.y / length);
    // With b at (10, 4) and a at (14, 4), along is (1, 0) and the alert lands at (12, 4).
    const VX::Vec2f alert(b.x + 2.0f * along.x, b.y + 2.0f * along.y);
    // While no interface takes events, the alert shows nowhere.
    StepEvent event;
    event.mKind = StepEvent::BUILDING_MINIMAP_ALERT;
    event.mPosition = alert;
    HandToInterfaceNow(std::move(event));
    mLastAlertStep = step;
}

float BuildingMarker::PulseAt(double seconds)
{
    return VX::Sin(float(seconds * 5.0)) * 0.2f + 1.1f;
}

float BuildingMarker::BaseTurn(int cornerType)
{
    // In degrees: 225 for kind 1, 135 for kind 2, otherwise 180.
    if (cornerType == 1)
        return 3.926991f;
    if (cornerType == 2)
        return 2.3561945f;
    return kPi;
}

void BuildingMarker::Render()
{
    if (!IsShownHere() || mModel == nullptr || gSceneRenderer == nullptr)
        return;
    VX::Vec2f door;
    VX::Vec2f doorEnd;
    mBuilding->GetDoorSegment(door, doorEnd);
    int quarterTurns = 0;
    if (gTileEngine != nullptr)
    {
        const Tile* tile = gTileEngine->GetTile(mBuilding->GetRootTile());
        if (tile != nullptr)
            quarterTurns = tile->GetRotation();
    }
    const float scale = PulseAt(VX::gTimer != nullptr ? VX::gTimer->GetTime() : 0.0);
    VX::Matrix world;
    world.Translate(door.x, kHangHeight, door.y);
    // Kind 1 on a tile turned once gives 225 + 90 = 315 degrees.
    world.RotateY(BaseTurn(mBuilding->GetCornerType()) + float(quarterTurns) * kPi / 2.0f);
    world.Scale(scale, scale, scale);
    gSceneRenderer->AddObject(mModel, &world, 0, false, false);
}
