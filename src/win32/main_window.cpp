/*
 * Runs the program's main window and turns the user's actions into calls on the Presenter. Show
 * passes `this` as creation data, and WindowProcedure ties the HWND to the object at WM_NCCREATE.
 * After that it routes every message to Handle, which cracks the standard messages and hands the
 * program's own sound and listening messages to the Presenter. Controls are made once from the
 * Controls() rows and then placed by Lay. Lay, UpdateScrollBars and ScrollTo share dpi_ and
 * scroll_, so a control's place is its design box, scaled and shifted back by the scroll. Keys
 * reach TakeKey from the message loop, and buttons and accelerators end in Press, which looks the
 * id up in kCommands.
 */
#include "win32/main_window.h"

#include <algorithm>

#include "win32/box_text.h"
#include "win32/clipboard.h"
#include "win32/input_method.h"
#include "win32/resources.h"
#include "win32/sound_devices.h"
#include "win32/sound_files.h"
#include "win32/text_edge.h"
#include "win32/window_font.h"
#include "win32/windows_api.h"

namespace kirune::win32 {

namespace {

constexpr wchar_t kClassName[] = L"KiruneMain";
constexpr wchar_t kCaption[] = L"Kirune - Tonsumi";
constexpr wchar_t kApplicationTitle[] = L"Kirune";
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;

// The sound settings' boxes, in the order of the Presenter's setters.
struct Setting {
    ControlId box;
    ControlId upDown;
    // Called on presenter_ with the number read from `upDown` when `box` reports EN_CHANGE.
    void (window::Presenter::*set)(int);
};

// OnSettingChanged scans these rows for the box whose text changed. The value is read through the
// up-down, not the box, so the up-down's range decides whether it counts.
constexpr Setting kSettings[] = {
    {kSpeedBox, kSpeedUpDown, &window::Presenter::SetSpeed},
    {kFarnsworthBox, kFarnsworthUpDown, &window::Presenter::SetOverallSpeed},
    {kToneBox, kToneUpDown, &window::Presenter::SetTone},
};

// The buttons' commands.
struct Command {
    ControlId button;
    void (window::Presenter::*run)();
};

// Press runs every row whose button matches, and an id that has no row here runs nothing.
constexpr Command kCommands[] = {
    {kEncodeButton, &window::Presenter::Encode},
    {kDecodeButton, &window::Presenter::Decode},
    {kCopyButton, &window::Presenter::CopyForClipboard},
    {kPlayButton, &window::Presenter::PlayOrStop},
    {kSaveWavButton, &window::Presenter::SaveWav},
    {kListenFileButton, &window::Presenter::ListenToFile},
    {kListenMicButton, &window::Presenter::ListenOrStop},
};

// Tested by window class, not by style, so check boxes (also of class Button) count as buttons. A
// longer class name is cut to 15 units and then differs.
bool IsButton(HWND control) {
    wchar_t name[16] = {};
    GetClassNameW(control, name, static_cast<int>(std::size(name)));
    return _wcsicmp(name, WC_BUTTONW) == 0;
}

bool KeyDown(int key) {
    // The high bit of GetKeyState is set while the key is down, as of the message now being
    // handled.
    return (GetKeyState(key) & 0x8000) != 0;
}

int WindowDpi(HWND window) {
    return static_cast<int>(GetDpiForWindow(window));
}

}  // namespace

TfrmMain::TfrmMain(HINSTANCE instance)
    : instance_(instance), devices_(NewSoundDevices(window_)), presenter_(*this, *devices_) {}

TfrmMain::~TfrmMain() = default;

bool TfrmMain::Show(int showCommand) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance_;
    windowClass.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(KIRUNE_ICON));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(KIRUNE_ICON),
                                                        IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    // A system colour given as a class brush is the colour index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    // A second call registers the same class name again, which Windows refuses, so Show succeeds
    // once per process.
    if (RegisterClassExW(&windowClass) == 0) {
        return false;
    }
    // The place and size at the system's dpi; WM_DPICHANGED corrects them on another monitor.
    const int dpi = static_cast<int>(GetDpiForSystem());
    RECT frame{0, 0, Scale(kDesignClientSize.cx, dpi), Scale(kDesignClientSize.cy, dpi)};
    // Grows the rectangle from client size to outer window size for this style at that dpi, so the
    // client area, not the frame, gets the design size.
    AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, 0, static_cast<UINT>(dpi));
    // WM_NCCREATE and WM_CREATE (OnCreate, which builds the controls) run inside this call, before
    // window_ is assigned here.
    window_ = CreateWindowExW(0, kClassName, kCaption, kWindowStyle, Scale(kDesignPosition.x, dpi),
                              Scale(kDesignPosition.y, dpi), frame.right - frame.left,
                              frame.bottom - frame.top, nullptr, nullptr, instance_, this);
    if (window_ == nullptr) {
        return false;
    }
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
    return true;
}

LRESULT CALLBACK TfrmMain::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    // WM_NCCREATE is the first message that carries the creation data. Messages sent before it
    // find no pointer stored and go to DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto* self =
            static_cast<TfrmMain*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        // Set here because OnCreate already uses window_ before CreateWindowExW returns to Show.
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TfrmMain*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    return self != nullptr ? self->Handle(message, wParam, lParam)
                           : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TfrmMain::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = window_;
    // Each HANDLE_MSG line expands to a case that cracks wParam and lParam for its handler and
    // returns from Handle. Messages that no case takes go to DefWindowProcW.
    switch (message) {
        HANDLE_MSG(hwnd, WM_CREATE, OnCreate);
        HANDLE_MSG(hwnd, WM_COMMAND, OnCommand);
        HANDLE_MSG(hwnd, WM_ACTIVATE, OnActivate);
        HANDLE_MSG(hwnd, WM_SETFOCUS, OnSetFocus);
        HANDLE_MSG(hwnd, WM_DESTROY, OnDestroy);
        HANDLE_MSG(hwnd, WM_SIZE, OnSize);
        HANDLE_MSG(hwnd, WM_HSCROLL, OnHScroll);
        HANDLE_MSG(hwnd, WM_VSCROLL, OnVScroll);
        // The program's own message ids. Each goes straight to the Presenter with its parameter
        // converted back from wParam or lParam.
        case kSoundEnded:
            presenter_.SoundEnded();
            return 0;
        case kSoundFailed:
            presenter_.SoundFailed(static_cast<SoundFailure>(wParam));
            return 0;
        case kHeard:
            presenter_.Heard(*TakeHeard(lParam));
            return 0;
        case kListeningEnded:
            presenter_.ListeningEnded();
            return 0;
        case kListeningFailed:
            presenter_.ListeningFailed(static_cast<ListenFailure>(wParam));
            return 0;
        // HIWORD of wParam is the new dpi, and lParam points at the window rectangle Windows
        // suggests for it.
        case WM_DPICHANGED:
            OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

BOOL TfrmMain::OnCreate(HWND, LPCREATESTRUCT) {
    // The controls must exist before Lay moves them and before SetUpSettings gives the up-downs
    // their ranges.
    CreateControls();
    Lay(WindowDpi(window_));
    SetUpSettings();
    // The accelerators are underlined from the start, not only once Alt is pressed.
    SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL), 0);
    // The control that OnSetFocus and the first activation give the focus to.
    focus_ = Control(kHiraganaBox);
    return TRUE;
}

void TfrmMain::CreateControls() {
    for (const ControlRow& row : Controls()) {
        // Each control starts at size zero until Lay places it, and its row id becomes its control
        // id, which is how Control finds it again.
        HWND control =
            CreateWindowExW(0, row.className, row.caption, row.style, 0, 0, 0, 0, window_,
                            reinterpret_cast<HMENU>(INT_PTR{row.id}), instance_, nullptr);
        // A label's letter leads to its buddy box and any other row's letter to the control
        // itself. A letter used twice keeps the later row.
        if (const wchar_t letter = AcceleratorOf(row.caption)) {
            accelerators_[letter] = row.buddy != 0 ? row.buddy : row.id;
        }
        if (row.style & ES_MULTILINE) {
            // 0 lifts the 32 K characters a box holds unless told otherwise.
            SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
            KeepRowsShort(control);
        }
    }
    DisableInputMethod(Control(kMorseBox));
}

// Places every control at `dpi` and gives it the font of that dpi.
void TfrmMain::Lay(int dpi) {
    UniqueFont font = WindowFont(dpi);
    for (const ControlRow& row : Controls()) {
        HWND control = Control(row.id);
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
        // A design width of 0 marks an up-down, which takes its place from its box rather than
        // from Lay.
        if (row.design.width == 0) {
            // An up-down control sits inside its box: give it the box again to re-align.
            SendMessageW(control, UDM_SETBUDDY,
                         reinterpret_cast<WPARAM>(GetWindow(control, GW_HWNDPREV)), 0);
            continue;
        }
        const Box box = ScaleBox(row.design, dpi);
        // Shifted by the current scroll, so a new layout at another dpi keeps the controls where
        // the scroll bars say they are.
        MoveWindow(control, box.left - scroll_.x, box.top - scroll_.y, box.width, box.height, TRUE);
    }
    // The old font is released only after every control holds the new one.
    font_ = std::move(font);
    dpi_ = dpi;
    // Runs after dpi_ is set, as UpdateScrollBars reads it for the bar sizes and the content size.
    UpdateScrollBars();
}

// The controls keep their places and sizes when the window is made smaller than they need:
// scroll bars appear instead, as Windows shows them once a range exceeds its page.
void TfrmMain::UpdateScrollBars() {
    // The room there is without the bars shown now: a bar takes room only once it is needed,
    // and one bar can make the other needed.
    RECT client;
    GetClientRect(window_, &client);
    const auto style = GetWindowLongW(window_, GWL_STYLE);
    const int barWidth = GetSystemMetricsForDpi(SM_CXVSCROLL, static_cast<UINT>(dpi_));
    const int barHeight = GetSystemMetricsForDpi(SM_CYHSCROLL, static_cast<UINT>(dpi_));
    // For example, a client 500 wide with the vertical bar shown and bars 17 wide gives 517 of
    // bare room.
    int width = client.right + ((style & WS_VSCROLL) ? barWidth : 0);
    int height = client.bottom + ((style & WS_HSCROLL) ? barHeight : 0);
    const int content[] = {Scale(kDesignClientSize.cx, dpi_), Scale(kDesignClientSize.cy, dpi_)};
    // Two passes settle the case where one bar makes the other needed. Bare room 610×410 and
    // content 600×420 with 17-pixel bars: the first pass needs only the vertical bar, leaving
    // width 593, and the second pass then adds the horizontal bar, leaving height 393.
    for (int pass = 0; pass < 2; ++pass) {
        const bool horizontal = content[0] > width;
        const bool vertical = content[1] > height;
        width = client.right + ((style & WS_VSCROLL) ? barWidth : 0) - (vertical ? barWidth : 0);
        height =
            client.bottom + ((style & WS_HSCROLL) ? barHeight : 0) - (horizontal ? barHeight : 0);
    }
    const int page[] = {width, height};
    const int bars[] = {SB_HORZ, SB_VERT};
    for (int axis = 0; axis < 2; ++axis) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        // nMin stays 0 and nMax is inclusive, so the range spans `content` pixels. A page that
        // covers the whole range hides the bar.
        info.nMax = content[axis] - 1;
        // A client shrunk to nothing can leave negative room, so the page is kept at 0 or more.
        info.nPage = static_cast<UINT>(std::max(page[axis], 0));
        SetScrollInfo(window_, bars[axis], &info, TRUE);
    }
    // A window grown again scrolls back as far as its new size lets it.
    ScrollTo({std::min<LONG>(scroll_.x, std::max(content[0] - page[0], 0)),
              std::min<LONG>(scroll_.y, std::max(content[1] - page[1], 0))});
}

void TfrmMain::OnSize(HWND, UINT, int, int) {
    // Only the bars and the scroll change; the controls keep their design sizes.
    UpdateScrollBars();
}

void TfrmMain::OnHScroll(HWND, HWND, UINT code, int) {
    ScrollBy(SB_HORZ, code);
}

void TfrmMain::OnVScroll(HWND, HWND, UINT code, int) {
    ScrollBy(SB_VERT, code);
}

void TfrmMain::ScrollBy(int bar, UINT code) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(window_, bar, &info);
    // One line is one design font height at the current dpi.
    const int line = Scale(kDesignFontHeight, dpi_);
    const int page = static_cast<int>(info.nPage);
    int to = info.nPos;
    switch (code) {
        case SB_LINEUP:
            to -= line;
            break;
        case SB_LINEDOWN:
            to += line;
            break;
        case SB_PAGEUP:
            to -= page;
            break;
        case SB_PAGEDOWN:
            to += page;
            break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION:
            // nTrackPos is read because nPos is not updated while the thumb is dragged.
            to = info.nTrackPos;
            break;
        case SB_TOP:
            to = info.nMin;
            break;
        case SB_BOTTOM:
            to = info.nMax;
            break;
        default:
            return;
    }
    // The top position is nMax - page + 1, so the last page fills the view: content 800 (nMax 799)
    // with page 300 gives 0..500. The std::max keeps the upper bound at or above nMin, as
    // std::clamp requires, when the page is larger than the range.
    to = std::clamp(to, info.nMin, std::max(info.nMax - page + 1, info.nMin));
    ScrollTo(bar == SB_HORZ ? POINT{to, scroll_.y} : POINT{scroll_.x, to});
}

void TfrmMain::ScrollTo(POINT to) {
    // An unchanged position neither scrolls nor repaints.
    if (to.x == scroll_.x && to.y == scroll_.y) {
        return;
    }
    // Moves the child controls by the old scroll minus the new one: a larger scroll gives a
    // negative shift. The strip that is uncovered is invalidated and erased.
    ScrollWindowEx(window_, scroll_.x - to.x, scroll_.y - to.y, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    scroll_ = to;
    SetScrollPos(window_, SB_HORZ, to.x, TRUE);
    SetScrollPos(window_, SB_VERT, to.y, TRUE);
}

void TfrmMain::SetUpSettings() {
    const SoundSettings& settings = presenter_.Settings();
    ShowSetting(kSpeedUpDown, kSpeedRange, settings.speed);
    // The overall speed's range depends on the speed, so it is derived from settings.speed.
    ShowOverallSpeed(OverallSpeedRange(settings.speed), settings.overallSpeed);
    ShowSetting(kToneUpDown, kToneRange, settings.tone);
}

void TfrmMain::ShowSetting(ControlId upDown, const SettingRange& range, int value) {
    HWND control = Control(upDown);
    // UDM_SETRANGE32 takes the minimum in wParam and the maximum in lParam.
    SendMessageW(control, UDM_SETRANGE32, static_cast<WPARAM>(range.min), range.max);
    // A single acceleration entry from second 0, so every step moves by range.step however long an
    // arrow is held.
    UDACCEL step{0, static_cast<UINT>(range.step)};
    SendMessageW(control, UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&step));
    SendMessageW(control, UDM_SETPOS32, 0, value);
}

void TfrmMain::OnDpiChanged(int dpi, const RECT& suggested) {
    // The resize sends WM_SIZE, which runs UpdateScrollBars with the old dpi_; Lay then redoes it
    // with the new one.
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    Lay(dpi);
    // These boxes' rows are cut to pixel widths, which change with the dpi.
    for (const ControlId box : {kHiraganaBox, kMorseBox}) {
        RecutRows(Control(box));
    }
}

void TfrmMain::OnActivate(HWND, UINT state, HWND, BOOL minimized) {
    // Deactivation remembers the focused child, and only one inside this window. Reactivation, or
    // WM_SETFOCUS on the window itself, gives it back, except while minimized.
    if (state == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window_, focus)) {
            focus_ = focus;
        }
    } else if (!minimized) {
        SetFocus(focus_);
    }
}

void TfrmMain::OnSetFocus(HWND, HWND) {
    SetFocus(focus_);
}

void TfrmMain::OnDestroy(HWND) {
    PostQuitMessage(0);
}

void TfrmMain::OnCommand(HWND, int id, HWND, UINT code) {
    if (code == EN_SETFOCUS && id == kHiraganaBox) {
        OpenHiragana(Control(kHiraganaBox));
    } else if (code == EN_CHANGE) {
        // EN_CHANGE from any box comes here; OnSettingChanged ignores the boxes that kSettings
        // does not list.
        OnSettingChanged(static_cast<ControlId>(id));
    } else if (code == BN_CLICKED && id == kWabunBox) {
        presenter_.SetWabun(Button_GetCheck(Control(kWabunBox)) == BST_CHECKED);
    } else if (code == BN_CLICKED) {
        Press(static_cast<ControlId>(id));
    }
}

bool TfrmMain::TakeKey(const MSG& message) {
    // Only messages for this window or its descendants are considered.
    if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) {
        return false;
    }
    // The virtual-key codes of A to Z equal the upper-case letters' codes, so `letter` depends on
    // the key, not on Shift.
    const auto key = static_cast<wchar_t>(message.wParam);
    const bool letter = key >= L'A' && key <= L'Z';
    // Alt+letter arrives as WM_SYSKEYDOWN. A letter without an accelerator returns false and is
    // left to the system.
    if (message.message == WM_SYSKEYDOWN && letter) {
        return RunAccelerator(key);
    }
    // Combinations with Ctrl or Alt are left to the controls, such as Ctrl+C in a box.
    if (message.message != WM_KEYDOWN || KeyDown(VK_CONTROL) || KeyDown(VK_MENU)) {
        return false;
    }
    if (key == VK_TAB) {
        MoveFocus(KeyDown(VK_SHIFT));
        return true;
    }
    // In a box, Enter and letters are typing, so only a focused button takes them.
    if (!IsButton(message.hwnd)) {
        return false;
    }
    if (key == VK_RETURN) {
        Press(static_cast<ControlId>(GetDlgCtrlID(message.hwnd)));
        return true;
    }
    return letter && RunAccelerator(key);
}

void TfrmMain::MoveFocus(bool backwards) {
    const auto order = TabOrder();
    const auto count = static_cast<int>(order.size());
    const int current = GetDlgCtrlID(GetFocus());
    // A focus outside the tab order leaves `at` at 0, so the first control gets the focus.
    int at = 0;
    for (int i = 0; i < count; ++i) {
        if (order[i] == current) {
            // Adding count - 1 is one step back modulo count without going negative: with 5
            // controls and the focus at index 0, `at` becomes 4.
            at = i + (backwards ? count - 1 : 1);
            break;
        }
    }
    HWND next = Control(order[at % count]);
    SetFocus(next);
    // A single-line box gets its whole text selected, as on Tab in a dialog. Multi-line boxes keep
    // their selection, and buttons have none.
    if (!(GetWindowLongW(next, GWL_STYLE) & ES_MULTILINE) && !IsButton(next)) {
        Edit_SetSel(next, 0, -1);
    }
}

// A button pressed by its accelerator runs its command and leaves the focus where it is; a
// label's accelerator moves the focus to its box.
bool TfrmMain::RunAccelerator(wchar_t letter) {
    const auto found = accelerators_.find(letter);
    if (found == accelerators_.end()) {
        return false;
    }
    HWND target = Control(found->second);
    // The Wabun check box has no row in kCommands, so it toggles itself here and passes the new
    // state on, as a click does.
    if (found->second == kWabunBox) {
        Button_SetCheck(target,
                        Button_GetCheck(target) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        presenter_.SetWabun(Button_GetCheck(target) == BST_CHECKED);
    } else if (IsButton(target)) {
        Press(found->second);
    } else {
        SetFocus(target);
    }
    return true;
}

void TfrmMain::Press(ControlId button) {
    for (const Command& command : kCommands) {
        if (command.button == button) {
            (presenter_.*command.run)();
        }
    }
}

// A number being typed may be out of range for a moment; the Presenter keeps the last one
// that was in range.
void TfrmMain::OnSettingChanged(ControlId box) {
    for (const Setting& setting : kSettings) {
        if (setting.box != box) {
            continue;
        }
        BOOL failed = FALSE;
        // UDM_GETPOS32 sets `failed` when the box's text is not a number in the up-down's range,
        // and the Presenter is then left alone.
        const auto value = static_cast<int>(SendMessageW(Control(setting.upDown), UDM_GETPOS32, 0,
                                                         reinterpret_cast<LPARAM>(&failed)));
        if (!failed) {
            (presenter_.*setting.set)(value);
        }
    }
}

SjisText TfrmMain::HiraganaText() {
    return ReadBox(kHiraganaBox);
}

SjisText TfrmMain::MorseText() {
    return ReadBox(kMorseBox);
}

void TfrmMain::SetHiraganaText(const SjisText& text) {
    WriteBox(kHiraganaBox, text);
}

void TfrmMain::SetMorseText(const SjisText& text) {
    WriteBox(kMorseBox, text);
}

// The text goes in at the end; the user's cursor and selection stay where they were.
void TfrmMain::AppendMorseText(const SjisText& text) {
    HWND box = Control(kMorseBox);
    DWORD start = 0;
    DWORD end = 0;
    // EM_GETSEL fills both positions in UTF-16 units.
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const int length = GetWindowTextLengthW(box);
    Edit_SetSel(box, length, length);
    Edit_ReplaceSel(box, FromSjis(text).c_str());
    // Appending does not move any position before the old end, so the saved selection is put back
    // as it was.
    Edit_SetSel(box, start, end);
}

void TfrmMain::PlaceOnClipboard(const SjisText& text) {
    PlaceText(window_, FromSjis(text));
}

void TfrmMain::SetPlayCaption(const SjisText& caption) {
    SetWindowTextW(Control(kPlayButton), FromSjis(caption).c_str());
}

void TfrmMain::SetListenCaption(const SjisText& caption) {
    SetWindowTextW(Control(kListenMicButton), FromSjis(caption).c_str());
}

void TfrmMain::ShowOverallSpeed(const SettingRange& range, int value) {
    ShowSetting(kFarnsworthUpDown, range, value);
}

void TfrmMain::SaveWav(SjisText morse, const SoundSettings& settings) {
    SaveWavFile(window_, std::move(morse), settings);
}

std::optional<SjisText> TfrmMain::ListenToSoundFile() {
    return ListenToFile(window_);
}

SjisText TfrmMain::ReadBox(ControlId box) const {
    return ToSjis(BoxText(Control(box)));
}

// The whole text is replaced as one step that Ctrl+Z takes back.
void TfrmMain::WriteBox(ControlId box, const SjisText& text) {
    // An unchanged text is not rewritten, so no empty undo step is added and the cursor stays.
    if (ReadBox(box) == text) {
        return;
    }
    ReplaceBoxText(Control(box), FromSjis(text));
}

// The window is disabled while the box is up, as it is the box's owner.
void TfrmMain::ShowError(const SjisText& message) {
    MessageBoxW(window_, FromSjis(message).c_str(), kApplicationTitle, MB_OK | MB_ICONERROR);
}

}  // namespace kirune::win32
