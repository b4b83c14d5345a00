#pragma once

#include <vector>

class Character;
class Family;

// What the family manager asks of the household and the business staff that
// those have not given yet. Each answers as little as the family record
// promises; replace a function with the family's own once it has it.
class AIFamilySeams
{
public:
    // The prospects waiting at the recruit tables of the family's owned and
    // extorted businesses, each once, in building order.
    static std::vector<Character*> GetBusinessCharacters(const Family& family);
    // Every type may be recruited.
    static bool CanRecruitType(const Family& family, int characterType);
    // No birth is ever pending here: false once the capo has children, else
    // true while fewer than three of the spouse place and the first three
    // lieutenant places are filled.
    static bool CanHaveChild(const Family& family);
};
