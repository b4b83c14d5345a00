/*
 * Starts a search node as untouched, without parent or edges.
 */
#include "game/map/logic/PathNode.h"

PathNode::PathNode(const VX::Vec2i& cell, int room)
    : mSearchId(-1), mState(STATE_UNTOUCHED), mG(0), mF(0), mParent(nullptr), mRoom(room), mHeapIndex(0), mCell(cell)
{
}
