#pragma once

#include "game/units/Soldier.h"

// The henchman: a soldier who may fortify. His record keeps one flag that
// nothing reads, so that stored games keep their layout.
class Henchman : public Soldier
{
public:
    Henchman();


    bool GetHenchmanFlag() const { return mHenchmanFlag; }

private:
    bool mHenchmanFlag;
};
