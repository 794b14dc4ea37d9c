/*
 * Loads a module found from the program's own location and returns one of its symbols. Failures
 * become Failure naming the module's path.
 */
#include "cli/modules.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "cli/streams.h"

namespace kirune::cli {

namespace {

std::filesystem::path FindModule(const char* fileName) {
    // The path comes from the /proc/self/exe link, so the lookup works from any current directory.
    const std::filesystem::path programFolder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::filesystem::path beside = programFolder / fileName;
    // The folder beside the program is tried first. Otherwise the path is KIRUNE_MODULE_DIR under
    // that folder, whether or not the file exists there.
    if (std::filesystem::exists(beside)) {
        return beside;
    }
    return programFolder / KIRUNE_MODULE_DIR / fileName;
}

}  // namespace

void* LoadModuleEntry(const char* fileName, const char* entry, const char* what) {
    const std::filesystem::path module = FindModule(fileName);
    // RTLD_NOW resolves all symbols at load time, so missing ones fail here. The handle is never
    // closed, so the returned address stays valid.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        throw Failure(module.string(), std::string("cannot load the ") + what + ": " + dlerror());
    }
    void* address = dlsym(handle, entry);
    if (address == nullptr) {
        throw Failure(module.string(), std::string("not the ") + what + " of this kirune-cli");
    }
    return address;
}

}  // namespace kirune::cli
