#pragma once

#include <memory>
#include <type_traits>

#include "win32/windows_api.h"

namespace kirune::win32 {

// Owners of the handles the window holds, so that no path leaks one.
template <typename Handle, auto Release>
struct HandleDeleter {
    void operator()(Handle handle) const { Release(handle); }
};

template <typename Handle, auto Release>
using UniqueHandle = std::unique_ptr<std::remove_pointer_t<Handle>, HandleDeleter<Handle, Release>>;

using UniqueFont = UniqueHandle<HFONT, DeleteObject>;
using UniqueGlobal = UniqueHandle<HGLOBAL, GlobalFree>;
using UniqueWindow = UniqueHandle<HWND, DestroyWindow>;
using UniqueKernelHandle = UniqueHandle<HANDLE, CloseHandle>;

}  // namespace kirune::win32
