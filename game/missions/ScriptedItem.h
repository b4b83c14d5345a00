#pragma once

#include <string>
#include <vector>

#include "game/objects/Item.h"

class BlendStateObject;

// An object a mission hides in the city: a model of its own and a script that
// starts on this machine when a family unit takes it. Saved as a plain item.
class ScriptedItem : public Item
{
public:
    // The model file is loaded exactly as named; its "solid" layer is the
    // item's model and its "transparent" layer, when it has one, is drawn
    // over it. The parameters are split at every space.
    ScriptedItem(const VX::Vec2f& groundPosition, const char* modelFile, const char* scriptName,
                 const char* parameters);
    ~ScriptedItem() override;

    void Draw() override;
    // The taker's tagged id in front of the arguments, then the script starts
    // in the local engine.
    void OnPickUp(Character* character) override;

    // Pieces between single spaces, left to right: two spaces in a row give an
    // empty piece, an empty text none, a trailing space no last empty piece.
    static std::vector<std::string> SplitParameters(const std::string& parameters);

    const std::string& GetScriptName() const { return mScriptName; }
    const std::vector<std::string>& GetScriptArguments() const { return mScriptArguments; }
    BlendStateObject* GetTransparentPart() const { return mTransparentPart; }

private:
    std::string mScriptName;
    std::vector<std::string> mScriptArguments;
    // Owned; null for a model without a transparent layer.
    BlendStateObject* mTransparentPart;
};
