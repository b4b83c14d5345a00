#pragma once

// Set by the local player's hot key that lets the camera turn freely while
// the chase camera follows a car; false at start (defined with the player).
extern bool gVehicleCameraFreeRotation;

// Per rendered frame: while the local player has a car selected, the
// strategy camera follows it smoothly, looking ahead in proportion to its
// speed and turning behind it unless the player turns it; without one it
// gives the player the camera's controls back. True while it steers the camera.
bool UpdateChaseCamera();
// Forgets the smoothing, so the next car is picked up where it is.
void ResetChaseCamera();
