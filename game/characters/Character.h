#pragma once

#include <string>
#include <vector>

#include "engine/render/Vec2f.h"
#include "engine/render/Vec3f.h"
#include "game/core/TypeNames.h"

class Command;

// The base of every unit in the city. This holds what the world's tables, its
// step and its order dispatch use; a character has no movement, combat,
// animation or attached character functions.
class Character
{
public:
    explicit Character(ECharacterType type);
    // Takes the id out of the active ids and puts it at the front of the free ids;
    // the pick result and the list of drawn characters forget the character.
    virtual ~Character();

    // Offers an order to the attached character functions, then handles it;
    // false when nothing took it.
    virtual bool DispatchCommand(Command& command);
    // The per-step turn; a character may leave play during it.
    virtual void Update();

    // What GetCharacterClass answers; code throughout the game tells a family
    // unit from it.
    enum ECharacterClass
    {
        CLASS_CIVILIAN = 0,
        CLASS_POLICEMAN = 1,
        CLASS_MAFIOSO = 2,
        CLASS_OTHER = 3,
    };
    virtual int GetCharacterClass() const { return CLASS_OTHER; }

    // Draws the character for this frame: as one the local family sees (false),
    // which records the step and puts it on the list of drawn characters, or
    // as one it only remembers (true). The body is drawn by the character's
    // visual once the character core has one; until then nothing is queued.
    virtual void Render(bool known);
    // What the drawing shows of the character. Until the visual component
    // smooths them, the drawn position is the logical one on the ground and the
    // facing is the character's own.
    virtual VX::Vec3f GetRenderPos() const { return VX::Vec3f(mPos.x, 0.0f, mPos.y); }
    virtual float GetRenderAngle() const { return mAngle; }
    // The bounds of the character's body in its own frame (box, then sphere);
    // until animation sets are loaded, every character is a standing figure.
    virtual void GetBounds(VX::Vec3f& boxMin, VX::Vec3f& boxMax, VX::Vec3f& sphereCentre, float& radius) const;
    // How far the character sees, in world units; the eye view draws that far.
    // Until the character properties are read every character sees this far.
    virtual int GetVisualRange() const { return 100; }
    // The step at which the character was last drawn as a seen one.
    int GetLastDrawnStep() const { return mLastDrawnStep; }
    void SetLastDrawnStep(int step) { mLastDrawnStep = step; }

    int GetID() const { return mID; }
    void SetID(int id) { mID = id; }
    ECharacterType GetType() const { return Type; }
    int GetHitPoints() const { return mHitPoints; }
    void SetHitPoints(int hitPoints) { mHitPoints = hitPoints; }
    int GetLastCommandingFamily() const { return mLastCommandingFamily; }
    void SetLastCommandingFamily(int family) { mLastCommandingFamily = family; }
    const VX::Vec2f& GetPos() const { return mPos; }
    void SetPos(float x, float y);
    // Heading in radians about the vertical axis.
    float GetAngle() const { return mAngle; }
    void SetAngle(float angle) { mAngle = angle; }
    const std::string& GetName() const { return mName; }
    void SetName(const char* name) { mName = name != nullptr ? name : ""; }
    // Index into the weapons of the character's type; 0 is bare hands.
    int GetCurrentWeapon() const { return mCurrentWeapon; }
    void SetCurrentWeapon(int weapon) { mCurrentWeapon = weapon; }
    // The type whose looks and properties the character takes; -1 while it
    // has not chosen any.
    ECharacterType GetVisualType() const { return mVisualType; }
    void SetVisualType(ECharacterType type) { mVisualType = type; }
    // Set for the units of a human player's family.
    bool IsHumanFamily() const { return mHumanFamily; }
    void SetHumanFamily(bool human) { mHumanFamily = human; }

protected:
    ECharacterType Type;
    int mID;
    int mHitPoints;
    int mLastCommandingFamily;
    VX::Vec2f mPos;
    float mAngle;
    std::string mName;
    int mCurrentWeapon;
    bool mHumanFamily;
    ECharacterType mVisualType;
    int mLastDrawnStep;
};

// The characters drawn as seen ones in the last frame, in drawing order; the
// follow camera and the eye view take the first. Only the drawing writes and
// reads it.
extern std::vector<Character*> gVisibleCharacters;
