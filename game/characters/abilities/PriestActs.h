#pragma once

class Character;

// What the blessing and the curse share beyond the walk: the effect's
// measure and duration and the tests of a unit already carrying one.
namespace PriestActs
{
const int kEffectDuration = 20000;
const float kExperience = 50.0f;
const int kBlessOrder = 1101;
const int kCurseOrder = 1401;

// 0.3 plus 0.2 for each level of the priest.
float EffectOf(const Character* priest);
bool IsBlessed(const Character* character);
bool IsCursed(const Character* character);
// The family index of a family unit, -1 for anyone else.
int FamilyIndexOf(const Character* character);
} // namespace PriestActs
