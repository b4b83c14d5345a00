#pragma once

// The shared models, textures, frame lists and sounds of all kinds of dynamic
// objects, loaded once at start-up and freed at shut-down. Loading stops at
// the first kind that fails (later kinds then stay without resources); kinds
// the game does not have yet load nothing and succeed.
bool LoadDynamicResources();
void FreeDynamicResources();
