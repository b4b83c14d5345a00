#include "game/objects/Item.h"

#include "engine/render/SceneObject.h"
#include "game/map/helpers/TilePicker.h"

Item::~Item()
{
    TilePicker::ForgetItem(this);
    delete mSceneObject;
}
