/*
 * Loads a module from the program's own folder and returns one of its entries. It throws Failure
 * when the module or the entry cannot be found.
 */
#include <windows.h>

#include <string>

#include "cli/modules.h"
#include "cli/streams.h"

namespace kirune::cli {

namespace {

// The folder of the program itself, where its modules lie beside it.
std::wstring ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    // GetModuleFileNameW truncates without an error and returns the buffer size when the path does
    // not fit. The buffer therefore doubles until the length comes back smaller.
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    // Keeps the trailing separator. With no separator, npos + 1 wraps to 0 and the result is
    // empty.
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::wstring Wide(const char* text) {
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

}  // namespace

void* LoadModuleEntry(const char* fileName, const char* entry, const char* what) {
    // With a full path, LoadLibraryW loads that file and does not search other folders.
    const HMODULE module = LoadLibraryW((ProgramFolder() + Wide(fileName)).c_str());
    if (module == nullptr) {
        throw Failure(std::string("cannot load the ") + what,
                      std::string(fileName) + " is not there");
    }
    void* address = reinterpret_cast<void*>(GetProcAddress(module, entry));
    if (address == nullptr) {
        throw Failure(fileName, std::string("not the ") + what + " of this kirune-cli");
    }
    return address;
}

}  // namespace kirune::cli
