#pragma once

// The shared models, textures, frame lists and sounds of all kinds of dynamic
// objects, loaded once at start-up and freed at shut-down. Loading stops at
// the first kind that fails (later kinds then stay without resources); kinds
// that hold nothing of their own succeed.
bool LoadDynamicResources();
void FreeDynamicResources();
