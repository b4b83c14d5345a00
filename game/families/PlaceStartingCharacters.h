#pragma once

namespace VX
{
class Vec2f;
}

// Gives a new player's family its first characters near its start position:
// the simple start (boss and bouncer) or, with a free safehouse and
// useSafehouse, the full start with the office holder, seven units in the
// safehouse and four henchmen in the nearest free residential business. Runs
// alike on every machine; only the host sends the orders that walk units in.
void PlaceStartingCharacters(const char* name, int family, const VX::Vec2f& start, bool useSafehouse, bool computer);
