#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>

class QWidget;

namespace kirune::platform {

// What a long task and its progress dialog share across threads.
struct TaskProgress {
    std::atomic<std::int64_t> done{0};
    std::atomic<std::int64_t> total{0};
    std::atomic<bool> cancelled{false};
};

// Runs `task` on a thread of its own while the window goes on handling events, so that it
// keeps painting; once the task takes a while, a dialog with `label` shows how far it is
// and offers Cancel, which sets `cancelled` for the task to read. Returns when it ends.
void RunWithProgress(QWidget* parent, const QString& label,
                     const std::function<void(TaskProgress&)>& task);

}  // namespace kirune::platform
