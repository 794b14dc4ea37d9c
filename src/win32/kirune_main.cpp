/*
 * Starts the program: registers the standard and up-down control classes, shows the main window
 * and runs its message loop.
 */
#include "win32/main_window.h"
#include "win32/windows_api.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_STANDARD_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    kirune::win32::TfrmMain frmMain(instance);
    if (!frmMain.Show(showCommand)) {
        return 1;
    }
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The window sees each message first; one it takes is neither translated nor dispatched.
        if (!frmMain.TakeKey(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return static_cast<int>(message.wParam);
}
