#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "win32/windows_api.h"

namespace kirune::win32 {

// How far a long task has come, and whether the user asked it to stop.
struct TaskProgress {
    std::atomic<std::int64_t> done{0};
    std::atomic<std::int64_t> total{0};
    std::atomic<bool> cancelled{false};
};

// Runs `task` on a thread of its own. A task that takes more than a moment shows a progress
// dialog with Cancel, owned by `owner` (which is disabled meanwhile); returns once the task
// has ended.
void RunWithProgress(HWND owner, const wchar_t* label,
                     const std::function<void(TaskProgress&)>& task);

}  // namespace kirune::win32
