#pragma once

#include "engine/render/Vec2f.h"
#include "game/core/TypeNames.h"

class Building;
class Business;
class Character;
class Family;

// What buildings and businesses ask of the unit classes (prospects, hoodlums,
// workers, soldiers, civilians). Each call hands the request to the unit's own
// class where it has one (a civilian walks out of the door, a hoodlum leaves
// its store); a character of any other class gets the least that keeps the
// business's own rules true: asked to leave, it walks to the point named. The
// tie of a character that is no prospect to a business is kept here by id.
class BusinessUnitSeams
{
public:
    // A civilian standing in a business walks out of its door.
    static void WalkToBusinessDoor(Character* civilian);
    // A seated civilian or prospect stands up where it is.
    static void StopVisit(Character* visitor);
    // The hoodlum takes and drops the business's revenue, gives up its hold
    // and walks out of the door.
    static void HoodlumLeaveBusiness(Character* hoodlum, Business* business);
    // A worker leaves its spot for building-local (5, 1).
    static void LeaveWork(Character* worker, Building* building);
    static void StopFortifying(Character* soldier, Business* business);
    // A prospect's favour request ends.
    static void CancelFavor(Character* prospect);
    // A prospect tied to a business is not free for any family; the prospect
    // keeps the tie, other characters are kept here by id.
    static bool IsBound(int id);
    static void SetBound(int id, bool bound);
    static void ClearBindings();
    // The prospect joins the family (paying the type's recruit cost with pay):
    // a recruit of its visual type comes out of the business in its place.
    // Null when the family cannot pay or no character comes.
    static Character* JoinFamily(Character* prospect, Family* family, bool pay, Business* business, bool back);
    // The prospect stands in a business of the family that recruits its visual
    // type on the side where it stands.
    static bool IsRecruitableFor(Character* prospect, Family* family);
    // The revenue factor of the family's capo: named bosses by level.
    static float GetRevenueFactor(const Family* family);
    // Walks the character to a world point.
    static void WalkTo(Character* character, const VX::Vec2f& point, int mode, bool run);
    // A store manager or collector leaves the business.
    static void LeaveHook(Character* character);
    // Whether the character is a Soldier-kind mafioso and a named boss.
    static bool IsSoldier(const Character* character);
    static bool IsNamedBoss(const Character* character);
    static Family* GetFamily(const Character* character);
    static void SetFamily(Character* character, Family* family);
};
