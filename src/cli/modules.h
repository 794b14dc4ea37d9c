#pragma once

namespace kirune::cli {

// The address of `entry` in the module `fileName`, which the loader finds through the
// program's run path: beside the program in the build tree, in its library folder once
// installed. Loaded once, kept for the program's life. Throws Failure naming `what` when the
// module cannot be loaded or is not this program's.
void* LoadModuleEntry(const char* fileName, const char* entry, const char* what);

}  // namespace kirune::cli
