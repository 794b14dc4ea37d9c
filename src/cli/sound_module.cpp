#include "cli/sound_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "cli/streams.h"

namespace kirune::cli {

namespace {

constexpr char kModuleName[] = "kirune-cli-sound.so";

// Beside the program in the build tree; in its library folder once installed.
std::filesystem::path FindModule() {
    const std::filesystem::path programFolder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::filesystem::path beside = programFolder / kModuleName;
    if (std::filesystem::exists(beside)) {
        return beside;
    }
    return programFolder / KIRUNE_SOUND_MODULE_DIR / kModuleName;
}

SoundModuleEntry LoadEntry() {
    const std::filesystem::path module = FindModule();
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        throw Failure(module.string(), std::string("cannot load the sound module: ") + dlerror());
    }
    auto* entry = reinterpret_cast<SoundModuleEntry>(dlsym(handle, kSoundModuleEntry));
    if (entry == nullptr) {
        throw Failure(module.string(), "not the sound module of this kirune-cli");
    }
    return entry;
}

}  // namespace

int RunInSoundModule(std::string_view command, const Arguments& arguments) {
    return LoadEntry()(std::string(command).c_str(), arguments);
}

}  // namespace kirune::cli
