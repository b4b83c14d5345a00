// The record is plain data shared with the renderer modules; its layout checks
// live in the header so that every module that includes it is checked too.
#include "engine/render/SceneLight.h"
