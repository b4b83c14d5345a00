#include "game/map/logic/PathNode.h"

PathNode::PathNode(const VX::Vec2i& cell, int room)
    : mRoom(room), mSearchId(-1), mParent(nullptr), mCell(cell), mG(0), mF(0), mState(STATE_UNTOUCHED), mHeapIndex(0)
{
}
