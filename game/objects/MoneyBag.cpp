/*
 * Keeps a sum of money lying in the world as an item that expires on game time and pays out when a
 * mafioso picks it up. Every bag shows one class-wide model, which the constructors copy into the
 * bag, so LoadModel has to run before bags are made. Draw does nothing for a bag whose model is
 * null.
 */
#include "game/core/LocalSeat.h"
#include "game/objects/MoneyBag.h"

#include "engine/render/Matrix.h"
#include "engine/render/SceneRenderer.h"
#include "game/characters/Character.h"
#include "game/sim/Archive.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/sim/StepEvents.h"
#include "game/core/SoundCuePlayer.h"
#include "game/core/FamilyAccess.h"
#include "game/sim/World.h"
#include "game/map/tiles/TileEngine.h"

VX::RenderObject* MoneyBag::sModel = nullptr;

namespace
{
const char* const kModelFile = "data/models/general/items/briefcase/briefcase.vxo";
const char* const kFoundSound = "data/sound/fx/logo_slam2.wav";
const char* const kFoundMoney = "You found $ %d!";
const int kOnScreenCategory = 3;
// The bag lies on its side, a little above the ground.
const float kLift = 0.075f;
const float kHalfPi = 1.57079633f;
} // namespace

MoneyBag::MoneyBag() : Item(MONEYBAG), mAmount(0), mCreationTime(gGameTime.GetTime())
{
    mPosition = VX::Vec3f(0.0f, 0.0f, 0.0f);
    mRenderObject = sModel;
}

MoneyBag::MoneyBag(int amount, const VX::Vec2f& groundPosition)
    : Item(MONEYBAG), mAmount(amount), mCreationTime(gGameTime.GetTime())
{
    SetPosition(groundPosition);
    mRenderObject = sModel;
}

MoneyBag::~MoneyBag()
{
    // The model is every bag's.
    mRenderObject = nullptr;
}

void MoneyBag::Update()
{
    // The comparison is strict: a bag made at 5000 still lies there at 35000 and goes on the first
    // update after that. RemoveItem comes last because the bag no longer exists afterwards.
    if (mCreationTime + kLifetime < gGameTime.GetTime() && g_pWorld != nullptr)
        g_pWorld->RemoveItem(this);
}

void MoneyBag::Draw()
{
    int queue = 0;
    if (mRenderObject == nullptr || gSceneRenderer == nullptr || !IsSeenHere(queue))
        return;
    VX::Matrix world;
    world.Translate(mPosition.x, mPosition.y + kLift, mPosition.z);
    world.RotateZ(-kHalfPi);
    gSceneRenderer->AddObject(this, &world, queue, false, false);
}

void MoneyBag::OnPickUp(Character* character)
{
    if (character == nullptr || character->GetCharacterClass() != Character::CLASS_MAFIOSO)
        return;
    Family* family = character->GetFamily();
    if (family == nullptr)
        return;
    // The payment comes before the seat test, so the family is credited whoever plays here; only
    // the message and the sound depend on the local seat holding that family.
    FamilyAccess::Get().AddMoney(family, mAmount, true, true);
    if (!LocalSeat::IsTaken() || LocalSeat::GetFamilyIndex() != FamilyAccess::Get().GetIndex(family))
        return;
    HandMessageToInterfaceNow(LocaleTable::Format(LocaleTable::Get().GetText(kFoundMoney, kOnScreenCategory), mAmount));
    PostSoundSample(kFoundSound);
}

bool MoneyBag::LoadModel()
{
    return LoadSharedModel(kModelFile, sModel);
}

void MoneyBag::FreeModel()
{
    FreeSharedModel(sModel);
}
