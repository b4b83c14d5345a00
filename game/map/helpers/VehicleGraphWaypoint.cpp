/*
 * Keeps a graph node's direction and its lists of incoming and outgoing connection ids, and moves
 * them to and from an archive. Loading checks each count against the bytes that remain before it
 * reads the ids.
 */
#include "game/map/helpers/VehicleGraphWaypoint.h"

#include "engine/core/ReadLimits.h"
#include "engine/core/VXMath.h"
#include "game/sim/Archive.h"
#include "game/map/helpers/HelperManager.h"

VehicleGraphWaypoint::VehicleGraphWaypoint(const HelperObject* source, int id) : HelperObject(0), mId(id), mDirection(-1)
{
    mKind = 2;
    mDefinition = gHelperManager != nullptr ? gHelperManager->FindHelperDefinitionIndex("VehicleGraph", 0) : -1;
    if (source != nullptr)
    {
        mPosition = source->mPosition;
        mRotation = source->mRotation;
        mDirection = DirectionFromRotation(mRotation);
    }
}

// Counts quarter turns centred on the axes, so each case reaches an eighth of a turn to either
// side. A rotation of -1.5707964 is raised once to about 4.712389, which gives 3.
int VehicleGraphWaypoint::DirectionFromRotation(float rotation)
{
    // The boundaries are float constants on purpose: a double pi would move the
    // exact quarter angles into the neighbouring cases.
    float r = rotation;
    // The limit ends the loop for huge negative values, where adding a turn may no longer change
    // the float; what is still negative then counts as 0.
    int raises = 0;
    for (; r < 0.0f && raises < 2000; ++raises)
        r += 6.2831855f;
    if (r < 0.0f)
        return 0;
    double e = VX::Fmod(static_cast<double>(r), 6.283185307179586);
    if (e > 0.7853982f && e < 2.3561945f)
        return 1;
    if (e > 2.3561945f && e < 3.9269907f)
        return 2;
    if (e > 3.9269907f && e < 5.497787f)
        return 3;
    return 0;
}

void VehicleGraphWaypoint::Store(Archive& ar) const
{
    HelperObject::Store(ar);
    int incoming = static_cast<int>(mIncoming.size()), outgoing = static_cast<int>(mOutgoing.size());
    ar << mDirection << mId << incoming;
    for (int id : mIncoming)
        ar << id;
    ar << outgoing;
    for (int id : mOutgoing)
        ar << id;
}

void VehicleGraphWaypoint::Load(Archive& ar)
{
    LoadChecked(ar);
}

bool VehicleGraphWaypoint::LoadChecked(Archive& ar)
{
    // Emptied before the first check, so a record that is too short leaves no ids from an earlier
    // load.
    mIncoming.clear();
    mOutgoing.clear();
    // The 12 bytes are the direction, the id and the incoming count; the outgoing count is checked
    // in the loop.
    if (ar.GetBytesLeft() < RECORD_BYTES + 12)
        return false;
    HelperObject::Load(ar);
    mDirection = ar.ReadInt();
    mId = ar.ReadInt();
    if (!ReadLimits::CheckPlace("VehicleGraph::Load()", "VehicleGraph waypoint " + std::to_string(mId), mPosition.x,
                                mPosition.y, mPosition.z, mRotation))
        return false;
    for (std::vector<int>* list : {&mIncoming, &mOutgoing})
    {
        if (ar.GetBytesLeft() < 4)
            return false;
        int count = ar.ReadInt();
        // Dividing the bytes left avoids the overflow that count * 4 could have: with 10 bytes
        // left, at most 2 ids are accepted.
        if (count < 0 || count > ar.GetBytesLeft() / 4)
        {
            mIncoming.clear();
            mOutgoing.clear();
            return false;
        }
        for (int i = 0; i < count; ++i)
            list->push_back(ar.ReadInt());
    }
    return true;
}
