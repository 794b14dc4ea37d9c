/*
 * Loads a module by bare name and returns one of its symbols, throwing Failure when either step
 * fails.
 */
#include "cli/modules.h"

#include <dlfcn.h>

#include <string>

#include "cli/streams.h"

namespace kirune::cli {

void* LoadModuleEntry(const char* fileName, const char* entry, const char* what) {
    // With no slash in the name, dlopen searches the loader's library paths, including the run
    // path.
    void* handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        throw Failure(std::string("cannot load the ") + what, dlerror());
    }
    void* address = dlsym(handle, entry);
    if (address == nullptr) {
        throw Failure(fileName, std::string("not the ") + what + " of this kirune-cli");
    }
    return address;
}

}  // namespace kirune::cli
