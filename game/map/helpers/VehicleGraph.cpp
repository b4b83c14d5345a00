/*
 * Builds, edits, draws and stores a directed graph of waypoints joined by connections, beside a
 * table with an indicator slot per tile. Calculate turns the indicators into a graph. Edits go
 * through AddConnection, RemoveConnection and RemoveWaypoint, which keep the slot tables, the free
 * id lists and the waypoints' link lists in step. An id is an index into its table, and links are
 * ids rather than pointers, with -1 for an open end. BeginEndChange and Update work as a pair: the
 * first notes a connection, the second waits for a selected waypoint.
 */
#include "game/map/helpers/VehicleGraph.h"

#include <algorithm>

#include "engine/core/ReadLimits.h"
#include "engine/core/System.h"
#include "game/sim/Archive.h"
#include "game/map/EditorView.h"
#include "game/map/helpers/HelperManager.h"
#include "game/map/helpers/HelperObject.h"
#include "game/map/helpers/VehicleGraphConnection.h"
#include "game/map/helpers/VehicleGraphWaypoint.h"
#include "game/map/tiles/TileEngine.h"

VehicleGraph* gVehicleGraph = nullptr;

namespace
{
int GridWidth()
{
    return gTileEngine != nullptr && gTileEngine->mWidth > 0 ? gTileEngine->mWidth : 0;
}

int GridHeight()
{
    return gTileEngine != nullptr && gTileEngine->mHeight > 0 ? gTileEngine->mHeight : 0;
}

void RemoveAll(std::vector<int>& list, int id)
{
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
}

// The list must not be empty, so callers check first. Taking from the back makes the id freed last
// the next one used.
int TakeBack(std::vector<int>& freeIds)
{
    int id = freeIds.back();
    freeIds.pop_back();
    return id;
}
} // namespace

VehicleGraph::VehicleGraph(int layerIndex) : HelperLayer(layerIndex)
{
    // One slot per tile, row by row. Reset leaves this table alone, because Calculate resets the
    // graph and then reads the indicators.
    mIndicators.assign(static_cast<size_t>(GridWidth()) * static_cast<size_t>(GridHeight()), nullptr);
    Reset();
}

VehicleGraph::~VehicleGraph()
{
    DeleteGraph();
    for (HelperObject* indicator : mIndicators)
        delete indicator;
    mIndicators.clear();
    // Connections must not look for waypoints in a deleted graph.
    if (gVehicleGraph == this)
        gVehicleGraph = nullptr;
}

// Leaves both tables empty but the free id lists as they were, so a caller that goes on using the
// graph must rebuild or clear those, as Reset and Clear do.
void VehicleGraph::DeleteGraph()
{
    for (VehicleGraphWaypoint* waypoint : mWaypoints)
        delete waypoint;
    for (VehicleGraphConnection* connection : mConnections)
        delete connection;
    mWaypoints.clear();
    mConnections.clear();
    mPendingConnection = nullptr;
}

void VehicleGraph::Reset()
{
    DeleteGraph();
    mWaypoints.assign(NUM_SLOTS, nullptr);
    mConnections.assign(NUM_SLOTS, nullptr);
    mFreeWaypointIds.clear();
    mFreeConnectionIds.clear();
    // Ids are taken from the back, so a fresh graph hands out NUM_SLOTS - 1 first and 0 last.
    for (int id = 0; id < NUM_SLOTS; ++id)
    {
        mFreeWaypointIds.push_back(id);
        mFreeConnectionIds.push_back(id);
    }
}

// Goes further than Reset: the indicators go too, and the tables and free lists stay empty, so
// nothing can be added until Reset or a load fills them.
void VehicleGraph::Clear()
{
    DeleteGraph();
    for (HelperObject* indicator : mIndicators)
        delete indicator;
    mIndicators.clear();
    mFreeWaypointIds.clear();
    mFreeConnectionIds.clear();
    mObjectList.clear();
    mRenderMode = 4;
    mListMode = 4;
    mPendingConnection = nullptr;
    mPendingStart = false;
}

VehicleGraphWaypoint* VehicleGraph::GetWaypoint(int id) const
{
    // Takes any int, so the -1 of an open end and ids from a file can be passed as they are. Null
    // means out of range or an empty slot.
    return id >= 0 && id < static_cast<int>(mWaypoints.size()) ? mWaypoints[static_cast<size_t>(id)] : nullptr;
}

VehicleGraphConnection* VehicleGraph::GetConnection(int id) const
{
    return id >= 0 && id < static_cast<int>(mConnections.size()) ? mConnections[static_cast<size_t>(id)] : nullptr;
}

// Directions 0 to 3 step to y - 1, x - 1, y + 1 and x + 1, so the opposite of d is (d + 2) % 4,
// which Calculate uses. From tile (5, 5), direction 1 gives (4, 5) and its opposite, 3, gives (6,
// 5).
VX::Vec2i VehicleGraph::NextTile(const VX::Vec2i& tile, int direction)
{
    switch (direction)
    {
    case 1: return VX::Vec2i(tile.x - 1, tile.y);
    case 2: return VX::Vec2i(tile.x, tile.y + 1);
    case 3: return VX::Vec2i(tile.x + 1, tile.y);
    default: return VX::Vec2i(tile.x, tile.y - 1);
    }
}

std::vector<HelperObject*>& VehicleGraph::GetObjects()
{
    // The list is rebuilt per call and only borrows the helpers: the next call overwrites it, and
    // removing a helper leaves a dead pointer in a list fetched earlier.
    mObjectList.clear();
    auto addWaypoints = [this] {
        for (VehicleGraphWaypoint* waypoint : mWaypoints)
            if (waypoint != nullptr)
                mObjectList.push_back(waypoint);
    };
    auto addIndicators = [this] {
        for (HelperObject* indicator : mIndicators)
            if (indicator != nullptr)
                mObjectList.push_back(indicator);
    };
    auto addConnections = [this] {
        for (VehicleGraphConnection* connection : mConnections)
            if (connection != nullptr)
                mObjectList.push_back(connection);
    };
    switch (mListMode)
    {
    case 0: addWaypoints(); break;
    case 1: addIndicators(); break;
    case 2: addConnections(); break;
    case 3: addWaypoints(); addConnections(); break;
    case 4: addWaypoints(); addIndicators(); addConnections(); break;
    default: break;
    }
    return mObjectList;
}

void VehicleGraph::RemoveObject(HelperObject* helper)
{
    if (helper == nullptr)
        return;
    HelperManager* manager = gHelperManager;
    // Variants 0, 1 and 2 of this layer are the waypoint, the indicator and the connection.
    // Without a manager all three are -1, which is also what a new HelperObject starts with.
    int waypointModel = manager != nullptr ? manager->GetHelperDefinitionIndex(mLayerIndex, 0) : -1;
    int indicatorModel = manager != nullptr ? manager->GetHelperDefinitionIndex(mLayerIndex, 1) : -1;
    int connectionModel = manager != nullptr ? manager->GetHelperDefinitionIndex(mLayerIndex, 2) : -1;
    // The kind decides what the pointer is; the model decides what to do, as the
    // editor picks helpers by their model.
    if (helper->mDefinition == waypointModel && helper->mKind == 2)
        RemoveWaypoint(static_cast<VehicleGraphWaypoint*>(helper));
    else if (helper->mDefinition == connectionModel && helper->mKind == 1)
        RemoveConnection(static_cast<VehicleGraphConnection*>(helper));
    else if (helper->mDefinition == indicatorModel)
        RemoveIndicator(helper);
}

void VehicleGraph::AddObject(const HelperObject& helper)
{
    HelperManager* manager = gHelperManager;
    int waypointModel = manager != nullptr ? manager->GetHelperDefinitionIndex(mLayerIndex, 0) : -1;
    int indicatorModel = manager != nullptr ? manager->GetHelperDefinitionIndex(mLayerIndex, 1) : -1;
    // With no id free the waypoint is dropped without a message. Connections are not added here;
    // AddConnection makes them.
    if (helper.mDefinition == waypointModel && !mFreeWaypointIds.empty())
    {
        int id = TakeBack(mFreeWaypointIds);
        mWaypoints[static_cast<size_t>(id)] = new VehicleGraphWaypoint(&helper, id);
    }
    if (helper.mDefinition == indicatorModel)
        AddIndicator(helper);
}

void VehicleGraph::Render()
{
    auto renderIndicators = [this] {
        for (HelperObject* indicator : mIndicators)
            if (indicator != nullptr)
                indicator->Render();
    };
    auto renderGraph = [this] {
        for (VehicleGraphWaypoint* waypoint : mWaypoints)
            if (waypoint != nullptr)
                waypoint->Render();
        for (VehicleGraphConnection* connection : mConnections)
            if (connection != nullptr)
                connection->Render();
    };
    if (mRenderMode == 1)
        renderIndicators();
    else if (mRenderMode == 3)
        renderGraph();
    else if (mRenderMode == 4)
    {
        renderIndicators();
        renderGraph();
    }
}

void VehicleGraph::Offset(const VX::Vec2f& offset)
{
    auto move = [&offset](HelperObject* helper) {
        if (helper != nullptr)
        {
            helper->mPosition.x += offset.x;
            helper->mPosition.z += offset.y;
        }
    };
    for (HelperObject* indicator : mIndicators)
        move(indicator);
    for (VehicleGraphWaypoint* waypoint : mWaypoints)
        move(waypoint);
    for (VehicleGraphConnection* connection : mConnections)
        move(connection);
}

// Enters the new id in both waypoints too, so the link can be followed from either side. An end
// that names no waypoint, such as -1, is stored but entered nowhere. Returns null when the ids are
// used up.
VehicleGraphConnection* VehicleGraph::AddConnection(int from, int to)
{
    if (mFreeConnectionIds.empty())
        return nullptr;
    int id = TakeBack(mFreeConnectionIds);
    VehicleGraphConnection* connection = new VehicleGraphConnection(id);
    connection->mFrom = from;
    connection->mTo = to;
    mConnections[static_cast<size_t>(id)] = connection;
    if (VehicleGraphWaypoint* start = GetWaypoint(from))
        start->mOutgoing.push_back(id);
    if (VehicleGraphWaypoint* end = GetWaypoint(to))
        end->mIncoming.push_back(id);
    return connection;
}

bool VehicleGraph::Calculate(VX::Vec2i& firstTile, VX::Vec2i& lastTile)
{
    Reset();
    int width = GridWidth(), height = GridHeight();
    // A loaded table may be smaller than the grid: its missing slots are empty.
    size_t cells = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<VehicleGraphWaypoint*> byTile(cells, nullptr);
    // The whole grid gets its waypoints first, so that the link pass below can look at neighbours
    // on all sides. byTile shares the row order of the indicators, x + y * width: in a grid 10
    // wide, tile (3, 2) is entry 23.
    for (size_t t = 0; t < cells && t < mIndicators.size(); ++t)
    {
        if (mIndicators[t] == nullptr || mFreeWaypointIds.empty())
            continue;
        int id = TakeBack(mFreeWaypointIds);
        VehicleGraphWaypoint* waypoint = new VehicleGraphWaypoint(mIndicators[t], id);
        mWaypoints[static_cast<size_t>(id)] = waypoint;
        byTile[t] = waypoint;
    }
    for (int x = 0; x < width; ++x)
    {
        for (int y = 0; y < height; ++y)
        {
            VehicleGraphWaypoint* w = byTile[static_cast<size_t>(x + y * width)];
            if (w == nullptr)
                continue;
            // A waypoint links to the neighbours that are not behind it, unless the neighbour
            // faces straight back at it. With mDirection 1, back is 3, so directions 0, 1 and 2
            // are tried, and a neighbour found in direction 1 is linked unless its own direction
            // is 3.
            int back = (w->mDirection + 2) % 4;
            for (int k = 0; k < 4; ++k)
            {
                if (k == back)
                    continue;
                VX::Vec2i next = NextTile(VX::Vec2i(x, y), k);
                if (next.x < 0 || next.y < 0 || next.x >= width || next.y >= height)
                    continue;
                VehicleGraphWaypoint* n = byTile[static_cast<size_t>(next.x + next.y * width)];
                if (n != nullptr && n->mDirection != (k + 2) % 4)
                    AddConnection(w->mId, n->mId);
            }
        }
    }
    firstTile = VX::Vec2i(0, 0);
    lastTile = VX::Vec2i(width, height);
    return true;
}

// Puts a waypoint in the middle of a connection. On success the passed connection has been
// deleted, so the caller must drop its pointer; on false nothing has changed and no id was taken.
bool VehicleGraph::InsertWaypoint(VehicleGraphConnection* connection)
{
    if (connection == nullptr || mFreeWaypointIds.empty())
        return false;
    VehicleGraphWaypoint* a = GetWaypoint(connection->mFrom);
    VehicleGraphWaypoint* b = GetWaypoint(connection->mTo);
    if (a == nullptr || b == nullptr)
        return false;
    int from = connection->mFrom, to = connection->mTo;
    int id = TakeBack(mFreeWaypointIds);
    VehicleGraphWaypoint* middle = new VehicleGraphWaypoint(nullptr, id);
    // Halfway between both ends, height included: x of 10 and 20 gives 15.
    middle->mPosition = VX::Vec3f(a->mPosition.x + (b->mPosition.x - a->mPosition.x) * 0.5f,
                                  a->mPosition.y + (b->mPosition.y - a->mPosition.y) * 0.5f,
                                  a->mPosition.z + (b->mPosition.z - a->mPosition.z) * 0.5f);
    middle->mRotation = 0.0f;
    middle->mDirection = 0;
    mWaypoints[static_cast<size_t>(id)] = middle;
    AddConnection(from, id);
    AddConnection(id, to);
    RemoveConnection(connection);
    return true;
}

// The reverse of InsertWaypoint: with connections 4 to 7 and 7 to 9, joining at 7 leaves 4 to 9. A
// waypoint without exactly one link each way is refused, and so is one whose neighbouring end is
// open.
bool VehicleGraph::JoinAtWaypoint(VehicleGraphWaypoint* waypoint)
{
    if (waypoint == nullptr || waypoint->mIncoming.size() != 1 || waypoint->mOutgoing.size() != 1)
        return false;
    VehicleGraphConnection* incoming = GetConnection(waypoint->mIncoming[0]);
    VehicleGraphConnection* outgoing = GetConnection(waypoint->mOutgoing[0]);
    if (incoming == nullptr || outgoing == nullptr)
        return false;
    // Read before the removals, which delete both connections. RemoveWaypoint deletes neither, so
    // the two pointers still hold for the calls after it.
    int q = incoming->mFrom, p = outgoing->mTo;
    if (q == -1 || p == -1)
        return false;
    RemoveWaypoint(waypoint);
    RemoveConnection(incoming);
    RemoveConnection(outgoing);
    AddConnection(q, p);
    return true;
}

bool VehicleGraph::NewConnectionFrom(VehicleGraphWaypoint* waypoint)
{
    if (waypoint == nullptr)
        return false;
    // The connection starts out with an open end, which BeginEndChange with start false and then
    // Update can attach to a waypoint. Its free end is put 2 units off in x and z, away from the
    // waypoint.
    VehicleGraphConnection* connection = AddConnection(waypoint->mId, -1);
    if (connection != nullptr)
        connection->mFreeEnd =
            VX::Vec3f(waypoint->mPosition.x + 2.0f, waypoint->mPosition.y, waypoint->mPosition.z + 2.0f);
    return true;
}

bool VehicleGraph::Flip(VehicleGraphConnection* connection)
{
    if (connection == nullptr || connection->mFrom == -1 || connection->mTo == -1)
        return false;
    int from = connection->mFrom, to = connection->mTo;
    // Removing first puts the old id at the back of the free list, so AddConnection has one to
    // take and the reversed connection gets the same id. The object is a new one, though, and the
    // old pointer is dead.
    RemoveConnection(connection);
    AddConnection(to, from);
    return true;
}

void VehicleGraph::BeginEndChange(VehicleGraphConnection* connection, bool start)
{
    if (connection == nullptr)
        return;
    // Update finishes the change. List mode 0 makes GetObjects return waypoints alone, so
    // indicators and connections are not offered as the new end.
    mPendingConnection = connection;
    mPendingStart = start;
    mListMode = 0;
}

void VehicleGraph::ShowStatus(const char* text)
{
    // Left for the editor's status line when it runs; else CPrintUser lines
    // show on the screen for ten seconds.
    if (!gEditorView.PostStatus(text, 10.0))
        VX::System::CPrintUser("%s", text);
}

void VehicleGraph::Update()
{
    // Returns early until a change is pending and a waypoint is selected, so it can be called
    // repeatedly. The kind test also makes the cast below valid.
    VehicleGraphConnection* c = mPendingConnection;
    if (c == nullptr || mSelected == nullptr || mSelected->mKind != 2)
        return;
    int w = static_cast<VehicleGraphWaypoint*>(mSelected)->mId;
    VehicleGraphWaypoint* target = GetWaypoint(w);
    if (target == nullptr)
        return;
    // For a connection 4 to 7 whose start is being changed, choosing 7 is refused and the change
    // stays pending; choosing 9 gives 9 to 7.
    if ((mPendingStart && w == c->mTo) || (!mPendingStart && w == c->mFrom))
    {
        ShowStatus("Select another waypoint! (The 'start' and 'end' of a connection cannot point to the same "
                   "waypoint.)");
        return;
    }
    if (mPendingStart)
    {
        if (VehicleGraphWaypoint* old = GetWaypoint(c->mFrom))
            RemoveAll(old->mOutgoing, c->mId);
        c->mFrom = w;
        // Removed before it is added, so the id is listed once even if the target already had it.
        RemoveAll(target->mOutgoing, c->mId);
        target->mOutgoing.push_back(c->mId);
    }
    else
    {
        if (VehicleGraphWaypoint* old = GetWaypoint(c->mTo))
            RemoveAll(old->mIncoming, c->mId);
        c->mTo = w;
        RemoveAll(target->mIncoming, c->mId);
        target->mIncoming.push_back(c->mId);
    }
    mPendingConnection = nullptr;
    mListMode = 3;
    ShowStatus("Connection changed.");
    // The graph is saved with the map, so closing the editor now must ask to
    // save it, as it does after a flip.
    gEditorView.PostModified();
}

int VehicleGraph::IndicatorSlot(const HelperObject& helper) const
{
    // Expects positions at tile centres, which lie 5 units apart from 2.5 on: x = 12.5 gives (12.5
    // - 2.5) * 0.2 = 2. With z = 7.5 the tile is (2, 1), and in a grid 10 wide its slot is 1 * 10
    // + 2 = 12.
    float fx = (helper.mPosition.x - 2.5f) * 0.2f, fz = (helper.mPosition.z - 2.5f) * 0.2f;
    // A negated range test refuses NaN as well, and it must come before the casts, which are
    // undefined for values int cannot hold.
    if (!(fx > -1e6f && fx < 1e6f && fz > -1e6f && fz < 1e6f))
        return -1;
    VX::Vec2i tile(static_cast<int>(fx), static_cast<int>(fz));
    if (gTileEngine == nullptr || !gTileEngine->IsInside(tile))
        return -1;
    size_t slot = static_cast<size_t>(tile.y) * static_cast<size_t>(GridWidth()) + static_cast<size_t>(tile.x);
    // The table may come from a file made for another grid.
    return slot < mIndicators.size() ? static_cast<int>(slot) : -1;
}

void VehicleGraph::AddIndicator(const HelperObject& helper)
{
    int slot = IndicatorSlot(helper);
    if (slot < 0)
        return;
    // A tile has one slot, so a new indicator replaces the old one; deleting a null slot does
    // nothing.
    delete mIndicators[static_cast<size_t>(slot)];
    mIndicators[static_cast<size_t>(slot)] = new HelperObject(helper);
}

void VehicleGraph::RemoveIndicator(HelperObject* helper)
{
    if (helper == nullptr || IndicatorSlot(*helper) < 0)
        return;
    // Only a helper the table holds is ours to delete.
    bool held = false;
    for (HelperObject*& slot : mIndicators)
    {
        if (slot == helper)
        {
            slot = nullptr;
            held = true;
        }
    }
    if (held)
        delete helper;
}

void VehicleGraph::RemoveWaypoint(VehicleGraphWaypoint* waypoint)
{
    // Comparing the slot with the pointer leaves a waypoint of another graph with the same id
    // alone.
    if (waypoint == nullptr || GetWaypoint(waypoint->mId) != waypoint)
        return;
    // The connections stay; each is told which end it lost and where the waypoint stood. DetachEnd
    // must not change the list being walked here.
    for (int id : waypoint->mIncoming)
        if (VehicleGraphConnection* connection = GetConnection(id))
            connection->DetachEnd(false, waypoint->mPosition);
    for (int id : waypoint->mOutgoing)
        if (VehicleGraphConnection* connection = GetConnection(id))
            connection->DetachEnd(true, waypoint->mPosition);
    int id = waypoint->mId;
    if (mSelected == waypoint)
        mSelected = nullptr;
    delete waypoint;
    mWaypoints[static_cast<size_t>(id)] = nullptr;
    mFreeWaypointIds.push_back(id);
}

void VehicleGraph::RemoveConnection(VehicleGraphConnection* connection)
{
    if (connection == nullptr || connection->mId < 0 || GetConnection(connection->mId) != connection)
        return;
    int id = connection->mId;
    // Both waypoints drop the id before it is given back, since a leftover entry would name
    // whichever connection gets that id next. The pending and selected pointers are cleared for
    // the same reason: they would outlive the object.
    if (VehicleGraphWaypoint* from = GetWaypoint(connection->mFrom))
        RemoveAll(from->mOutgoing, id);
    if (VehicleGraphWaypoint* to = GetWaypoint(connection->mTo))
        RemoveAll(to->mIncoming, id);
    if (mPendingConnection == connection)
        mPendingConnection = nullptr;
    if (mSelected == connection)
        mSelected = nullptr;
    delete connection;
    mConnections[static_cast<size_t>(id)] = nullptr;
    mFreeConnectionIds.push_back(id);
}

void VehicleGraph::Store(Archive& ar)
{
    // The order is the one LoadChecked reads: name, indicators, waypoints, free waypoint ids,
    // connections, free connection ids. Each slot has a flag, 1 with a record or -1 without, so
    // empty slots are written too and the place in the file gives the index. The free lists keep
    // their order, so ids are handed out in the same sequence after loading.
    const int filled = 1, empty = -1;
    int indicators = static_cast<int>(mIndicators.size());
    ar << mName << indicators;
    for (HelperObject* indicator : mIndicators)
    {
        ar << (indicator != nullptr ? filled : empty);
        if (indicator != nullptr)
            indicator->Store(ar);
    }
    int waypoints = static_cast<int>(mWaypoints.size());
    ar << waypoints;
    for (VehicleGraphWaypoint* waypoint : mWaypoints)
    {
        ar << (waypoint != nullptr ? filled : empty);
        if (waypoint != nullptr)
            waypoint->Store(ar);
    }
    int freeWaypoints = static_cast<int>(mFreeWaypointIds.size());
    ar << freeWaypoints;
    for (int id : mFreeWaypointIds)
        ar << id;
    int connections = static_cast<int>(mConnections.size());
    ar << connections;
    for (VehicleGraphConnection* connection : mConnections)
    {
        ar << (connection != nullptr ? filled : empty);
        if (connection != nullptr)
            connection->Store(ar);
    }
    int freeConnections = static_cast<int>(mFreeConnectionIds.size());
    ar << freeConnections;
    for (int id : mFreeConnectionIds)
        ar << id;
}

bool VehicleGraph::Load(Archive& ar)
{
    Clear();
    // Links are checked on the finished tables, since waypoints name connections that are read
    // after them.
    if (LoadChecked(ar) && CheckLinks())
        return true;
    // Nothing half-read stays: the layer is an empty graph for this grid.
    Clear();
    // Clear left no slots and no free ids; these two calls bring them back so that the graph can
    // be edited after a failed load.
    mIndicators.assign(static_cast<size_t>(GridWidth()) * static_cast<size_t>(GridHeight()), nullptr);
    Reset();
    mName.clear();
    return false;
}

// LoadChecked and CheckLinks report as VehicleGraph::Load(), the call that
// reads the file, on purpose.
bool VehicleGraph::LoadChecked(Archive& ar)
{
    if (!ReadString(ar, mName) || ar.GetBytesLeft() < 4)
        return false;
    int indicators = ar.ReadInt();
    const int maxIndicators = TileEngine::MAX_EXTENT * TileEngine::MAX_EXTENT;
    // Each slot takes at least its 4-byte flag, so 400 bytes left allow 100 slots at most. The
    // test runs before the table is allocated from a count out of the file.
    if (indicators < 0 || indicators > maxIndicators || indicators > ar.GetBytesLeft() / 4)
    {
        VX::System::CPrint("VehicleGraph::Load(): %d indicator slots do not fit a map", indicators);
        return false;
    }
    mIndicators.assign(static_cast<size_t>(indicators), nullptr);
    for (int i = 0; i < indicators; ++i)
    {
        // Checked again per slot, because the test above counted flags alone and filled slots also
        // use up their records.
        if (ar.GetBytesLeft() < 4)
            return false;
        if (ar.ReadInt() != 1)
            continue;
        if (ar.GetBytesLeft() < HelperObject::RECORD_BYTES)
            return false;
        HelperObject* indicator = new HelperObject(0);
        indicator->Load(ar);
        // A graph with a part no map holds is refused whole: its links
        // cannot be mended by leaving a part out.
        if (!ReadLimits::CheckPlace("VehicleGraph::Load()", "VehicleGraph indicator " + std::to_string(i),
                                    indicator->mPosition.x, indicator->mPosition.y, indicator->mPosition.z,
                                    indicator->mRotation))
        {
            delete indicator;
            return false;
        }
        indicator->mDefinition =
            gHelperManager != nullptr ? gHelperManager->GetHelperDefinitionIndex(mLayerIndex, 1) : -1;
        mIndicators[static_cast<size_t>(i)] = indicator;
    }
    // The 4 bytes per entry cover a free id list in full, so its ids are read below without more
    // checks. For the slot tables this is only a lower bound.
    auto readCount = [&ar](int& count) {
        if (ar.GetBytesLeft() < 4)
            return false;
        count = ar.ReadInt();
        return count >= 0 && count <= NUM_SLOTS && count <= ar.GetBytesLeft() / 4;
    };
    int waypoints = 0;
    if (!readCount(waypoints))
    {
        VX::System::CPrint("VehicleGraph::Load(): the waypoint table does not fit into %d slots",
                           static_cast<int>(NUM_SLOTS));
        return false;
    }
    // All slots are made however few the file has, because a free id up to NUM_SLOTS - 1 indexes
    // this table when it is taken.
    mWaypoints.assign(NUM_SLOTS, nullptr);
    for (int i = 0; i < waypoints; ++i)
    {
        if (ar.GetBytesLeft() < 4)
            return false;
        if (ar.ReadInt() != 1)
            continue;
        VehicleGraphWaypoint* waypoint = new VehicleGraphWaypoint(nullptr, i);
        // Entered into the table before it is read, so that the Clear in Load deletes it when
        // reading fails.
        mWaypoints[static_cast<size_t>(i)] = waypoint;
        if (!waypoint->LoadChecked(ar))
            return false;
    }
    int freeWaypoints = 0;
    if (!readCount(freeWaypoints))
        return false;
    for (int i = 0; i < freeWaypoints; ++i)
        mFreeWaypointIds.push_back(ar.ReadInt());
    int connections = 0;
    if (!readCount(connections))
    {
        VX::System::CPrint("VehicleGraph::Load(): the connection table does not fit into %d slots",
                           static_cast<int>(NUM_SLOTS));
        return false;
    }
    mConnections.assign(NUM_SLOTS, nullptr);
    for (int i = 0; i < connections; ++i)
    {
        if (ar.GetBytesLeft() < 4)
            return false;
        if (ar.ReadInt() != 1)
            continue;
        if (ar.GetBytesLeft() < VehicleGraphConnection::CONNECTION_BYTES)
            return false;
        VehicleGraphConnection* connection = new VehicleGraphConnection(i);
        mConnections[static_cast<size_t>(i)] = connection;
        connection->Load(ar);
    }
    int freeConnections = 0;
    if (!readCount(freeConnections))
        return false;
    for (int i = 0; i < freeConnections; ++i)
        mFreeConnectionIds.push_back(ar.ReadInt());
    return true;
}

bool VehicleGraph::CheckLinks() const
{
    auto fail = [](const char* what, int id) {
        VX::System::CPrint("VehicleGraph::Load(): %s %d does not fit the graph", what, id);
        return false;
    };
    // Every id names its own slot, every link names a filled slot that links
    // back, and a free id names an empty slot once: otherwise edits would free
    // or overwrite what another slot holds.
    for (size_t i = 0; i < mWaypoints.size(); ++i)
    {
        const VehicleGraphWaypoint* waypoint = mWaypoints[i];
        if (waypoint == nullptr)
            continue;
        if (waypoint->mId != static_cast<int>(i))
            return fail("waypoint", waypoint->mId);
        // The lists must agree with the connections' ends: if waypoint 7 lists connection 3 as
        // incoming, connection 3 must exist and end at 7.
        for (int id : waypoint->mIncoming)
            if (GetConnection(id) == nullptr || GetConnection(id)->mTo != waypoint->mId)
                return fail("incoming connection", id);
        for (int id : waypoint->mOutgoing)
            if (GetConnection(id) == nullptr || GetConnection(id)->mFrom != waypoint->mId)
                return fail("outgoing connection", id);
    }
    for (size_t i = 0; i < mConnections.size(); ++i)
    {
        const VehicleGraphConnection* connection = mConnections[i];
        if (connection == nullptr)
            continue;
        if (connection->mId != static_cast<int>(i))
            return fail("connection", connection->mId);
        if (connection->mFrom != -1 && GetWaypoint(connection->mFrom) == nullptr)
            return fail("start waypoint", connection->mFrom);
        if (connection->mTo != -1 && GetWaypoint(connection->mTo) == nullptr)
            return fail("end waypoint", connection->mTo);
    }
    std::vector<bool> listed(NUM_SLOTS, false);
    for (int id : mFreeWaypointIds)
    {
        // The range test comes first because the id indexes listed. A list of 3, 5, 3 fails at the
        // second 3; handing 3 out twice would overwrite a waypoint in use.
        if (id < 0 || id >= NUM_SLOTS || listed[static_cast<size_t>(id)] || GetWaypoint(id) != nullptr)
            return fail("free waypoint id", id);
        listed[static_cast<size_t>(id)] = true;
    }
    listed.assign(NUM_SLOTS, false);
    for (int id : mFreeConnectionIds)
    {
        if (id < 0 || id >= NUM_SLOTS || listed[static_cast<size_t>(id)] || GetConnection(id) != nullptr)
            return fail("free connection id", id);
        listed[static_cast<size_t>(id)] = true;
    }
    return true;
}
