#pragma once


// A short-lived object of the world: projectiles, bombs, debris, explosions,
// particle systems, notifications and markers. The world keeps each in a slot
// of one of its two lists: the lockstep list, stepped alike on every machine,
// whose objects may change the game and draw only the synchronised
// generators; or the visual list, whose objects only show and draw the local
// generator.
class Dynamic
{

public:
    Dynamic() = default;
    virtual ~Dynamic() = default;

    // True once the world may delete the object; asked after every Update.
    virtual bool IsFinished() const { return false; }
    // One world step.
    virtual void Update() {}
    // Queues the object for drawing in this frame.
    virtual void Render() {}

    // The slot of the list that holds the object; -1 until a list takes it.
    int mIndex = -1;
};
