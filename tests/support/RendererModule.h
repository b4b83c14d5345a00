#pragma once

#include <string>

namespace TestSupport
{

// Puts the renderer module fileName (e.g. "RendererNull.so") from the built
// game folder into Renderers/ of the current folder and writes the
// config/system.ini that chooses it, the way the program finds its choice.
void InstallRendererModule(const std::string& fileName);

// Installs the module, points the factory at Renderers/ and starts it.
// False when the factory refuses.
bool StartRendererModule(const std::string& fileName);

} // namespace TestSupport
