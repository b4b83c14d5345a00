#pragma once

#include <string>

namespace OS
{

// Shared objects loaded at run time (the renderer modules). path must name a
// folder: a bare file name would make the loader search the system's library
// paths. Null on failure, with the loader's text in error.
void* LoadModule(const std::string& path, std::string& error);
void* FindModuleSymbol(void* module, const char* name);
void UnloadModule(void* module);

} // namespace OS
