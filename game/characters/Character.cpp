#include "game/characters/Character.h"

#include <algorithm>

#include "game/core/GameTime.h"
#include "game/core/World.h"
#include "game/map/helpers/TilePicker.h"

std::vector<Character*> gVisibleCharacters;

namespace
{
// A standing figure: 0.8 wide and deep, 1.8 tall, the sphere around its middle.
const VX::Vec3f kBoxMin(-0.4f, 0.0f, -0.4f);
const VX::Vec3f kBoxMax(0.4f, 1.8f, 0.4f);
const VX::Vec3f kSphereCentre(0.0f, 0.9f, 0.0f);
const float kSphereRadius = 1.0f;
} // namespace

Character::Character(ECharacterType type)
    : Type(type), mID(-1), mHitPoints(100), mLastCommandingFamily(-1), mAngle(0.0f), mCurrentWeapon(0),
      mHumanFamily(false), mVisualType(static_cast<ECharacterType>(-1)), mLastDrawnStep(gGameTime.GetStep())
{
}

Character::~Character()
{
    // A pick result or the drawn list holding the character would point at
    // freed memory until the next frame.
    TilePicker::ForgetCharacter(this);
    gVisibleCharacters.erase(std::remove(gVisibleCharacters.begin(), gVisibleCharacters.end(), this),
                             gVisibleCharacters.end());
    if (mID < 0)
        return;
    auto active = std::find(gActiveCharacterIDs.begin(), gActiveCharacterIDs.end(), mID);
    if (active != gActiveCharacterIDs.end())
    {
        gActiveCharacterIDs.erase(active);
        gFreeCharacterIDs.push_front(mID);
    }
}

bool Character::DispatchCommand(Command&)
{
    // A character has no character functions and handles no order: the order
    // is declined.
    return false;
}

void Character::Update()
{
}

void Character::Render(bool known)
{
    if (known)
        return;
    mLastDrawnStep = gGameTime.GetStep();
    gVisibleCharacters.push_back(this);
}

void Character::GetBounds(VX::Vec3f& boxMin, VX::Vec3f& boxMax, VX::Vec3f& sphereCentre, float& radius) const
{
    boxMin = kBoxMin;
    boxMax = kBoxMax;
    sphereCentre = kSphereCentre;
    radius = kSphereRadius;
}

void Character::SetPos(float x, float y)
{
    mPos = VX::Vec2f(x, y);
}
