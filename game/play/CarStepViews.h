#pragma once

// What each car the step moved leaves for this machine's ears and eyes: the
// flashes of its shots, the scrape of its light knocks, its flames' next
// frames, and its engine starting, rising with its speed and stopping. Run
// once after every step that ran, walking the cars by their slots, so a car
// the step deleted is never touched; a step computed without its
// presentation starts, moves and stops no sound and turns no flame.
void ShowCarSteps();
