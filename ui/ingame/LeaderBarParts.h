#pragma once

class Character;
class Family;
class ProgressBar;
class Soldier;
namespace VX
{
class Widget;
}

// What the leader bar, its hub and the character info panel share in showing
// a character: reads of the world and settings of their own widgets only.
namespace LeaderBarParts
{
// Either Shift key is down.
bool ShiftHeld();
// The family this machine plays, null while none is bound.
Family* LocalFamily();
// The character as a mafioso of the soldier kind, else null.
Soldier* AsSoldier(Character* character);
bool IsNamedBoss(Character* character);
// The experience at which a level ends; 0 before level 0.
int LevelXP(Character& character, int level);
// Green hit points, or white stamina while the stamina key is held.
void SetHealth(ProgressBar& bar, Character& character, bool stamina);
// The progress towards the next level of a character that is no named boss.
void SetLevelSkill(ProgressBar& bar, Character& character);
// A named boss's progress through his current experience range.
void SetNamedBossSkill(ProgressBar& bar, Soldier& boss);
// Frame of a strip of 16 frames of 16 x 16: (16 f, 0) to (16 f + size, size).
void SetStripFrame(VX::Widget& widget, int frame, int size);
// The strip's frame at a rate of frames a second, 0 to 15.
int StripFrame(double seconds, double rate);
// Shows a star or coin in the colour of n.
void ShowMark(VX::Widget& widget, int n);
// Selects the character (or its drivable vehicle while it drives).
void SelectFromHud(Character& character, bool select);
} // namespace LeaderBarParts
