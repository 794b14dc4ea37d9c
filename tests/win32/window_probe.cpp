// Looks at a running program's windows from outside, as the wine tests need: the child
// controls of a window, an error box, the clipboard. Prints JSON, UTF-8.
//
//   window_probe controls TITLE     the window's dpi and each child: class, id, text, rectangle;
//                                   a box's text without soft breaks, and its rows
//   window_probe error-box TITLE    the text of the error box with caption TITLE, if one is up,
//                                   and whether its owner is disabled; then presses its OK
//   window_probe clipboard          the clipboard's text item and the formats on it
//   window_probe hold-clipboard     opens the clipboard, says "held", keeps it open until
//                                   standard input ends
//   window_probe input-method       opens a box's IME as the window does and reads it back
//   window_probe change-dpi TITLE FROM TO
//                                   tells the window it has moved from a monitor of FROM dpi
//                                   to one of TO dpi
//   window_probe time-commands TITLE KANA
//                                   fills the hiragana box with KANA random kana, then times
//                                   Encode and Decode from the click to the result in the box
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "win32/clipboard.h"
#include "win32/input_method.h"
#include "win32/soft_breaks.h"
#include "win32/text_edge.h"
#include "win32/windows_api.h"

namespace {

// A JSON string: the text as UTF-8, with what JSON escapes escaped (CR and LF among them).
std::string Json(std::wstring_view text) {
    std::string out = "\"";
    for (const char c : kirune::win32::Utf8(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Asked of the window itself: GetWindowText gives another program's box only its caption.
std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 10000, &length);
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                        SMTO_ABORTIFHUNG, 10000, &copied);
    text.resize(copied);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// Where `child` stands in its parent's client area.
RECT PlaceOf(HWND child) {
    RECT place;
    GetWindowRect(child, &place);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

void Print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::size_t Count(std::wstring_view text, std::wstring_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::wstring_view::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// A box's text as the program reads it, without the soft breaks that cut it into rows; and
// its rows, which are one more than its line feeds when the box wrapped none of them itself.
std::string BoxFields(HWND box, const std::wstring& text) {
    return ", \"text\": " + Json(kirune::win32::WithoutSoftBreaks(text)) +
           ", \"soft_breaks\": " + std::to_string(Count(text, kirune::win32::kSoftBreak)) +
           ", \"line_feeds\": " + std::to_string(Count(text, L"\n")) +
           ", \"rows\": " + std::to_string(SendMessageW(box, EM_GETLINECOUNT, 0, 0));
}

BOOL CALLBACK PrintChild(HWND child, LPARAM focus) {
    const RECT place = PlaceOf(child);
    const std::wstring className = ClassOf(child);
    const std::wstring text = TextOf(child);
    Print("{\"class\": " + Json(className) + ", \"id\": " + std::to_string(GetDlgCtrlID(child)) +
          (className == L"Edit" ? BoxFields(child, text) : ", \"text\": " + Json(text)) +
          ", \"style\": " + std::to_string(GetWindowLongW(child, GWL_STYLE)) + ", \"rect\": [" +
          std::to_string(place.left) + ", " + std::to_string(place.top) + ", " +
          std::to_string(place.right - place.left) + ", " +
          std::to_string(place.bottom - place.top) +
          "], \"focus\": " + (child == reinterpret_cast<HWND>(focus) ? "true" : "false") + "}");
    return TRUE;
}

HWND FindTopWindow(const wchar_t* className, const std::wstring& title) {
    return FindWindowW(className, title.c_str());
}

int PrintControls(const std::wstring& title) {
    HWND window = FindTopWindow(nullptr, title);
    if (window == nullptr) {
        Print("{\"found\": false}");
        return 1;
    }
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread);
    RECT client;
    GetClientRect(window, &client);
    Print("{\"found\": true, \"dpi\": " + std::to_string(GetDpiForWindow(window)) +
          ", \"enabled\": " + (IsWindowEnabled(window) ? "true" : "false") +
          ", \"style\": " + std::to_string(GetWindowLongW(window, GWL_STYLE)) + ", \"client\": [" +
          std::to_string(client.right) + ", " + std::to_string(client.bottom) + "]}");
    EnumChildWindows(window, PrintChild, reinterpret_cast<LPARAM>(thread.hwndFocus));
    return 0;
}

// The box's message is its one label that is not its icon.
BOOL CALLBACK FindMessage(HWND child, LPARAM found) {
    const bool icon = (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
    if (ClassOf(child) == L"Static" && !icon) {
        const std::wstring text = TextOf(child);
        if (!text.empty()) {
            *reinterpret_cast<std::wstring*>(found) = text;
        }
    }
    return TRUE;
}

int AnswerErrorBox(const std::wstring& caption) {
    HWND box = FindTopWindow(L"#32770", caption);
    if (box == nullptr) {
        Print("{\"found\": false}");
        return 1;
    }
    std::wstring message;
    EnumChildWindows(box, FindMessage, reinterpret_cast<LPARAM>(&message));
    HWND owner = GetWindow(box, GW_OWNER);
    Print("{\"found\": true, \"text\": " + Json(message) +
          ", \"owner\": " + Json(owner != nullptr ? TextOf(owner) : L"") + ", \"owner_enabled\": " +
          (owner != nullptr && IsWindowEnabled(owner) ? "true" : "false") + "}");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return 0;
}

// A window of this program's own to open the clipboard with: wine lets two openers without
// a window share it.
HWND OwnWindow() {
    static HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                         GetModuleHandleW(nullptr), nullptr);
    return window;
}

// wine's clipboard manager opens the clipboard for a moment whenever the X selection changes
// hands, so a first try can find it busy.
bool OpenClipboardWithin(HWND owner, DWORD milliseconds) {
    const DWORD start = GetTickCount();
    while (!OpenClipboard(owner)) {
        if (GetTickCount() - start > milliseconds) {
            return false;
        }
        Sleep(20);
    }
    return true;
}

int PrintClipboard() {
    if (!OpenClipboardWithin(OwnWindow(), 2000)) {
        Print("{\"open\": false}");
        return 1;
    }
    std::string formats;
    for (UINT format = EnumClipboardFormats(0); format != 0;
         format = EnumClipboardFormats(format)) {
        formats += (formats.empty() ? "" : ", ") + std::to_string(format);
    }
    CloseClipboard();
    std::wstring text = kirune::win32::ClipboardText(OwnWindow());
    Print("{\"open\": true, \"text\": " + Json(text) + ", \"formats\": [" + formats + "]}");
    return 0;
}

int HoldClipboard() {
    if (!OpenClipboardWithin(OwnWindow(), 60000)) {
        Print("{\"held\": false}");
        return 1;
    }
    Print("{\"held\": true}");
    char rest[256];
    while (std::fread(rest, 1, sizeof rest, stdin) > 0) {
    }
    CloseClipboard();
    return 0;
}

// The window's own calls on a box of this program: Windows gives no other thread a box's
// input context, so they cannot be read back from outside.
int CheckInputMethod() {
    HWND box = CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE | ES_MULTILINE, 0,
                               0, 200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(box);
    SetFocus(box);
    const bool opened = kirune::win32::OpenHiragana(box);
    const kirune::win32::InputMethodState hiragana = kirune::win32::ReadInputMethod(box);
    kirune::win32::DisableInputMethod(box);
    const kirune::win32::InputMethodState disabled = kirune::win32::ReadInputMethod(box);
    DestroyWindow(box);
    Print(std::string("{\"opened\": ") + (opened ? "true" : "false") +
          ", \"open\": " + (hiragana.open ? "true" : "false") +
          ", \"conversion\": " + std::to_string(hiragana.conversion) +
          ", \"context_after_disable\": " + (disabled.hasContext ? "true" : "false") + "}");
    return 0;
}

// Tells the window that it has moved from a monitor of `from` dpi to one of `dpi`, as
// Windows does, with the window's size scaled to match. The suggested rectangle must be in the
// window's own process, where the probe writes it.
int ChangeDpi(const std::wstring& title, int from, int dpi) {
    HWND window = FindTopWindow(nullptr, title);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    HANDLE target = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, process);
    if (window == nullptr || target == nullptr) {
        Print("{\"changed\": false}");
        return 1;
    }
    RECT frame;
    GetWindowRect(window, &frame);
    const RECT suggested{frame.left, frame.top,
                         frame.left + MulDiv(frame.right - frame.left, dpi, from),
                         frame.top + MulDiv(frame.bottom - frame.top, dpi, from)};
    void* remote = VirtualAllocEx(target, nullptr, sizeof suggested, MEM_COMMIT, PAGE_READWRITE);
    WriteProcessMemory(target, remote, &suggested, sizeof suggested, nullptr);
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote));
    VirtualFreeEx(target, remote, 0, MEM_RELEASE);
    CloseHandle(target);
    Print("{\"changed\": true}");
    return 0;
}

LRESULT TextLength(HWND box) {
    return SendMessageW(box, WM_GETTEXTLENGTH, 0, 0);
}

// From the click to the moment the emptied target box holds the result, in seconds.
double TimeCommand(HWND window, int button, HWND target) {
    SendMessageW(target, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    LARGE_INTEGER frequency;
    LARGE_INTEGER start;
    LARGE_INTEGER now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(window, button)));
    while (TextLength(target) == 0) {
        Sleep(1);
    }
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart - start.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

int TimeCommands(const std::wstring& title, std::size_t kana) {
    constexpr int kMorseBox = 103;
    constexpr int kHiraganaBox = 104;
    constexpr int kEncodeButton = 105;
    constexpr int kDecodeButton = 106;
    HWND window = FindTopWindow(nullptr, title);
    if (window == nullptr) {
        Print("{\"found\": false}");
        return 1;
    }
    // The hiragana あ to ん, in an order of its own that repeats rarely.
    std::wstring text(kana, L'\0');
    unsigned state = 12345;
    for (wchar_t& character : text) {
        state = state * 1103515245u + 12345u;
        character = static_cast<wchar_t>(0x3042 + (state >> 16) % (0x3093 - 0x3042));
    }
    // Pasted, as a user would bring in a long text.
    kirune::win32::PlaceText(nullptr, text);
    SendMessageW(GetDlgItem(window, kHiraganaBox), WM_PASTE, 0, 0);
    const double encode = TimeCommand(window, kEncodeButton, GetDlgItem(window, kMorseBox));
    const double decode = TimeCommand(window, kDecodeButton, GetDlgItem(window, kHiraganaBox));
    Print("{\"kana\": " + std::to_string(kana) +
          ", \"morse\": " + std::to_string(TextLength(GetDlgItem(window, kMorseBox))) +
          ", \"encode\": " + std::to_string(encode) + ", \"decode\": " + std::to_string(decode) +
          "}");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    const std::wstring command = argc > 1 ? argv[1] : L"";
    const std::wstring title = argc > 2 ? argv[2] : L"";
    if (command == L"controls") {
        return PrintControls(title);
    }
    if (command == L"error-box") {
        return AnswerErrorBox(title);
    }
    if (command == L"clipboard") {
        return PrintClipboard();
    }
    if (command == L"hold-clipboard") {
        return HoldClipboard();
    }
    if (command == L"input-method") {
        return CheckInputMethod();
    }
    if (command == L"change-dpi" && argc > 4) {
        return ChangeDpi(title, _wtoi(argv[3]), _wtoi(argv[4]));
    }
    if (command == L"time-commands" && argc > 3) {
        return TimeCommands(title, static_cast<std::size_t>(_wtoi(argv[3])));
    }
    std::fputs(
        "usage: window_probe controls|error-box TITLE | clipboard | hold-clipboard | "
        "input-method | change-dpi TITLE FROM TO | time-commands TITLE KANA\n",
        stderr);
    return 2;
}
