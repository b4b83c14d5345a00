/*
 * Stores a marker's place and expiry, and refuses every hit test so the mouse passes it.
 */
#include "ui/ingame/minimap/MinimapMarker.h"

MinimapMarker::MinimapMarker(Container* parent, const VX::Vec2f& position, int expiry)
    : VX::Widget(parent), mPosition(position), mExpiry(expiry)
{
}

MinimapMarker::~MinimapMarker() = default;

bool MinimapMarker::HitTest(int, int)
{
    return false;
}
