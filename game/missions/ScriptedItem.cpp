/*
 * Builds the item's picture and script arguments once, draws it while it can be seen and starts
 * its script when a character takes it. The constructor turns the model's two layers into separate
 * render objects and splits the parameter text; Draw submits the layers, and OnPickUp puts the
 * taker's id before the split pieces and calls gScriptManager.
 */
#include "game/missions/ScriptedItem.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/render/BlendStateObject.h"
#include "engine/render/Matrix.h"
#include "engine/render/RenderObject.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/VXO.h"
#include "game/characters/Character.h"
#include "game/map/tiles/TileEngine.h"
#include "game/missions/ScriptManager.h"

namespace
{
const int kQueueTransparentUnlit = 3;
// Scripts tell a character's id from the other kinds of id by this bit.
const int kCharacterIdTag = 1 << 30;
} // namespace

// Null strings are allowed: a null script name or parameter text becomes an empty one, and when no
// model is named or loaded the layers are skipped while the script is still set up.
ScriptedItem::ScriptedItem(const VX::Vec2f& groundPosition, const char* modelFile, const char* scriptName,
                           const char* parameters)
    : Item(SCRIPTED), mScriptName(scriptName != nullptr ? scriptName : ""), mTransparentPart(nullptr)
{
    SetPosition(groundPosition);
    std::unique_ptr<VX::VXO> model(modelFile != nullptr ? VX::VXO::Load(modelFile, nullptr) : nullptr);
    if (model)
    {
        mRenderObject = model->MakeRenderObject("solid", nullptr);
        if (mRenderObject != nullptr)
            mRenderObject->Upload(false, false);
        VX::RenderObject* transparent = model->MakeRenderObject("transparent", nullptr);
        if (transparent != nullptr)
        {
            transparent->Upload(false, false);
            mTransparentPart = new BlendStateObject(transparent);
        }
    }
    mScriptArguments = SplitParameters(parameters != nullptr ? parameters : "");
}

ScriptedItem::~ScriptedItem()
{
    // The solid part goes with the scene object.
    delete mTransparentPart;
}

std::vector<std::string> ScriptedItem::SplitParameters(const std::string& parameters)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start < parameters.size())
    {
        size_t space = parameters.find(' ', start);
        if (space == std::string::npos)
            space = parameters.size();
        // For "a  b " this pushes "a", "" and "b"; start is then 5, the text's size, and the loop
        // ends.
        pieces.push_back(parameters.substr(start, space - start));
        start = space + 1;
    }
    return pieces;
}

void ScriptedItem::Draw()
{
    int queue = 0;
    if (gSceneRenderer == nullptr || !IsSeenHere(queue))
        return;
    // One matrix serves both layers, so the transparent one lies exactly over the solid one.
    VX::Matrix world;
    world.Translate(mPosition.x, mPosition.y, mPosition.z);
    if (mRenderObject != nullptr)
        gSceneRenderer->AddObject(this, &world, queue, false, false);
    if (mTransparentPart != nullptr)
        gSceneRenderer->AddObject(mTransparentPart, &world, kQueueTransparentUnlit, false, false);
}

void ScriptedItem::OnPickUp(Character* character)
{
    if (character == nullptr)
        return;
    // Id 5 becomes the text 1073741829, which is 5 with the tag bit set, and the item's own
    // parameters follow it.
    mScriptArguments.insert(mScriptArguments.begin(), std::to_string(character->GetID() | kCharacterIdTag));
    const std::vector<std::string> arguments = mScriptArguments;
    gScriptManager.StartLocalScript(mScriptName, arguments);
}
