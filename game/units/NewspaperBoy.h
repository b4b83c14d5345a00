#pragma once

#include "game/characters/Character.h"

// A newspaper boy at his post. The class counts the boys alive: the world
// sends new ones out only when none is left.
class NewspaperBoy : public Character
{
public:
    NewspaperBoy();
    ~NewspaperBoy() override;

    void SetPost(float angle, const VX::Vec2f& post);
    static int GetCount() { return sCount; }
    // Empties the program-wide queue of headlines the boys read out.
    static void ClearHeadlines();

private:
    float mPostAngle;
    VX::Vec2f mPost;
    static int sCount;
};
