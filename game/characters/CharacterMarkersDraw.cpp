// What the marks over a character ask of its family and its unit kind: the
// family's colour, the rings, signs and stars drawn over it.
#include "game/characters/CharacterMarkers.h"

#include <cmath>

#include "engine/core/VXMath.h"
#include "engine/render/Matrix.h"
#include "engine/render/SceneRenderer.h"
#include "game/characters/Character.h"
#include "game/characters/CharacterAnimState.h"
#include "game/characters/CharacterMarkerModels.h"
#include "game/characters/LevelUpStar.h"
#include "game/characters/RageEffect.h"
#include "game/characters/ShadowBlobObject.h"
#include "game/sim/DeterministicRandom.h"
#include "game/core/GameStatistics.h"
#include "game/sim/GameTime.h"
#include "game/core/RenderOptions.h"
#include "game/sim/World.h"
#include "game/core/FamilyAccess.h"
#include "game/map/logic/BuildingAccess.h"
#include "game/map/logic/MapElement.h"
#include "game/map/tiles/TileEngine.h"
#include "game/objects/BlessCurseParticleSystem.h"

namespace
{
const float kPi = 3.14159265358979f;
const int kQueueOpaqueUnlit = 0;
const int kQueueTranslucentUnlit = 3;
const int kQueueTranslucentLit = 4;

// The unit that joined a family through its last favour keeps the slot.
bool IsFavourProspectOf(const Character& c, const Family* family)
{
    // Without the id test, a character whose id is negative would match a slot holding the same
    // negative number.
    return family != nullptr && c.GetID() >= 0 && FamilyAccess::Get().GetFavorProspectId(family) == c.GetID();
}
bool IsNPCBossControlled(const Character& mafioso)
{
    return mafioso.IsNPCBossControlled();
}
// A mafioso without a family belongs to the task force whose index his
// allies share.
int UnaffiliatedGroup(const Character& mafioso)
{
    return mafioso.GetTaskForceIndex();
}
int BribeFamily(const Character& c)
{
    const Family* family = c.GetBribeFamily();
    // -1 stands for no briber; Draw compares the result only with the index of an existing local
    // family.
    return family != nullptr ? FamilyAccess::Get().GetIndex(family) : -1;
}
// Waiting in a seat of a business the local family owns or extorts.
bool ProspectForHireHere(const Character& c, const Family* local)
{
    const MapElement* element = c.GetCurrentElement();
    // A null local has to be refused here, or a building whose owner also came back null would
    // count as a match.
    if (local == nullptr || c.GetRecruitBuildingID() < 0 || element == nullptr || element->mBuilding == nullptr)
        return false;
    const BuildingAccess& buildings = BuildingAccess::Get();
    return buildings.GetOwner(element->mBuilding) == local || buildings.GetExtortioner(element->mBuilding) == local;
}
bool ProspectAsksFavour(const Character& c)
{
    return c.IsAskingForFavour();
}

Family* FamilyOf(int index)
{
    return FamilyAccess::Get().GetFamily(index);
}

Family* LocalFamily()
{
    // Null while there is no world, so Draw has to rule out a null family before it takes a match
    // with the local one as real.
    return g_pWorld ? FamilyOf(g_pWorld->GetLocalPlayerNumber()) : nullptr;
}

void Queue(SceneRenderer* scene, SceneObject* object, const VX::Matrix& world, int queue)
{
    // A missing scene or model drops the marker silently, which lets callers pass model pointers
    // on unchecked.
    if (scene && object)
        scene->AddObject(object, &world, queue, false, false);
}

// A floating sign at height h over the character, turned by angle.
void QueueSign(SceneRenderer* scene, SceneObject* object, const VX::Matrix& base, float h, float angle)
{
    if (!object)
        return;
    // The sign works on a copy, so base stays a plain translation for the markers queued after it.
    VX::Matrix m = base;
    m.Translate(0.0f, h, 0.0f);
    m.RotateY(angle);
    Queue(scene, object, m, kQueueOpaqueUnlit);
}
} // namespace

int CharacterMarkers::FamilyColourIndex(const Family* family)
{
    if (!family)
        return -1;
    // The first equal colour wins if two entries match. The bound of 8 keeps results within 0 to
    // 7, clear of the ring colours 8 and 9 that Draw gives to mafiosi without a family.
    for (int k = 0; k < World::kNumStartPositions && k < 8; ++k)
        if (gFamilyColours[k] == FamilyAccess::Get().GetColor(family))
            return k;
    return -1;
}

// Builds one matrix from the position and queues each marker with it or with a changed copy.
// Drawing also writes to the visual: it uses up the highlight request, ends a finished hit shake
// and creates or drops the sparkle system. With full false the halo, sparkle, family rings and
// highlights are left out, while signs, stun stars and the blob shadow can still appear.
void CharacterMarkers::Draw(Character& c, SceneRenderer* scene, bool full, bool inside, const VX::Vec3f& pos,
                            float angle)
{
    CharacterVisual& visual = c.mVisual;
    VX::Matrix base;
    base.Translate(pos.x, pos.y, pos.z);
    const int now = gGameTime.GetRenderTime();
    // Two clocks in radians for the turning markers: t completes a turn in about 1885 units of
    // render time, u in about 2094.
    const float t = float(now) * 0.0033333f;
    const float u = float(now) * 0.003f;
    // Top of the animated bounds, or 2 without an animation state. Sparkle and stars sit at this
    // height; the signs use fixed heights instead.
    const float h = visual.mAnimState ? visual.mAnimState->mBoundsMax.y : 2.0f;
    Family* local = LocalFamily();
    int n = 0;

    // The rage halo.
    if (full && c.mAmmoModifier > 1.0f)
        Queue(scene, CharacterMarkerModels::sRage, base, kQueueTranslucentUnlit);

    // The sparkle of a blessed or cursed character.
    if (full)
    {
        // Exactly 1 means neither blessed nor cursed, so whatever ends the effect must restore
        // exactly 1 or the sparkle goes on.
        if (c.mArmorModifier != 1.0f)
        {
            // A reference to the visual's pointer, so that a system created here is found again
            // next frame instead of a new one being made each time.
            BlessCurseParticleSystem*& system = visual.mBlessCurse;
            if (!system && g_pWorld)
            {
                system = new BlessCurseParticleSystem();
                g_pWorld->AddVisualDynamic(system);
            }
            if (system)
            {
                const int frame = gTileEngine ? gTileEngine->GetFrameTime() : 0;
                // The number of new particles follows the frame time, rounded down: 50 gives 4,
                // and anything below 13 gives none.
                const int k = int(float(frame) * 0.08f);
                const int texture = c.mArmorModifier > 1.0f ? 1 : 0;
                for (int i = 0; i < k; ++i)
                {
                    // The angle runs from 0 to just under 32 radians, about five turns, so it
                    // covers the whole circle. The three draws are separate statements, which
                    // fixes the order in which the generator is used.
                    const float a = float(gRandomLocal.NextInt() % 8000u) * 0.004f;
                    const float r1 = gRandomLocal.NextFloat();
                    const float r2 = gRandomLocal.NextFloat();
                    // A point on a circle of radius 0.3 at head height, shifted by up to 0.075
                    // along x and z. It is relative to the character, since pos comes in only
                    // through the system's matrix.
                    const VX::Vec3f at(0.3f * VX::Cos(a) + 0.15f * (r2 - 0.5f), h,
                                       0.3f * VX::Sin(a) + 0.15f * (r1 - 0.5f));
                    system->AddParticle(at, VX::Vec3f(), 0.08f, system->mParticleLifetime, 0.0f,
                                        system->mParticleColor, texture, 0.0f, 0.0f, 1.0f, 1.0f);
                }
                // Set again on each full draw so that the sparkle moves along with the character.
                system->mWorldMatrix = base;
            }
        }
        else
            EndBlessCurse(c);
    }

    // The floating signs.
    if (c.mContractMode == 1 && CharacterMarkerModels::sContract)
    {
        QueueSign(scene, CharacterMarkerModels::sContract, base, SignHeight(2.5f, n, t), -t);
        n = 1;
    }
    // Shown only when the local family is the one named in the contract. The two contract modes
    // exclude each other, so n is 0 here and at most 1 when the trophy is placed.
    if (c.mContractMode == 2 && local && c.ContractFamily == local && CharacterMarkerModels::sFavour)
    {
        QueueSign(scene, CharacterMarkerModels::sFavour, base, SignHeight(2.5f, n, t), -t);
        ++n;
    }
    {
        // A mafioso under another character's control shows the trophy for his controller's high
        // score, not for his own.
        const Character* holder = &c;
        if (c.GetCharacterClass() == Character::CLASS_MAFIOSO)
            if (const Character* controller = c.GetControllingCharacter())
                holder = controller;
        if (CharacterMarkerModels::sTrophy && gGameStatistics.IsHighscoreHolder(holder->GetID(), holder->GetType()))
            QueueSign(scene, CharacterMarkerModels::sTrophy, base, SignHeight(3.0f, n, t), -t);
    }

    // Stars round a paralysed character's head, tilted with its shake.
    if (c.miParalyzeUntilTime > now && CharacterMarkerModels::sStunStars)
    {
        VX::Matrix m = base;
        // A hit time of -1 means that no shake is running.
        if (visual.mHitTime >= 0)
        {
            const float a = float(now - visual.mHitTime) * 0.006f;
            // The tilt starts at 0.07 radians and eases out as the sine rises: 131 units after the
            // hit it is about 0.02, and at about 262 it reaches zero.
            float amplitude = (1.0f - VX::Sin(a)) * 0.07f;
            // Past a quarter period the sine falls and the tilt would grow again, so the shake is
            // ended here for good.
            if (a > kPi / 2.0f)
            {
                amplitude = 0.0f;
                visual.mHitTime = -1;
            }
            // The tilt is applied before the lift to head height, so the stars swing about the
            // character's base and not merely about their own centre.
            m.RotateX(amplitude * visual.mHitDir.y);
            m.RotateZ(-(amplitude * visual.mHitDir.x));
        }
        m.Translate(0.0f, h, 0.0f);
        m.RotateY(u);
        // The same model is queued twice, half a turn apart. Each copy rocks by up to 0.75 radians
        // at its own rate, so the two do not move in step.
        VX::Matrix first = m;
        first.RotateZ(VX::Sin(float(now) * 0.008f) * 0.75f);
        Queue(scene, CharacterMarkerModels::sStunStars, first, kQueueTranslucentUnlit);
        VX::Matrix second = m;
        second.RotateY(kPi);
        second.RotateZ(VX::Sin(float(now) * 0.006f + kPi) * 0.75f);
        Queue(scene, CharacterMarkerModels::sStunStars, second, kQueueTranslucentUnlit);
    }

    const int ringQueue = inside ? kQueueTranslucentUnlit : kQueueTranslucentLit;
    // A mafioso drawn with full false takes the other branch, where the highlight is again held
    // back by full.
    if (c.GetCharacterClass() == Character::CLASS_MAFIOSO && full)
    {
        // Rings of a family unit.
        const Character& mafioso = c;
        Family* family = FamilyOf(mafioso.GetFamilyIndex());
        const bool prospect = IsFavourProspectOf(c, family);
        // A favour prospect gets the ring only when the family is the local one; for other
        // families' prospects it is left out. A mafioso without a family is no prospect and
        // passes.
        if (!prospect || (family && family == local))
        {
            int set = CharacterMarkerModels::RINGS_PLAIN;
            int colour = -1;
            if (family)
            {
                colour = FamilyColourIndex(family);
                // Tested before the boss, so a worker under an NPC boss still gets the worker
                // ring.
                if (mafioso.IsWorkerUnit())
                    set = CharacterMarkerModels::RINGS_WORKERS;
                else if (IsNPCBossControlled(mafioso))
                    set = CharacterMarkerModels::RINGS_NPC_BOSS;
            }
            else
            {
                const int group = UnaffiliatedGroup(mafioso);
                // Groups 0 and 1 have ring colours of their own, 8 and 9; any other group passes
                // -1, no colour.
                colour = group == 0 ? 8 : group == 1 ? 9 : -1;
            }
            Queue(scene, CharacterMarkerModels::Ring(set, colour, inside), base, ringQueue);
        }
        if (family)
        {
            const Character* controller = mafioso.GetControllingCharacter();
            Family* controllerFamily = controller ? FamilyOf(controller->GetFamilyIndex()) : nullptr;
            // A unit whose controller belongs to the local family gets a second ring in that
            // family's colour, at three quarters of the width so that it lies inside the first.
            if (controllerFamily && controllerFamily == local)
            {
                VX::Matrix m = base;
                m.Scale(0.75f, 1.0f, 0.75f);
                Queue(scene,
                      CharacterMarkerModels::Ring(CharacterMarkerModels::RINGS_PLAIN,
                                                  FamilyColourIndex(controllerFamily), inside),
                      m, ringQueue);
            }
            // The eye over a prospect is shown for the local family alone; it turns with u but
            // does not bob.
            if (family == local && prospect)
                QueueSign(scene, CharacterMarkerModels::sProspectEye, base, 2.5f, u);
        }
        if (visual.IsHighlighted())
        {
            // A highlight lasts for one full draw, so it has to be requested again for each frame
            // that should show it.
            visual.SetHighlighted(false);
            // The enemy ring is the starting value and stays for mafiosi without a family, for
            // other families, and for an NPC boss's soldiers while the boss mode is neither 1 nor
            // 2.
            SceneObject* ring = CharacterMarkerModels::sHighlightEnemy;
            if (family && family == local)
            {
                if (mafioso.IsSoldierKindUnit() && IsNPCBossControlled(mafioso))
                {
                    // The boss's own men are the family's only while he
                    // leads it; otherwise they stand against the player.
                    const int bossMode = FamilyAccess::Get().GetBossMode(local);
                    if (bossMode == 1 || bossMode == 2)
                    {
                        ring = CharacterMarkerModels::sHighlightNeutral;
                        if (gLevelUpStar)
                            gLevelUpStar->AddCharacter(&c);
                    }
                }
                else
                {
                    // Members of the local family who are not soldiers under an NPC boss get the
                    // own ring and are handed to the level-up star.
                    ring = CharacterMarkerModels::sHighlightOwn;
                    if (gLevelUpStar)
                        gLevelUpStar->AddCharacter(&c);
                }
            }
            Queue(scene, ring, base, kQueueTranslucentUnlit);
        }
    }
    else
    {
        // Everyone else.
        if (visual.IsHighlighted() && full)
        {
            // Cleared only on a full draw; a request made while full is false waits for the next
            // one.
            visual.SetHighlighted(false);
            Queue(scene, CharacterMarkerModels::sHighlightNeutral, base, kQueueTranslucentUnlit);
        }
        // Testing local first keeps the -1 of an unbribed civilian from being compared with the
        // index of no family. The eye follows the character's facing instead of spinning.
        if (c.GetCharacterClass() == Character::CLASS_CIVILIAN && local &&
            BribeFamily(c) == FamilyAccess::Get().GetIndex(local))
            QueueSign(scene, CharacterMarkerModels::sBribedEye, base, 2.5f, angle);
        if (c.GetType() == PROSPECT)
        {
            // The hire sign depends on the local family's hold on the building, whereas the speech
            // sign below has no family test here.
            if (ProspectForHireHere(c, local))
                QueueSign(scene, CharacterMarkerModels::sForHire, base, 2.5f, u);
            if (ProspectAsksFavour(c))
                QueueSign(scene, CharacterMarkerModels::sSpeech, base, 2.5f, u);
        }
    }

    // The blob shadow where no stencil shadow falls.
    if (inside || !gRenderOptions.GetCharacterCastShadows())
        Queue(scene, CharacterMarkerModels::sShadow, base, kQueueTranslucentUnlit);
}
