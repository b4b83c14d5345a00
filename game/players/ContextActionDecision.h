#pragma once

#include <string>
#include <vector>

#include "engine/render/Vec2f.h"
#include "game/players/WorldInputTarget.h"

class Character;
class Mafioso;
class TilePickResult;
class Vehicle;

// What a right click on the thing under the mouse makes the selection do.
// The hover decides it from the pick and the selection (the cursor, the help
// line and the highlight show that decision); the click then gives every
// selected soldier the order that matches it, at the click's ground point.
// Both halves live here, in the game, so that the interface only shows and
// forwards what was decided.
class ContextActionDecision
{
public:
    // Order opcodes of the right click and the business query kinds of the
    // three entrance picks.
    static const int OPCODE_CHARACTER = 1;
    static const int OPCODE_VEHICLE = 3;
    static const int OPCODE_ITEM = 4;
    static const int OPCODE_ENTRANCE_THIRD = 6;
    static const int OPCODE_DOOR = 7;
    static const int OPCODE_ENTRANCE_SECOND = 18;
    static const int QUERY_DOOR = 1;
    static const int QUERY_SECOND = 5;
    static const int QUERY_THIRD = 6;

    // What the hover sees besides the mouse's pick.
    struct Selection
    {
        const std::vector<Character*>* mCharacters = nullptr;
        Vehicle* mVehicle = nullptr;
        // Ctrl forces an attack and silences every other answer.
        bool mCtrl = false;
        // A rubber band being drawn offers nothing.
        bool mDragging = false;
        bool mContractPending = false;
        // The family this machine plays, -1 for none.
        int mLocalFamily = -1;
    };

    // The hover's decision: the target (the action and the ids the click
    // reads) and what the view lights up for it.
    struct Hover
    {
        WorldInputTarget mTarget;
        // The character under the mouse, whose highlight of the last frame
        // goes; mHighlighted is set when it is the target.
        Character* mHovered = nullptr;
        bool mHighlighted = false;
        // The building whose entrance is the target and which entrance: 0 the
        // door, 1 the third, 2 the second; -1 for none.
        int mLitBuilding = -1;
        int mLitEntrance = -1;
    };

    // What one soldier is told by a click.
    struct Order
    {
        enum EKind
        {
            // The click gives this soldier nothing.
            NONE,
            // The target order: opcode and target id.
            TARGET,
            // The entrance order of SendOrderEx: opcode and building id.
            ENTRANCE,
            // A blast on the ground: a move to the ground point itself.
            GROUND,
            // A walk to the soldier's place in the scattered group.
            WALK,
        };
        EKind mKind = NONE;
        int mOpcode = 0;
        int mTargetId = -1;
    };

    // What the player reads when a click cannot do what the help line
    // offered, as the key of the message (empty when the click does it): an
    // attack by soldiers none of whom has bullets for his weapon, a talk from
    // too far away.
    static std::string ClickRefusal(const std::vector<Character*>& selected, int action);

    // The pick may be null (nothing under the mouse).
    static Hover Decide(const TilePickResult* pick, const Selection& selection);

    // The order for one soldier of the selection, from the hover's target, the
    // pick under the click and its ground point.
    static Order OrderFor(Mafioso& soldier, const WorldInputTarget& target, const TilePickResult* pick,
                          const VX::Vec2f& ground, bool ctrl);
};
