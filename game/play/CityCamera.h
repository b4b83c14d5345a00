#pragma once

class RtsCamera;

// The strategy camera over the running game's city. The ground ends one tile
// inside the map's border; the point looked at is kept so far inside it that
// the screen's edges stop at the ground's edge, whatever the zoom and the
// angles, instead of running on into the empty dark beyond the city.

// The limits of the point looked at that the map asks for: its camera border
// (CameraBorderSize in section Misc, 5 by default) in from each side. False
// without a tile engine.
bool CityCameraBounds(float* minX, float* minZ, float* maxX, float* maxZ);

// Narrows the camera's limits to the bounds less what the view shows beyond
// its centre on each side, and keeps the camera inside them. A view wider than
// the bounds is held over their middle.
void FitCameraToBounds(RtsCamera& camera, float minX, float minZ, float maxX, float maxZ);

// Both, for the game's camera, once a frame after it moved.
void KeepCameraOverCity(RtsCamera& camera);
