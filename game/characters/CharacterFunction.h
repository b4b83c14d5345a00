#pragma once


class Business;
class Character;
class Command;
class Item;

// An ability attached to one character (blessing, stealing, healing, disguise
// and the others). The character offers it every order and right-click query
// before answering itself, runs it every step and lets it end the step; this
// base answers as if the ability were not there.
class CharacterFunction
{

public:
    // The creation function's bare ability: no owner until it is read back.
    CharacterFunction() = default;
    explicit CharacterFunction(Character* owner) : mOwner(owner) {}
    virtual ~CharacterFunction() = default;
    CharacterFunction(const CharacterFunction&) = delete;
    CharacterFunction& operator=(const CharacterFunction&) = delete;

    // A new order drops whatever the ability was carrying out.
    virtual void CancelAction() {}
    // True takes the order; the dispatch ends there.
    virtual bool HandleCommand(Command&) { return false; }
    // False while the ability keeps its character busy.
    virtual bool IsAvailable() { return true; }
    virtual bool QueryBusinessCommand(int, Business*, int, int*) { return false; }
    virtual bool QueryCharacterCommand(Character*, int, int*) { return false; }
    virtual bool QueryItemCommand(Item*, int, int*) { return false; }
    virtual bool CanTargetCharacter(Character*, int, bool) { return false; }
    // Before the character's own think.
    virtual void Update() {}
    // True ends the character's step: the later abilities and the character's
    // own end of step are skipped, as when the ability took it out of play.
    virtual bool PostUpdate() { return false; }
    // Stolen goods or money the ability holds for its character.
    virtual int GetLoot() { return 0; }

    Character* GetOwner() const { return mOwner; }

protected:
    Character* mOwner = nullptr;
};
