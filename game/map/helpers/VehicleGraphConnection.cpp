/*
 * Turns an edge of the vehicle graph into something drawable and storable. The edge holds waypoint
 * ids rather than pointers, so its geometry is worked out afresh through the global graph on each
 * GetMatrix call and follows a waypoint that is moved. Render passes that matrix to the helper
 * model.
 */
#include "game/map/helpers/VehicleGraphConnection.h"

#include "engine/render/Matrix.h"
#include "game/sim/Archive.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/VehicleGraph.h"
#include "game/map/helpers/VehicleGraphWaypoint.h"
#include "game/map/objects/TileObject.h"

VehicleGraphConnection::VehicleGraphConnection(int id) : HelperObject(0), mFrom(-1), mTo(-1), mId(id)
{
    mKind = 1;
    mDefinition = gHelperManager != nullptr ? gHelperManager->FindHelperDefinitionIndex("VehicleGraph", 2) : -1;
}

// Clearing the id is what makes GetMatrix use the stored position for that end; the other end
// stays linked.
void VehicleGraphConnection::DetachEnd(bool atStart, const VX::Vec3f& position)
{
    if (atStart)
    {
        mFrom = -1;
        mFreeStart = position;
    }
    else
    {
        mTo = -1;
        mFreeEnd = position;
    }
}

void VehicleGraphConnection::GetMatrix(VX::Matrix& out) const
{
    VehicleGraphWaypoint* from = gVehicleGraph != nullptr ? gVehicleGraph->GetWaypoint(mFrom) : nullptr;
    VehicleGraphWaypoint* to = gVehicleGraph != nullptr ? gVehicleGraph->GetWaypoint(mTo) : nullptr;
    VX::Vec3f s = from != nullptr ? from->mPosition : mFreeStart;
    VX::Vec3f e = to != nullptr ? to->mPosition : mFreeEnd;
    VX::Vec3f v(e.x - s.x, e.y - s.y, e.z - s.z);
    VX::Vec3f d = VX::Normalized(v);
    VX::Vec3f side;
    side.Cross(d, VX::Vec3f(0.0f, 1.0f, 0.0f));
    out.SetIdentity();
    // The X row keeps the full, unnormalized difference so that the model stretches to the edge:
    // from (0,0,0) to (10,0,0) it is (10,0,0), while the side row is (0,0,1) because it uses the
    // unit direction.
    out.m[0] = v.x;
    out.m[1] = v.y;
    out.m[2] = v.z;
    out.m[4] = 0.0f;
    out.m[5] = 1.0f;
    out.m[6] = 0.0f;
    out.m[8] = side.x;
    out.m[9] = side.y;
    out.m[10] = side.z;
    out.m[12] = s.x;
    out.m[13] = s.y;
    out.m[14] = s.z;
    out.RotateY(3.14159265f);
}

void VehicleGraphConnection::Render()
{
    TileObject* model = gHelperManager != nullptr ? gHelperManager->GetHelperModel(mDefinition) : nullptr;
    if (model == nullptr)
        return;
    VX::Matrix m;
    GetMatrix(m);
    model->Render(m, nullptr, false);
}

void VehicleGraphConnection::Store(Archive& ar) const
{
    HelperObject::Store(ar);
    // The free end goes out before the free start, and Load must read in this same order.
    ar << mFrom << mTo << mId << mFreeEnd.x << mFreeEnd.y << mFreeEnd.z << mFreeStart.x << mFreeStart.y
       << mFreeStart.z;
}

void VehicleGraphConnection::Load(Archive& ar)
{
    HelperObject::Load(ar);
    mFrom = ar.ReadInt();
    mTo = ar.ReadInt();
    mId = ar.ReadInt();
    mFreeEnd.x = ar.ReadFloat();
    mFreeEnd.y = ar.ReadFloat();
    mFreeEnd.z = ar.ReadFloat();
    mFreeStart.x = ar.ReadFloat();
    mFreeStart.y = ar.ReadFloat();
    mFreeStart.z = ar.ReadFloat();
}
