#pragma once

namespace VX
{
class Vec2f;
}

// Creates a new player's starting characters at its start position.
void CreateStartUnits(const char* name, int familyIndex, const VX::Vec2f& position, bool spawnAll, bool isComputer);
