#pragma once

class RtsCamera;

// The strategy camera over the running game's city. The ground ends one tile
// inside the map's border; the point looked at is kept so far inside it that
// lines a little in from the screen's edges stop at the ground's edge,
// whatever the zoom and the angles, instead of running on into the empty dark
// beyond the city.

// The limits of the point looked at that the map asks for: its camera border
// (CameraBorderSize in section Misc, 5 by default) in from each side. False
// without a tile engine.
bool CityCameraBounds(float* minX, float* minZ, float* maxX, float* maxZ);

// Where on the screen the ground's edge may come to, as shares of the view's
// width and height: the sides' lines in from the left and right edges, the
// far line down from the top and the near line up from the bottom.
struct ViewInsets
{
    float side = 0.0f;
    float top = 0.25f;
    float bottom = 0.0f;
};

// Narrows the camera's limits to the bounds less what the view shows beyond
// its centre on each side, measured at the inset lines, and keeps the camera
// inside them. A view wider than the bounds slides between the places where
// each of its sides meets the bounds' far edge.
void FitCameraToBounds(RtsCamera& camera, float minX, float minZ, float maxX, float maxZ,
                       const ViewInsets& insets = ViewInsets());

// Both, for the game's camera, once a frame after it moved: the city's edge
// may come in past the HUD's panels along the screen's edges, so that the
// last street of each side can be seen clear of them.
void KeepCameraOverCity(RtsCamera& camera);
