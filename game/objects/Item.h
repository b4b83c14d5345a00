#pragma once

#include "engine/render/SceneObject.h"
#include "engine/render/Vec2f.h"
#include "engine/render/Vec3f.h"

class Archive;
class Character;

// What lies on the ground. The soldiers' pick-up takes kinds 1 to 3; the
// dynamite of a placed time bomb is never offered to it.
enum EItemKind : int
{
    TIMEBOMB = 0,
    MONEYBAG = 1,
    AMMOCRATE = 2,
    SCRIPTED = 3,
};

// A pick-up or placed object of the city, kept in a slot of the world's items.
// Its render object is its model: the kinds that share one model per kind
// clear their reference before the scene object's destructor runs, so the
// shared model outlives every item that shows it.
class Item : public SceneObject
{

public:
    // The creation function's item: lying at the origin, of no particular kind.
    Item();
    explicit Item(int kind);
    // The pick result forgets the item.
    ~Item() override;

    // Once per world step, before the dynamic objects.
    virtual void Update() {}
    // Once per drawn frame.
    virtual void Draw() {}
    // The soldier standing at the item takes it; the soldier removes it from
    // the world right after.
    virtual void OnPickUp(Character*) {}


    // Lays the item on the ground of the map cell under the point; off the map
    // the position stays as it was.
    void SetPosition(const VX::Vec2f& groundPosition);
    // Queues the item at its position when this machine's family sees its cell:
    // unlit on a building's cell, lit elsewhere. An item without a model is
    // not drawn.
    void DrawAtPosition();

    // The shared models of bags, dynamite and crates, in that order; stops at
    // the first that does not load. True when all three loaded.
    static bool LoadResources();
    static void FreeResources();

    // Whether this machine's family sees the cell under the item, and the
    // scene queue for it there (0 on a building's cell, else 2); false off the map.
    bool IsSeenHere(int& queue) const;

protected:
    // A kind's shared model: any model loaded before is deleted, then layer 0
    // of the file is loaded and uploaded. False, leaving the model null, when
    // the file does not load.
    static bool LoadSharedModel(const char* file, VX::RenderObject*& model);
    static void FreeSharedModel(VX::RenderObject*& model);

public:

    // World x, height, z.
    VX::Vec3f mPosition;
    int mKind;
    // The slot of the world's items; -1 while the world does not hold it.
    int mWorldIndex;
};
