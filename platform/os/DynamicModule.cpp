#include "platform/os/DynamicModule.h"

#include <dlfcn.h>

namespace OS
{

void* LoadModule(const std::string& path, std::string& error)
{
    // RTLD_NOW: a module that needs a symbol the program lacks fails here, with a
    // message, instead of at its first call.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
    {
        const char* text = dlerror();
        error = text ? text : "unknown error";
    }
    return module;
}

void* FindModuleSymbol(void* module, const char* name)
{
    if (!module || !name)
        return nullptr;
    return dlsym(module, name);
}

void UnloadModule(void* module)
{
    if (module)
        dlclose(module);
}

} // namespace OS
