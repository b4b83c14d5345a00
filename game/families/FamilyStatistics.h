#pragma once

// Temporary: forwards to the game statistics once they exist.
namespace FamilyStatistics
{
inline void AddMoneyEarned(int, int) {}
inline void AddBountyCollected(int) {}
inline void AddBuildingLost(int) {}
inline void RecordBuildingsOwned(int, int) {}
}
