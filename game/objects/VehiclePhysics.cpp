/*
 * Drives a car over the flat map and keeps it out of walls, kerbs, other cars and people.
 * LoadProperties fills in the constants and outlines, and Step turns the held keys into engine
 * speed, steering and a move. BuildStaticCollision gathers the walls and kerbs around the car's
 * tile and has to run before ResolveCollisions, which bounces and separates the cars with these
 * lists. The 2D vectors hold world x and z, with z in the y member. The marks mStaticDone and
 * mPairsDone, cleared by Step and by each push, spare cars that have not moved a second search.
 */
#include "game/objects/VehiclePhysics.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/core/IniFile.h"
#include "engine/core/System.h"
#include "engine/core/VXMath.h"
#include "engine/render/Matrix.h"
#include "engine/render/VXO.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterVisual.h"
#include "game/sim/GameTime.h"
#include "game/sim/World.h"
#include "game/map/buildings/Street.h"
#include "game/map/logic/Map.h"
#include "game/map/logic/MapElement.h"
#include "game/map/logic/PathGrid.h"
#include "game/map/objects/StreetObject.h"
#include "game/map/tiles/Tile.h"
#include "game/objects/Vehicle.h"

namespace
{
const float kDegrees = 0.017453292f;
const float kTileSize = 5.0f;
// The cap keeps a car wedged between walls, whose pushes undo each other, from looping for ever.
const int kMaxSeparationRounds = 21;
const float kPairCutOff = 25.0f;
// The speech event of a run-over victim.
const int kRunOverSpeech = 94;

VX::Vec2f Sub(const VX::Vec2f& a, const VX::Vec2f& b)
{
    return VX::Vec2f(a.x - b.x, a.y - b.y);
}

float Dot(const VX::Vec2f& a, const VX::Vec2f& b)
{
    return a.x * b.x + a.y * b.y;
}

// A zero vector comes back as it is, so a segment whose ends coincide has a zero normal and brings
// no NaN.
VX::Vec2f Normalised(VX::Vec2f v)
{
    const float length = v.Len();
    if (length > 0.0f)
        v = VX::Vec2f(v.x / length, v.y / length);
    return v;
}

float Length(const VX::Vec2f& v)
{
    return v.Len();
}

// The line through a and b: its unit normal and the distance of p from it.
float LineDistance(const VX::Vec2f& a, const VX::Vec2f& b, const VX::Vec2f& p, VX::Vec2f& normal)
{
    // The direction from a to b turned a quarter: a = (2, 0) and b = (2, 4) give (1, 0). With the
    // corner order of UpdateOutlines it points out of the box, which the pushes depend on.
    normal = Normalised(VX::Vec2f(b.y - a.y, -(b.x - a.x)));
    return std::fabs(Dot(normal, Sub(a, p)));
}

// n of a segment: the side it faces; its solid side is behind it.
VX::Vec2f SegmentNormal(const CollisionSegment& s)
{
    // The direction runs from mB to mA, so swapping the ends flips the side the segment faces. mA
    // = (0, 5) and mB = (5, 5) give d = (-1, 0) and the normal (0, 1).
    const VX::Vec2f d = Normalised(Sub(s.mA, s.mB));
    return VX::Vec2f(d.y, -d.x);
}

bool IsBehind(const CollisionSegment& s, const VX::Vec2f& p)
{
    if (p.x == s.mA.x && p.y == s.mA.y)
        return true;
    return Dot(SegmentNormal(s), Sub(p, s.mA)) < 0.0f;
}

Vehicle* VehicleByID(int id)
{
    if (id < 0 || static_cast<size_t>(id) >= gVehicles.size())
        return nullptr;
    return gVehicles[static_cast<size_t>(id)];
}

// What a car's body and tyres meet around its tile.
struct TileClass
{
    int mState = 2; // 0 open, 1 kerbs, 2 solid
    // 1 makes SegmentContact test the tyre box against the segment, 0 the body box.
    uint8_t mLow = 1;
    const StreetObject* mKerbObject = nullptr;
    const VX::Matrix* mKerbMatrix = nullptr;
};

// Starts from road or not and lets the tile drawn there overrule it. With no element or no tile
// the first answer stands: open for road, otherwise solid.
TileClass Classify(const VX::Vec2i& tile)
{
    TileClass c;
    c.mState = gMap->IsRoad(tile) ? 0 : 2;
    const MapElement* element = gMap->GetElementTilePos(tile);
    const Tile* drawn = element != nullptr ? element->mTile : nullptr;
    if (drawn == nullptr)
        return c;
    if (drawn->mKind == 0)
    {
        const Street* street = dynamic_cast<const Street*>(drawn);
        const StreetObject* object =
            street != nullptr ? dynamic_cast<const StreetObject*>(street->GetAccessoryObject(0)) : nullptr;
        const std::vector<VX::Vec2f>* kerbs = object != nullptr ? object->GetKerbCollision() : nullptr;
        if (kerbs != nullptr && !kerbs->empty())
        {
            c.mState = 1;
            c.mKerbObject = object;
            c.mKerbMatrix = &street->mAccessories[0].mMatrix;
        }
    }
    // These tiles are solid even when kerbs were found above, and low 0 makes the body stop at
    // them, not the tyres.
    if (drawn->mReserved == -2 || drawn->mReserved == -3 || drawn->mKind == 1)
    {
        c.mState = 2;
        c.mLow = 0;
    }
    else if (drawn->mReserved == -4)
    {
        c.mLow = 0;
        if (c.mState != 1)
            c.mState = 2;
    }
    return c;
}

// A side of tile (i, j) from corner p to corner q, turned so that the tile's
// own centre lies behind it.
CollisionSegment TileSide(const VX::Vec2i& solid, const VX::Vec2f& p, const VX::Vec2f& q, uint8_t low)
{
    CollisionSegment s;
    s.mA = p;
    s.mB = q;
    s.mLow = low;
    const VX::Vec2f centre((static_cast<float>(solid.x) + 0.5f) * kTileSize,
                           (static_cast<float>(solid.y) + 0.5f) * kTileSize);
    // The centre decides the direction, so callers may pass the corners in either order. For tile
    // (4, 6) the side from (20, 35) to (25, 35) has the normal (0, 1) and the centre (22.5, 32.5)
    // behind it, so the ends stay as they are.
    if (!IsBehind(s, centre))
        std::swap(s.mA, s.mB);
    return s;
}

// Joins a segment to one that starts exactly where it ends, with the same mLow and an equal x or y
// extent, as the sides of neighbouring tiles in one line have. SegmentContact tests segment ends
// against the car, and a joint left in a straight wall would be such an end for a car sliding
// along it.
void Merge(std::vector<CollisionSegment>& segments)
{
    std::vector<bool> live(segments.size(), true);
    for (size_t i = 0; i < segments.size(); ++i)
    {
        if (!live[i])
            continue;
        CollisionSegment& a = segments[i];
        const VX::Vec2f extent = Sub(a.mB, a.mA);
        for (size_t j = 0; j < segments.size(); ++j)
        {
            if (j == i || !live[j])
                continue;
            const CollisionSegment& b = segments[j];
            if (b.mA.x != a.mB.x || b.mA.y != a.mB.y || b.mLow != a.mLow)
                continue;
            const VX::Vec2f other = Sub(b.mB, b.mA);
            if (other.x == extent.x || other.y == extent.y)
            {
                a.mB = b.mB;
                live[j] = false;
            }
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < segments.size(); ++i)
        if (live[i])
            segments[kept++] = segments[i];
    segments.resize(kept);
}

struct StaticContact
{
    VehiclePhysics* mPhysics = nullptr;
    VX::Vec2f mPoint;
    VX::Vec2f mNormal;
    VX::Vec2f mPush;
    float mPenetration = 0.0f;
};

struct PairContact
{
    VehiclePhysics* mA = nullptr;
    VehiclePhysics* mB = nullptr;
    VX::Vec2f mPoint;
    VX::Vec2f mNormal;
    // mPushA takes mA out of mB's box and mPushB the reverse; one is zero when only the other car
    // has a corner inside.
    VX::Vec2f mPushA;
    VX::Vec2f mPushB;
};

// The deepest corner of one box inside another: depth (-1 for none), the
// corner and the other box's edge normal there.
float DeepestCorner(const VX::Vec2f corners[4], const VX::Vec2f box[4], VX::Vec2f& point, VX::Vec2f& normal)
{
    float deepest = -1.0f;
    for (int i = 0; i < 4; ++i)
    {
        if (!VehiclePhysics::IsInBox(box, corners[i].x, corners[i].y))
            continue;
        VX::Vec2f n;
        const float depth = VehiclePhysics::NearestEdge(box, corners[i], n);
        if (depth > deepest)
        {
            deepest = depth;
            point = corners[i];
            normal = n;
        }
    }
    return deepest;
}

bool BoxTest(VehiclePhysics& a, VehiclePhysics& b, PairContact& contact)
{
    if (a.mPosition.Dist(b.mPosition) > kPairCutOff)
        return false;
    VX::Vec2f pointA;
    VX::Vec2f normalA;
    VX::Vec2f pointB;
    VX::Vec2f normalB;
    // Both directions are needed: a corner of a can be inside b while no corner of b is inside a.
    const float depthA = DeepestCorner(a.mBodyBox, b.mBodyBox, pointA, normalA);
    const float depthB = DeepestCorner(b.mBodyBox, a.mBodyBox, pointB, normalB);
    if (depthA < 0.0f && depthB < 0.0f)
        return false;
    contact.mA = &a;
    contact.mB = &b;
    contact.mPushA = depthA >= 0.0f ? VX::Vec2f(normalA.x * (depthA + 0.03f), normalA.y * (depthA + 0.03f))
                                    : VX::Vec2f(0.0f, 0.0f);
    contact.mPushB = depthB >= 0.0f ? VX::Vec2f(normalB.x * (depthB + 0.03f), normalB.y * (depthB + 0.03f))
                                    : VX::Vec2f(0.0f, 0.0f);
    if (depthA > depthB)
    {
        contact.mPoint = pointA;
        contact.mNormal = normalA;
    }
    else
    {
        contact.mPoint = pointB;
        contact.mNormal = normalB;
    }
    return true;
}

// The lever of a contact point about the car's centre, turned a quarter.
VX::Vec2f Lever(const VehiclePhysics& p, const VX::Vec2f& c)
{
    return VX::Vec2f(c.y - p.mPosition.y, -(c.x - p.mPosition.x));
}

// Collects at most one wall or kerb contact for each car and one contact for each overlapping
// pair. It appends, and clearing the lists is left to the caller. Only cars with their marks
// cleared are looked at, so after the first round only those just pushed search again, though the
// other car of a pair may have stood still.
void Detect(std::vector<StaticContact>& statics, std::vector<PairContact>& pairs)
{
    for (Vehicle* vehicle : gVehicles)
    {
        if (vehicle == nullptr || vehicle->IsRemoved())
            continue;
        VehiclePhysics& physics = vehicle->GetPhysics();
        if (physics.mStaticDone)
            continue;
        physics.mStaticDone = true;
        bool found = false;
        StaticContact best;
        for (const std::vector<CollisionSegment>* list : {&physics.mWalls, &physics.mKerbs})
        {
            for (const CollisionSegment& segment : *list)
            {
                StaticContact contact;
                contact.mPenetration = physics.SegmentContact(segment, contact.mPoint, contact.mNormal);
                if (contact.mPenetration < 0.0f)
                    continue;
                // Among the segments touched the shallowest wins: with depths 0.1 and 0.6 the car
                // leaves by the shorter way, and the next round sees what remains. On a tie the
                // first in the list stays.
                if (!found || contact.mPenetration < best.mPenetration)
                {
                    best = contact;
                    found = true;
                }
            }
        }
        if (found)
        {
            best.mPhysics = &physics;
            const float push = best.mPenetration + 0.01f;
            best.mPush = VX::Vec2f(best.mNormal.x * push, best.mNormal.y * push);
            statics.push_back(best);
        }
    }

    // The smaller ID comes first, so a pair found from both cars is stored once, and the set
    // yields the pairs in ID order. That order does not depend on addresses or on the tiles'
    // lists, so every machine resolves them alike.
    std::set<std::pair<int, int>> candidates;
    for (Vehicle* vehicle : gVehicles)
    {
        if (vehicle == nullptr || vehicle->IsRemoved() || gMap == nullptr)
            continue;
        VehiclePhysics& physics = vehicle->GetPhysics();
        if (physics.mPairsDone)
            continue;
        physics.mPairsDone = true;
        const VX::Vec2i tile = gMap->GetTilePos(physics.mPosition);
        for (int dy = -1; dy <= 1; ++dy)
        {
            for (int dx = -1; dx <= 1; ++dx)
            {
                const MapElement* element = gMap->GetElementTilePos(VX::Vec2i(tile.x + dx, tile.y + dy));
                if (element == nullptr)
                    continue;
                for (const Vehicle* other : element->mVehicles)
                {
                    if (other == vehicle)
                        continue;
                    const int a = std::min(vehicle->GetID(), other->GetID());
                    const int b = std::max(vehicle->GetID(), other->GetID());
                    candidates.insert(std::make_pair(a, b));
                }
            }
        }
    }
    for (const std::pair<int, int>& candidate : candidates)
    {
        Vehicle* a = VehicleByID(candidate.first);
        Vehicle* b = VehicleByID(candidate.second);
        if (a == nullptr || b == nullptr || a->IsRemoved() || b->IsRemoved())
            continue;
        PairContact contact;
        if (BoxTest(a->GetPhysics(), b->GetPhysics(), contact))
            pairs.push_back(contact);
    }
}

// Throws a car back off a wall, which counts as immovable: only the car's own mass and inertia
// enter the divisor.
void StaticImpulse(const StaticContact& contact)
{
    VehiclePhysics& p = *contact.mPhysics;
    const VX::Vec2f& n = contact.mNormal;
    const VX::Vec2f r = Lever(p, contact.mPoint);
    const VX::Vec2f w(p.mVelocity.x + p.mAngularVelocity * r.x, p.mVelocity.y + p.mAngularVelocity * r.y);
    // The bounce grows with speed. At speed 2, k is 0.6 and the factor below 1.24; from about 3.4
    // upwards k stays 1 and the factor 1.4. For a contact with no lever, a factor of 1 would just
    // stop the motion into the wall.
    const float k = std::min(Length(p.mVelocity) * 0.3f, 1.0f);
    const float rn = Dot(r, n);
    const float divisor = Dot(n, n) * p.mInverseMass + rn * rn * p.mInverseInertia;
    // Zero inverse mass and inertia, as LoadProperties leaves them for a car without mass, give
    // divisor 0 and so no impulse.
    const float j = divisor != 0.0f ? -Dot(w, n) * (k * 0.4f + 1.0f) / divisor : 0.0f;
    p.mVelocity.x += j * n.x * p.mInverseMass;
    p.mVelocity.y += j * n.y * p.mInverseMass;
    p.mAngularVelocity = Dot(r, VX::Vec2f(-j * n.x, -j * n.y)) * p.mInverseInertia;
    p.mEngineSpeed *= p.mRoadDampening;
}

// Charges both cars for the movement of from alone; PairImpulse calls it both ways, so each car
// pays for its own speed and for the other's. A step distance of 0.25 gives k = 75: to is dealt 67
// and from 11. Up to 0.08 a bump costs nothing.
void CollisionDamage(VehiclePhysics& from, VehiclePhysics& to)
{
    const float distance = std::fabs(from.mStepDistance);
    if (distance <= 0.08f)
        return;
    const float k = distance * 300.0f;
    to.mVehicle->TakeDamage(static_cast<int>(k * 0.9f), true);
    from.mVehicle->TakeDamage(static_cast<int>(k * 0.15f), true);
}

void PairImpulse(const PairContact& contact)
{
    VehiclePhysics& a = *contact.mA;
    VehiclePhysics& b = *contact.mB;
    const VX::Vec2f& n = contact.mNormal;
    const VX::Vec2f ra = Lever(a, contact.mPoint);
    const VX::Vec2f rb = Lever(b, contact.mPoint);
    const VX::Vec2f wa(a.mVelocity.x + a.mAngularVelocity * ra.x, a.mVelocity.y + a.mAngularVelocity * ra.y);
    const VX::Vec2f wb(b.mVelocity.x + b.mAngularVelocity * rb.x, b.mVelocity.y + b.mAngularVelocity * rb.y);
    const float ran = Dot(ra, n);
    const float rbn = Dot(rb, n);
    const float divisor = ran * ran * a.mInverseInertia + a.mInverseMass + b.mInverseMass + rbn * rbn * b.mInverseInertia;
    // n may point either way: turning it round changes the sign of j as well, so the velocity
    // change j * n stays the same. Unlike at walls, the bounce factor does not depend on speed.
    const float j = divisor != 0.0f ? -Dot(Sub(wa, wb), n) * 1.57f / divisor : 0.0f;
    a.mVelocity.x += j * n.x * a.mInverseMass;
    a.mVelocity.y += j * n.y * a.mInverseMass;
    a.mAngularVelocity = Dot(ra, VX::Vec2f(-j * n.x, -j * n.y)) * a.mInverseInertia;
    b.mVelocity.x -= j * n.x * b.mInverseMass;
    b.mVelocity.y -= j * n.y * b.mInverseMass;
    b.mAngularVelocity = Dot(rb, VX::Vec2f(j * n.x, j * n.y)) * b.mInverseInertia;

    CollisionDamage(a, b);
    CollisionDamage(b, a);
    a.mEngineSpeed *= a.mVehicleDampening;
    b.mEngineSpeed *= b.mVehicleDampening;
    // Makes the next Step keep nine tenths of the velocity given here, which the engine's would
    // otherwise replace.
    a.mCollided = true;
    b.mCollided = true;
    ContactPoint point;
    point.mX = contact.mPoint.x;
    point.mZ = contact.mPoint.y;
    point.mStrength = j * 10.0f;
    a.mContacts.push_back(point);
}

// The push may carry the car into another wall or car, so both marks are cleared, and the outlines
// must follow before Detect reads them again.
void Move(VehiclePhysics& p, const VX::Vec2f& by)
{
    p.mPosition.x += by.x;
    p.mPosition.y += by.y;
    p.UpdateOutlines();
    p.mStaticDone = false;
    p.mPairsDone = false;
}
} // namespace

VehiclePhysics::VehiclePhysics(Vehicle* owner) : mVehicle(owner)
{
    Reset();
}

void VehiclePhysics::Reset()
{
    mAccelerate = mBrake = mTurnRight = mTurnLeft = false;
    mWalls.clear();
    mKerbs.clear();
    mContacts.clear();
    mHeight = mPreviousHeight = mVerticalSpeed = 0.0f;
    mSlowFallEnd = 0;
    mLanded = false;
    mFlightState = 0;
    mStaticDone = mPairsDone = false;
    mPosition = mPreviousPosition = VX::Vec2f(0.0f, 0.0f);
    mHeading = mPreviousHeading = 0.0f;
    mVelocity = VX::Vec2f(0.0f, 0.0f);
    mAngularVelocity = 0.0f;
    mLength = mWidth = 0.0f;
    mMass = mInverseMass = mInverseInertia = 0.0f;
    mEngineSpeed = 0.0f;
    mMaxEngineSpeed = mMinEngineSpeed = mEngineSlowDown = mEngineAcceleration = 0.0f;
    mStepDistance = 0.0f;
    mSteerAngle = mMaxSteerAngle = mSteerAngleDropOff = mTurnSpeed = mMaxSteerAngleSpeedFactor = 0.0f;
    mWheelBase = 0.0f;
    mSlide = 0.0f;
    mGrip = 1.0f;
    mCollided = false;
    for (int i = 0; i < 4; ++i)
    {
        mBody[i] = mTyres[i] = 0.0f;
        mBodyBox[i] = mTyreBox[i] = mOuterBox[i] = VX::Vec2f(0.0f, 0.0f);
    }
    mRoadDampening = mVehicleDampening = 0.0f;
}

// Fills each array as smallest x, largest x, smallest z, largest z. A missing model or layer
// leaves zeros and gives false; the box then has no area, and IsInBox finds no point in it.
bool VehiclePhysics::LoadExtents(const char* modelFile)
{
    for (int i = 0; i < 4; ++i)
        mBody[i] = mTyres[i] = 0.0f;
    std::unique_ptr<VX::VXO> model(modelFile != nullptr && *modelFile != '\0' ? VX::VXO::Load(modelFile, nullptr)
                                                                               : nullptr);
    if (!model)
        return false;
    bool complete = true;
    const std::pair<const char*, float*> layers[2] = {{"collisioncar", mBody}, {"collisiontires", mTyres}};
    for (const auto& layer : layers)
    {
        const int index = model->NameToID(layer.first);
        if (index < 0 || model->GetLayer(index).mVertices.empty())
        {
            complete = false;
            continue;
        }
        const std::vector<VX::VXO::Vertex>& vertices = model->GetLayer(index).mVertices;
        float* e = layer.second;
        e[0] = e[1] = vertices[0].mPosition.x;
        e[2] = e[3] = vertices[0].mPosition.z;
        for (const VX::VXO::Vertex& v : vertices)
        {
            e[0] = std::min(e[0], v.mPosition.x);
            e[1] = std::max(e[1], v.mPosition.x);
            e[2] = std::min(e[2], v.mPosition.z);
            e[3] = std::max(e[3], v.mPosition.z);
        }
    }
    return complete;
}

void VehiclePhysics::LoadProperties(VX::IniFile* file)
{
    mMaxEngineSpeed = file->GetFloatValue("Engine", "MaxEngineSpeed", 20000.0f);
    mMinEngineSpeed = file->GetFloatValue("Engine", "MinEngineSpeed", -10000.0f);
    mEngineSlowDown = file->GetFloatValue("Engine", "EngineSlowDown", 150.0f);
    mEngineAcceleration = file->GetFloatValue("Engine", "EngineAcceleration", 24000.0f);
    mRoadDampening = file->GetFloatValue("Collision", "RoadEnginespeedDampening", 0.8f);
    mVehicleDampening = file->GetFloatValue("Collision", "VehicleEnginespeedDampening", 0.8f);
    mMaxSteerAngle = file->GetFloatValue("Steering", "MaxSteerAngle", 60.0f);
    mSteerAngleDropOff = file->GetFloatValue("Steering", "SteerAngleDropOff", 0.97f);
    mMaxSteerAngleSpeedFactor = file->GetFloatValue("Steering", "MaxSteerAngleSpeedFactor", 30.0f);
    mTurnSpeed = file->GetFloatValue("Steering", "TurnSpeed", 60.0f);
    mSlide = file->GetFloatValue("Steering", "Slide", 0.0f);
    mMass = file->GetFloatValue("Physics", "Mass", 600.0f);
    const std::string model = file->GetValue("Visual", "ObjectFile", "");
    LoadExtents(model.c_str());

    const char* type = mVehicle != nullptr ? GetVehicleTypeName(mVehicle->GetType()) : "";
    mLength = mBody[1] - mBody[0];
    mWidth = mBody[3] - mBody[2];
    // A zero divisor would put NaN into the lockstep state; such a car takes
    // no impulse instead, as a zero divisor in the impulses gives none.
    if (mMass != 0.0f)
        mInverseMass = 1.0f / mMass;
    else
    {
        mInverseMass = 0.0f;
        VX::System::CPrint("VehiclePhysics::LoadProperties(): %s has no mass, it takes no impulses", type);
    }
    // The inertia of a flat rectangle, the mass times the sum of the squared sides over 12: mass
    // 600 and 4 by 2 give 1000, and so an inverse of 0.001.
    const float inertia = mMass * (mLength * mLength + mWidth * mWidth) * 0.083333336f;
    if (inertia != 0.0f)
        mInverseInertia = 1.0f / inertia;
    else
    {
        mInverseInertia = 0.0f;
        VX::System::CPrint("VehiclePhysics::LoadProperties(): %s has no mass or no extent, it takes no turning impulses", type);
    }
    UpdateOutlines();
}

// Sets the previous position too, so the next Step does not take the jump for distance driven. The
// outlines stay behind until UpdateOutlines runs.
void VehiclePhysics::SetPosition(float x, float y)
{
    mPosition = VX::Vec2f(x, y);
    mPreviousPosition = mPosition;
}

// Advances the car by one step: engine, steering, turn, slide, move and flight, each using what
// the one before left. The keys count for a single step and have to be set again before the next.
// Obstacles play no part here; ResolveCollisions deals with them.
void VehiclePhysics::Step(float dt)
{
    // The marks and the step distance.
    mStaticDone = false;
    mPairsDone = false;
    // Measured from the start of the last step, so pushes from the collision pass are in it and a
    // car held by a wall counts as slow. Steering, turning and damage go by this distance, not by
    // the engine speed.
    mStepDistance = Length(Sub(mPosition, mPreviousPosition));
    mPreviousPosition = mPosition;
    mPreviousHeight = mHeight;
    mPreviousHeading = mHeading;

    // The engine force; braking against the motion and starting from
    // standstill both pull twice as hard.
    float force = 0.0f;
    if (mAccelerate)
        force = mEngineAcceleration * (mEngineSpeed > 0.0f ? 1.0f : 2.0f);
    if (mBrake)
        force = -mEngineAcceleration * (mEngineSpeed < 0.0f ? 1.0f : 2.0f);

    // The engine speed; it stops at 0 for a step before it turns round.
    float speed = mEngineSpeed + force * dt;
    if (speed != 0.0f)
    {
        if (speed > 0.0f)
            speed -= dt * mEngineSlowDown;
        else
            speed += dt * mEngineSlowDown;
    }
    // Drag or a reversal can carry the speed through 0, and it is held there. Speed 100, braking
    // with the defaults 24000 and 150 for dt 0.02, comes to 100 - 960 + 3 = -857, so it becomes 0;
    // from 0 the product is 0 and the next step reaches -957.
    if (speed * mEngineSpeed < 0.0f)
        speed = 0.0f;
    speed = std::max(std::min(speed, mMaxEngineSpeed), mMinEngineSpeed);
    mEngineSpeed = speed;
    // A length has no direction, so the sign of the engine speed marks reversing; the turn below
    // then goes the other way round.
    if (speed < 0.0f)
        mStepDistance = -mStepDistance;

    // Steering, and its return to straight when no key is held.
    if (mTurnLeft)
    {
        // With both keys held the two changes cancel, and the wheels stay put without returning to
        // straight.
        mSteerAngle -= dt * mTurnSpeed;
        if (mTurnRight)
            mSteerAngle += dt * mTurnSpeed;
    }
    else if (mTurnRight)
        mSteerAngle += dt * mTurnSpeed;
    else if (mSteerAngle != 0.0f)
    {
        const float before = mSteerAngle;
        mSteerAngle += dt * (std::fabs(mStepDistance) + 0.5f) * mTurnSpeed * mSteerAngleDropOff *
                       (mSteerAngle >= 0.0f ? -1.0f : 1.0f);
        if (before * mSteerAngle < 0.0f)
            mSteerAngle = 0.0f;
    }

    // The faster the car, the less it steers.
    const float limit = std::max(0.0f, mMaxSteerAngle - std::fabs(mStepDistance) * mMaxSteerAngleSpeedFactor);
    // With the defaults 60 and 30, a step distance of 0.5 leaves 45 degrees, and 2 or more leaves
    // none. The limit is kept from turning negative, which would swap the two bounds here.
    mSteerAngle = std::max(-limit, std::min(limit, mSteerAngle));

    // The bicycle turn; without a wheel base (or a step) the car does not turn.
    float yawRate = 0.0f;
    // Reset clears the wheel base and LoadProperties does not read one, so the car runs straight
    // until it is set.
    if (mWheelBase != 0.0f && dt > 0.0f)
        yawRate = VX::Sin(mSteerAngle * kDegrees) * (mStepDistance / dt) / mWheelBase;
    const float turned = mHeading + yawRate * dt;
    const VX::Vec2f target(mEngineSpeed * VX::Cos(turned), mEngineSpeed * VX::Sin(turned));

    // The slide: a car that was hit slides for one step.
    float slide;
    if (mCollided)
        slide = 0.9f;
    else
    {
        const VX::Vec2f change = Sub(target, mVelocity);
        // The slide grows with the square of the gap between wanted and present velocity: with
        // mSlide 0.02 a gap of 4 gives 0.32, while a gap of 2 gives 0.08 and so 0, full grip. With
        // the default mSlide of 0 only a hit makes the car slide.
        slide = Dot(change, change) * mSlide;
        if (slide > 0.9f)
            slide = 0.9f;
        else if (slide < 0.1f)
            slide = 0.0f;
    }
    mCollided = false;
    mGrip = 1.0f - slide;

    // Velocities and the move.
    mAngularVelocity = (1.0f - slide) * yawRate + slide * mAngularVelocity;
    mVelocity = VX::Vec2f((1.0f - slide) * target.x + slide * mVelocity.x,
                          (1.0f - slide) * target.y + slide * mVelocity.y);
    mPosition.x += dt * mVelocity.x;
    mPosition.y += dt * mVelocity.y;
    mHeading += dt * mAngularVelocity;

    // The wreck's flight, slow for a moment at the top.
    if (mFlightState == 1)
    {
        const int now = gGameTime.GetTime();
        const float gravity = now <= mSlowFallEnd ? 3.0f : 9.8f;
        const float before = mVerticalSpeed;
        mVerticalSpeed -= gravity * dt;
        mHeight += dt * mVerticalSpeed;
        // The sign changes here at the top of the flight. A bounce has a top of its own, but
        // mSlowFallEnd is no longer 0 then, so only the first fall is slowed.
        if (before * mVerticalSpeed < 0.0f && mSlowFallEnd == 0)
            mSlowFallEnd = now + 350;
        if (mHeight <= 0.0f)
        {
            mLanded = true;
            mHeight = 0.0f;
            mVerticalSpeed *= -0.35f;
            // Landing at -6 gives 2.1 and another bounce; landing at -2 gives 0.7, which is under
            // 1, and the wreck stays down.
            if (mVerticalSpeed > -1.0f && mVerticalSpeed < 1.0f)
                mFlightState = 2;
            else
                mHeight = dt * mVerticalSpeed;
        }
    }

    // The outlines follow the car; the keys and contacts of this step are used up.
    UpdateOutlines();
    mAccelerate = mBrake = mTurnRight = mTurnLeft = false;
    mContacts.clear();
}

// Has to run after every change of position or heading, as the box tests read these stored
// corners. The car's forward is local +x. The corners go round the box in one direction, which
// makes the normals of LineDistance point outward; reversing the order would turn the pushes
// inward.
void VehiclePhysics::UpdateOutlines()
{
    VX::Matrix frame;
    frame.Translate(mPosition.x, 0.0f, mPosition.y).RotateY(-mHeading);
    auto corners = [&frame](const float e[4], float widen, VX::Vec2f out[4]) {
        const float a0 = e[0] - widen;
        const float a1 = e[1] + widen;
        const float b0 = e[2] - widen;
        const float b1 = e[3] + widen;
        const float local[4][2] = {{a1, b0}, {a1, b1}, {a0, b1}, {a0, b0}};
        for (int i = 0; i < 4; ++i)
        {
            const VX::Vec3f p = frame.Transform(VX::Vec3f(local[i][0], 0.0f, local[i][1]));
            out[i] = VX::Vec2f(p.x, p.z);
        }
    };
    corners(mBody, 0.0f, mBodyBox);
    corners(mTyres, 0.0f, mTyreBox);
    corners(mBody, 0.5f, mOuterBox);
}

// Compared exactly. The previous values date from the start of the last Step, so collision pushes
// count as movement too.
bool VehiclePhysics::HasMoved() const
{
    return mPosition.x != mPreviousPosition.x || mPosition.y != mPreviousPosition.y || mHeading != mPreviousHeading;
}

// The point is inside when it lies on the same side of all four edges, whichever way round the
// corners go. A point on an edge of the box counts as inside.
bool VehiclePhysics::IsInBox(const VX::Vec2f box[4], float x, float y)
{
    // A value of 0 (the point on an edge's line) is compared past, with the
    // last one that had a sign: otherwise a point on the far extension of an
    // edge, as a car in the same lane has, would count as inside.
    float previous = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        const VX::Vec2f& c = box[i];
        const VX::Vec2f& next = box[(i + 1) % 4];
        const float cross = (next.y - c.y) * (x - c.x) - (next.x - c.x) * (y - c.y);
        if (previous * cross < 0.0f)
            return false;
        if (cross != 0.0f)
            previous = cross;
    }
    // On every edge's line at once is only possible for a box without area
    // (a car without a model): such a box holds no point, or it would touch
    // every wall and car in every round of the collision pass.
    return previous != 0.0f;
}

// Measures to the infinite lines through the edges, which is right for a point inside the box; the
// callers here test that first. At equal distances the earlier edge stays.
float VehiclePhysics::NearestEdge(const VX::Vec2f box[4], const VX::Vec2f& p, VX::Vec2f& normal)
{
    float best = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        VX::Vec2f n;
        const float d = LineDistance(box[i], box[(i + 1) % 4], p, n);
        if (i == 0 || d < best)
        {
            best = d;
            normal = n;
        }
    }
    return best;
}

bool VehiclePhysics::IsInBodyBox(float x, float y) const
{
    return IsInBox(mBodyBox, x, y);
}

bool VehiclePhysics::IsInTyreBox(float x, float y) const
{
    return IsInBox(mTyreBox, x, y);
}

bool VehiclePhysics::IsInOuterBox(float x, float y) const
{
    return IsInBox(mOuterBox, x, y);
}

// Heavier cars rise less: mass 600 starts at 7, mass 1200 at 6. mSlowFallEnd is not cleared here,
// only in Reset.
void VehiclePhysics::Launch()
{
    mFlightState = 1;
    mVerticalSpeed = 8.0f - mMass * 0.0016666667f;
}

// Returns how deep the car and the segment overlap, or -1, with the point and the direction that
// frees the car. It looks for car corners behind the segment first and, only if there is none, for
// segment ends inside the car, as when the car's side meets the corner of a wall. A hit also goes
// into mContacts.
float VehiclePhysics::SegmentContact(const CollisionSegment& segment, VX::Vec2f& point, VX::Vec2f& normal)
{
    const VX::Vec2f* box = segment.mLow == 1 ? mTyreBox : mBodyBox;
    const VX::Vec2f& a = segment.mA;
    const VX::Vec2f& b = segment.mB;
    const VX::Vec2f along = Normalised(Sub(a, b));
    const VX::Vec2f n = SegmentNormal(segment);
    float penetration = -1.0f;
    for (int i = 0; i < 4; ++i)
    {
        const VX::Vec2f& p = box[i];
        if (!IsBehind(segment, p))
            continue;
        // Only a corner strictly between the two ends counts; otherwise a car beside the end of a
        // wall would be caught by the wall's line.
        if (!(Dot(along, Sub(p, b)) > 0.0f && -Dot(along, Sub(p, a)) > 0.0f))
            continue;
        VX::Vec2f unused;
        const float depth = LineDistance(a, b, p, unused);
        // A corner 1 unit or more behind is left alone, as everything on the far side of the line
        // is behind it too.
        if (depth < 1.0f && depth > penetration)
        {
            penetration = depth;
            point = p;
            normal = n;
        }
    }
    if (penetration < 0.0f)
    {
        for (const VX::Vec2f* end : {&a, &b})
        {
            if (!IsInBox(box, end->x, end->y))
                continue;
            VX::Vec2f edge;
            const float depth = NearestEdge(box, *end, edge);
            if (depth > penetration)
            {
                penetration = depth;
                point = *end;
                // The edge normal points out of the car, so the car has to go the opposite way to
                // get off the wall's end.
                normal = VX::Vec2f(-edge.x, -edge.y);
            }
        }
    }
    if (penetration >= 0.0f)
    {
        ContactPoint contact;
        contact.mX = point.x;
        contact.mZ = point.y;
        contact.mStrength = std::fabs(mEngineSpeed) * 100.0f;
        mContacts.push_back(contact);
    }
    return penetration;
}

// Lists what the car can hit in the 3 by 3 tiles round it, in world coordinates, so the lists go
// stale when the car changes tile. Their order is fixed and matters, as the first of two equal
// contacts wins in Detect. The car's own tile gives kerbs but no walls.
void VehiclePhysics::BuildStaticCollision()
{
    mWalls.clear();
    mKerbs.clear();
    if (gMap == nullptr)
        return;
    const VX::Vec2i t = gMap->GetTilePos(mPosition);
    // Index k of the tile t + kOffsets[k]: 0 the car's own, 1 to 4 the sides,
    // 5 to 8 the corners, in the order the kerbs are gathered.
    static const int kOffsets[9][2] = {{0, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};
    TileClass tiles[3][3];
    auto at = [&tiles](int dx, int dy) -> TileClass& { return tiles[dy + 1][dx + 1]; };
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            at(dx, dy) = Classify(VX::Vec2i(t.x + dx, t.y + dy));

    for (const auto& offset : kOffsets)
    {
        const TileClass& c = at(offset[0], offset[1]);
        if (c.mState != 1 || c.mKerbObject == nullptr)
            continue;
        const std::vector<VX::Vec2f>& points = c.mKerbObject->mKerbPoints;
        // The points come in pairs, each pair one segment; an odd last point is dropped. Their
        // order is kept, so it decides which side is solid.
        for (size_t i = 0; i + 1 < points.size(); i += 2)
        {
            const VX::Vec3f p = c.mKerbMatrix->Transform(VX::Vec3f(points[i].x, 0.0f, points[i].y));
            const VX::Vec3f q = c.mKerbMatrix->Transform(VX::Vec3f(points[i + 1].x, 0.0f, points[i + 1].y));
            CollisionSegment segment;
            segment.mA = VX::Vec2f(p.x, p.z);
            segment.mB = VX::Vec2f(q.x, q.z);
            segment.mLow = c.mLow;
            mKerbs.push_back(segment);
        }
    }

    // The borders of the solid neighbours that face open ground.
    auto corner = [](int i, int j) { return VX::Vec2f(static_cast<float>(i) * kTileSize, static_cast<float>(j) * kTileSize); };
    static const int kWallOrder[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (const auto& offset : kWallOrder)
    {
        const int dx = offset[0];
        const int dy = offset[1];
        const TileClass& c = at(dx, dy);
        if (c.mState != 2)
            continue;
        const VX::Vec2i n(t.x + dx, t.y + dy);
        const int x0 = n.x;
        const int x1 = n.x + 1;
        const int y0 = n.y;
        const int y1 = n.y + 1;
        if (dx == 0)
        {
            // Above or below: the shared side, then the sides left and right.
            const int shared = dy < 0 ? y1 : y0;
            const int far = dy < 0 ? y0 : y1;
            // For a car on tile (4, 7) and the solid tile (4, 6), dy is -1 and shared is y1 = 7,
            // so this side runs from (20, 35) to (25, 35). It is always needed, as the car's tile
            // lies right behind it.
            mWalls.push_back(TileSide(n, corner(x0, shared), corner(x1, shared), c.mLow));
            if (at(-1, dy).mState == 0)
                mWalls.push_back(TileSide(n, corner(x0, far), corner(x0, shared), c.mLow));
            if (at(1, dy).mState == 0)
                mWalls.push_back(TileSide(n, corner(x1, far), corner(x1, shared), c.mLow));
        }
        else if (dy == 0)
        {
            const int shared = dx < 0 ? x1 : x0;
            const int far = dx < 0 ? x0 : x1;
            mWalls.push_back(TileSide(n, corner(shared, y0), corner(shared, y1), c.mLow));
            if (at(dx, -1).mState == 0)
                mWalls.push_back(TileSide(n, corner(far, y0), corner(shared, y0), c.mLow));
            if (at(dx, 1).mState == 0)
                mWalls.push_back(TileSide(n, corner(far, y1), corner(shared, y1), c.mLow));
        }
        else
        {
            // A corner: its side toward the neighbour above or below t, then
            // its side toward the neighbour left or right of t.
            const int sideX = dx < 0 ? x1 : x0;
            const int sideY = dy < 0 ? y1 : y0;
            // When the tile between is solid it covers this side, and its own shared side is
            // already in the list.
            if (at(0, dy).mState == 0)
                mWalls.push_back(TileSide(n, corner(sideX, y0), corner(sideX, y1), c.mLow));
            if (at(dx, 0).mState == 0)
                mWalls.push_back(TileSide(n, corner(x0, sideY), corner(x1, sideY), c.mLow));
        }
    }
    Merge(mWalls);
    Merge(mKerbs);
}

void VehiclePhysics::CollideCharacter(Character* character)
{
    if (character == nullptr || character->GetHitPoints() < 1)
        return;
    const VX::Vec2f& at = character->GetPos();
    if (!IsInBodyBox(at.x, at.y))
        return;
    VX::Vec2f normal;
    // The extra 0.2 puts the character clear of the edge: 0.3 deep means a push of 0.5 along the
    // outward normal.
    const float distance = NearestEdge(mBodyBox, at, normal) + 0.2f;
    const VX::Vec2f pushed(at.x + normal.x * distance, at.y + normal.y * distance);
    // Where the target cell is blocked the character stays in the box, but the damage below is
    // still dealt.
    if (gPathGrid.IsCellWalkable(WorldToPathCell(pushed)))
        character->SetPos(pushed.x, pushed.y);

    const float moved = std::fabs(mStepDistance);
    if (moved <= 0.05f)
        return;
    // A step distance of 0.5 costs 55 points; just over the limit of 0.05 it is 14.
    const int damage = 10 + static_cast<int>(moved * 90.0f);
    if (!character->AddDamage(damage))
        return;
    character->PlaySpeech(kRunOverSpeech, -1);
    character->GetVisual().mImpact = 5.0f;
    if (mVehicle == nullptr)
        return;
    // The occupant of the lowest seat in use is the one passed to TakeHit; -1 marks an empty seat.
    for (int seat = 0; seat < mVehicle->GetNumSeats(); ++seat)
    {
        const int driver = mVehicle->GetSeat(seat);
        if (driver != -1)
        {
            character->TakeHit(1, driver);
            break;
        }
    }
}

// Bounces touching cars once, then pushes them apart in up to 21 rounds, since one push can cause
// the next contact. Later rounds only move cars, or the damage would grow with the number of
// rounds. Overlap left after the last round stays until a later call.
void VehiclePhysics::ResolveCollisions()
{
    std::vector<StaticContact> statics;
    std::vector<PairContact> pairs;
    Detect(statics, pairs);

    // Impulses, damage and dampening once per pass, from the first detection.
    for (const StaticContact& contact : statics)
        StaticImpulse(contact);
    for (const PairContact& contact : pairs)
        PairImpulse(contact);

    for (int round = 1; !statics.empty() || !pairs.empty(); ++round)
    {
        for (const StaticContact& contact : statics)
            Move(*contact.mPhysics, contact.mPush);
        for (const PairContact& contact : pairs)
        {
            float f = 0.5f;
            float g = 0.5f;
            // The very first pair of the pass shares its push by the engine
            // speeds: the faster car gives way more.
            if (round == 1 && &contact == &pairs.front())
            {
                const float a = std::fabs(contact.mA->mEngineSpeed);
                const float b = std::fabs(contact.mB->mEngineSpeed);
                if (a + b > 0.0f)
                {
                    // Engine speeds 30 and 10 give 0.75 and 0.25. The shares sum to 1, so together
                    // the cars part by the full push; two standing cars keep the halves.
                    f = a / (a + b);
                    g = b / (a + b);
                }
            }
            // Both pushes combined into one movement of mA relative to mB, hence the minus for
            // mPushB.
            const VX::Vec2f ab = Sub(contact.mPushA, contact.mPushB);
            Move(*contact.mA, VX::Vec2f(f * ab.x, f * ab.y));
            Move(*contact.mB, VX::Vec2f(-g * ab.x, -g * ab.y));
        }
        if (round >= kMaxSeparationRounds)
            break;
        statics.clear();
        pairs.clear();
        Detect(statics, pairs);
    }
}
