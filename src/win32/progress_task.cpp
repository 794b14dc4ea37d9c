/*
 * Runs a long task on a thread of its own while the caller's thread waits, showing a task dialog
 * with a progress bar and Cancel only if the task is still running after kQuietTime. The dialog's
 * callback reaches the task's future and its atomic TaskProgress through a Running pair passed as
 * callback data. On each timer tick it moves the bar, or closes the dialog once the task is done.
 * Cancel only sets `cancelled`; the task itself must notice the flag and return. Both paths end in
 * finished.get(), so the captured locals outlive the task.
 */
#include "win32/progress_task.h"

#include <chrono>
#include <future>

namespace kirune::win32 {

namespace {

// A task done within this time shows no dialog at all.
constexpr auto kQuietTime = std::chrono::milliseconds(300);
// The bar's positions run from 0 to 1000: 250 of 1000 units done gives position 250.
constexpr int kProgressSteps = 1000;

struct Running {
    TaskProgress& progress;
    std::future<void>& finished;
};

bool Finished(std::future<void>& finished) {
    return finished.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

HRESULT CALLBACK OnDialogEvent(HWND dialog, UINT event, WPARAM wParam, LPARAM, LONG_PTR data) {
    auto& running = *reinterpret_cast<Running*>(data);
    switch (event) {
        case TDN_CREATED:
            SendMessageW(dialog, TDM_SET_PROGRESS_BAR_RANGE, 0, MAKELPARAM(0, kProgressSteps));
            break;
        case TDN_TIMER: {
            if (Finished(running.finished)) {
                // Clicking Cancel for the user closes the dialog. The TDN_BUTTON_CLICKED that
                // follows finds the task finished and sets no flag.
                SendMessageW(dialog, TDM_CLICK_BUTTON, IDCANCEL, 0);
                break;
            }
            const std::int64_t total = running.progress.total;
            const std::int64_t done = running.progress.done;
            const auto step =
                total > 0 ? static_cast<WPARAM>(done * kProgressSteps / total) : WPARAM{0};
            SendMessageW(dialog, TDM_SET_PROGRESS_BAR_POS, step, 0);
            break;
        }
        case TDN_BUTTON_CLICKED:
            if (wParam == IDCANCEL && !Finished(running.finished)) {
                running.progress.cancelled = true;
            }
            break;
        default:
            break;
    }
    return S_OK;
}

}  // namespace

void RunWithProgress(HWND owner, const wchar_t* label,
                     const std::function<void(TaskProgress&)>& task) {
    TaskProgress progress;
    // `progress` and `task` are captured by reference, which is why every path below waits for the
    // task before returning.
    std::future<void> finished = std::async(std::launch::async, [&] { task(progress); });
    if (finished.wait_for(kQuietTime) == std::future_status::ready) {
        // get() rethrows any exception the task threw.
        finished.get();
        return;
    }
    Running running{progress, finished};
    TASKDIALOGCONFIG dialog{};
    dialog.cbSize = sizeof dialog;
    dialog.hwndParent = owner;
    dialog.dwFlags = TDF_SHOW_PROGRESS_BAR | TDF_CALLBACK_TIMER | TDF_POSITION_RELATIVE_TO_WINDOW;
    dialog.dwCommonButtons = TDCBF_CANCEL_BUTTON;
    dialog.pszWindowTitle = L"Kirune";
    dialog.pszMainInstruction = label;
    dialog.pfCallback = OnDialogEvent;
    dialog.lpCallbackData = reinterpret_cast<LONG_PTR>(&running);
    if (FAILED(TaskDialogIndirect(&dialog, nullptr, nullptr, nullptr))) {
        // Without the dialog the task still ends; it only cannot be cancelled.
        finished.wait();
    }
    // Cancelled: the task stops at its next block.
    finished.get();
}

}  // namespace kirune::win32
