/*
 * Sets up a participant without name or family, its four senders starting with its family index.
 */
#include "game/core/Player.h"

#include <cstring>

Player::Player(int familyIndex)
    : mName(nullptr), mFamily(nullptr), mFamilyIndex(familyIndex), mCharacterSender(familyIndex),
      mFamilySender(familyIndex), mBuildingSender(familyIndex), mVehicleSender(familyIndex)
{
}

Player::~Player() = default;

void Player::SetName(const char* name)
{
    mName = name;
}

// Each sender is told the index separately, so all four must change together with mFamilyIndex.
void Player::SetFamilyIndex(int familyIndex)
{
    mFamilyIndex = familyIndex;
    mCharacterSender.SetFamily(familyIndex);
    mFamilySender.SetFamily(familyIndex);
    mBuildingSender.SetFamily(familyIndex);
    mVehicleSender.SetFamily(familyIndex);
}

void Player::Update()
{
}
