/*
 * Keeps a child close to its mother or the capo until it can be swapped for an adult unit. Each
 * step Think steers an idle child, then PostUpdate tests age and place and may make the swap.
 * GrowUp relies on MayGrowUp having checked the family and the world, since it uses both without
 * looking again. Growing up and dying both take the child out of the family's list of children
 * before it leaves play.
 */
#include "game/units/family/FamilyChild.h"

#include <string>

#include "game/sim/Archive.h"
#include "game/sim/DeterministicRandom.h"
#include "game/sim/GameTime.h"
#include "game/core/LocaleTable.h"
#include "game/sim/World.h"
#include "game/families/Building.h"
#include "game/families/Business.h"
#include "game/families/Family.h"
#include "game/map/logic/MapElement.h"
#include "game/units/family/FamilyNews.h"
#include "game/units/family/Spouse.h"

namespace
{
const int kSearchPavementAndRoad = 3;
const int kChildSpeech = 15;
// Compared with squared distances, so the child runs when its target is more than 5 units away.
const float kRunToTargetSquared = 25.0f;
const float kNearCapoSquared = 10.0f;
// Where a grown-up child walks to in the building it grew up in.
const VX::Vec2f kAdultPoint(5.0f, 15.0f);

bool IsLiving(const Character* character)
{
    return character != nullptr && character->GetHitPoints() > 0;
}
} // namespace

// The childhood is counted from construction, because the birth time is read from the game clock
// here.
FamilyChild::FamilyChild(ECharacterType type) : BloodFamily(type), miBirthTime(gGameTime.GetTime())
{
    Type = type;
    InitType();
}

FamilyChild::~FamilyChild() = default;

void FamilyChild::Think()
{
    Character* capo = mpFamily != nullptr ? mpFamily->GetCapo() : nullptr;
    if (State == ECharacterState::IDLING && mpFamily != nullptr)
    {
        Spouse* mother = Spouse::Of(mpFamily);
        Character* target = nullptr;
        // A mother with a mate state of 0 or more is passed over, and the living capo is followed
        // instead.
        if (IsLiving(mother) && mother->GetMateState() < 0)
            target = mother;
        else if (IsLiving(capo))
            target = capo;
        if (target != nullptr)
        {
            const VX::Vec2f t = target->GetPos();
            // Drawn in two statements to fix their order: C++ leaves the order of evaluating
            // arguments open, and a shared random sequence must be used the same way every time.
            const float r1 = gRandomCharacters.NextFloat();
            const float r2 = gRandomCharacters.NextFloat();
            // The offset 2r - 1 lies between -1 and 1 on each axis: draws of 0.75 and 0.25 give
            // +0.5 and -0.5, so the child stops beside its target and not on top of it.
            MoveTo(t.x + 2.0f * r2 - 1.0f, t.y + 2.0f * r1 - 1.0f, mPos.DistSquared(t) > kRunToTargetSquared, false,
                   kSearchPavementAndRoad, 1.0f, false);
        }
    }
    if (capo != nullptr && capo->GetPos().DistSquared(mPos) < kNearCapoSquared)
        PlaySpeech(kChildSpeech, -1);
    Character::Think();
}

bool FamilyChild::MayGrowUp() const
{
    if (mpFamily == nullptr || g_pWorld == nullptr)
        return false;
    // The world's setting holds back the children of families not run by the AI; AI families
    // ignore it.
    if (!mpFamily->IsAIControlled() && !g_pWorld->GetChildrenGrowUp())
        return false;
    // The age must exceed the childhood: born at 5000, the child still waits at 105000 and may
    // grow up from 105001.
    if (gGameTime.GetTime() - miBirthTime <= kChildhood)
        return false;
    const Building* building = mCurrentElement != nullptr ? mCurrentElement->mBuilding : nullptr;
    const Business* business = building != nullptr ? building->GetBusiness() : nullptr;
    const bool atHome = business != nullptr && business->GetBusinessKind() == EBusinessKind::SAFEHOUSE &&
                        building->GetOwner() == mpFamily;
    // With no capo left the child may grow up wherever it stands.
    return atHome || mpFamily->GetCapo() == nullptr;
}

void FamilyChild::PostUpdate()
{
    // The base update comes first because GrowUp takes this child out of play, so nothing may
    // follow it.
    Mafioso::PostUpdate();
    if (MayGrowUp())
        GrowUp();
}

void FamilyChild::GrowUp()
{
    // The adult is obtained before the child is touched, so a failure here leaves the family as it
    // was.
    Character* adult = g_pWorld->ActivateCharacter(GetAdultType(), nullptr, false, static_cast<ECharacterType>(-1), -1);
    Mafioso* unit = adult != nullptr && adult->GetCharacterClass() == CLASS_MAFIOSO ? static_cast<Mafioso*>(adult)
                                                                                   : nullptr;
    // Without its adult the child stays a child and tries again next step.
    if (unit == nullptr)
    {
        // A character of the wrong class is handed back, or each further try would leave another
        // one in the world.
        if (adult != nullptr)
            g_pWorld->DeActivateCharacter(adult->GetID(), false);
        return;
    }
    Family* family = mpFamily;
    // The adult joins the family of whoever controls the mother, if there is such a unit with a
    // family; otherwise it stays in the child's own.
    const Spouse* mother = Spouse::Of(mpFamily);
    const Mafioso* controller = mother != nullptr ? mother->GetControllingCharacter() : nullptr;
    if (controller != nullptr && controller->GetFamily() != nullptr)
        family = controller->GetFamily();
    unit->SetFamily(family);
    family->AddSoldier(unit);
    unit->SetPos(mPos.x, mPos.y);
    const Building* building = mCurrentElement != nullptr ? mCurrentElement->mBuilding : nullptr;
    if (building != nullptr && building->GetOwner() != nullptr)
    {
        const VX::Vec2f to = building->LocalToWorld(kAdultPoint);
        unit->MoveTo(to.x, to.y, true, false, kSearchPavementAndRoad, 1.0f, false);
    }
    unit->AddCombatXP(miCombatXP);
    // The child is listed with its own family, which can differ from the one the adult has just
    // joined.
    mpFamily->mChildren.remove(this);
    // The child leaves play now: nothing of it may be read after this.
    g_pWorld->DeActivateCharacter(mID, false);
}

void FamilyChild::OnDeath()
{
    if (mpFamily != nullptr)
    {
        mpFamily->mChildren.remove(this);
        const Character* capo = mpFamily->GetCapo();
        const std::string text =
            capo != nullptr
                ? LocaleTable::Format(FamilyNews::Text("A child from %s's family was killed!"), capo->GetName())
                : FamilyNews::Text("A child from an opposing family was killed!");
        FamilyNews::TellOtherPlayers(mFamilyIndex, text);
    }
    Mafioso::OnDeath();
}

