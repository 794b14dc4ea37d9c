/*
 * Holds the main window's controls as a table in creation order, with rectangles at 120 dpi,
 * together with the tab order and the arithmetic that scales design values to the window's dpi. A
 * label row names in buddy the box its accelerator focuses. Each up-down row follows the number
 * box that UDS_AUTOBUDDY attaches it to, so its rectangle stays empty and UDS_ALIGNRIGHT places it
 * beside that box.
 */
#include "win32/layout.h"

#include <cwctype>

#include "win32/windows_api.h"

namespace kirune::win32 {

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kLabel = kChild | SS_LEFT;
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
// ES_WANTRETURN keeps Enter as a new line in the box, and ES_AUTOVSCROLL scrolls as typing reaches
// the bottom.
constexpr DWORD kTextBox =
    kChild | WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
constexpr DWORD kCheckBox = kChild | WS_TABSTOP | BS_AUTOCHECKBOX;
// ES_NUMBER lets only digits be typed; the up-down's UDS_SETBUDDYINT writes its position into the
// box, and UDS_NOTHOUSANDS keeps that text to digits.
constexpr DWORD kNumberBox = kChild | WS_TABSTOP | WS_BORDER | ES_NUMBER | ES_LEFT;
constexpr DWORD kUpDown =
    kChild | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
constexpr ControlId kNone = static_cast<ControlId>(0);

// Creation order is not tab order: the Morse box is created before the hiragana box, and TabOrder
// puts the hiragana box first.
constexpr ControlRow kControls[] = {
    {L"STATIC", L"ひらがな(&H)", kSourceLabel, {16, 16, 75, 15}, kLabel, kHiraganaBox},
    {L"STATIC", L"モールス符号(&M)", kResultLabel, {16, 264, 107, 15}, kLabel, kMorseBox},
    {L"EDIT", L"", kMorseBox, {8, 296, 489, 185}, kTextBox, kNone},
    {L"EDIT", L"", kHiraganaBox, {8, 48, 489, 169}, kTextBox, kNone},
    {L"BUTTON", L"ひらがな >> モールス(&E)", kEncodeButton, {296, 224, 201, 25}, kButton, kNone},
    {L"BUTTON", L"ひらがな << モールス(&D)", kDecodeButton, {296, 264, 201, 25}, kButton, kNone},
    {L"BUTTON",
     L"適当に改行を入れてモールス符号をClipboardへ(&C)",
     kCopyButton,
     {8, 488, 489, 25},
     kButton,
     kNone},
    {L"BUTTON", L"再生(&P)", kPlayButton, {8, 520, 121, 25}, kButton, kNone},
    {L"STATIC", L"速さ(&S)", kSpeedLabel, {145, 525, 48, 15}, kLabel, kSpeedBox},
    {L"EDIT", L"", kSpeedBox, {197, 520, 89, 25}, kNumberBox, kNone},
    {UPDOWN_CLASSW, L"", kSpeedUpDown, {0, 0, 0, 0}, kUpDown, kNone},
    {L"STATIC", L"実効速度(&F)", kFarnsworthLabel, {302, 525, 80, 15}, kLabel, kFarnsworthBox},
    {L"EDIT", L"", kFarnsworthBox, {386, 520, 111, 25}, kNumberBox, kNone},
    {UPDOWN_CLASSW, L"", kFarnsworthUpDown, {0, 0, 0, 0}, kUpDown, kNone},
    {L"STATIC", L"音程(&T)", kToneLabel, {145, 557, 48, 15}, kLabel, kToneBox},
    {L"EDIT", L"", kToneBox, {197, 552, 89, 25}, kNumberBox, kNone},
    {UPDOWN_CLASSW, L"", kToneUpDown, {0, 0, 0, 0}, kUpDown, kNone},
    {L"BUTTON", L"和文モールス(&J)", kWabunBox, {302, 552, 195, 25}, kCheckBox, kNone},
    {L"BUTTON", L"WAV保存(&W)...", kSaveWavButton, {8, 552, 121, 25}, kButton, kNone},
    {L"BUTTON",
     L"音声ファイルを聞き取る(&L)...",
     kListenFileButton,
     {8, 584, 241, 25},
     kButton,
     kNone},
    {L"BUTTON", L"マイクで聞き取る(&R)", kListenMicButton, {256, 584, 241, 25}, kButton, kNone},
};

// Only the ids listed here are in the order; labels and up-downs are not.
constexpr ControlId kTabOrder[] = {
    kHiraganaBox, kMorseBox,      kEncodeButton,     kDecodeButton,
    kCopyButton,  kPlayButton,    kSpeedBox,         kFarnsworthBox,
    kToneBox,     kSaveWavButton, kListenFileButton, kListenMicButton,
};

}  // namespace

std::span<const ControlRow> Controls() {
    return kControls;
}

std::span<const ControlId> TabOrder() {
    return kTabOrder;
}

int Scale(int design, int dpi) {
    // MulDiv rounds to the nearest integer: 107 at 96 dpi is 107 × 96 / 120 = 85.6, which gives
    // 86.
    return MulDiv(design, dpi, kDesignDpi);
}

// Edges are scaled rather than sizes, so that controls that meet at 120 dpi still meet.
Box ScaleBox(const Box& design, int dpi) {
    // For {8, 48, 489, 169} at 144 dpi, left 9.6 gives 10 and right 497 × 1.2 = 596.4 gives 596, a
    // width of 586; top 57.6 gives 58 and bottom 260.4 gives 260, a height of 202.
    const int left = Scale(design.left, dpi);
    const int top = Scale(design.top, dpi);
    return {left, top, Scale(design.left + design.width, dpi) - left,
            Scale(design.top + design.height, dpi) - top};
}

wchar_t AcceleratorOf(const wchar_t* caption) {
    // The loop stops before the last unit, so c[1] is always inside the string; an empty caption
    // reads no further than its null, and a trailing & gives 0.
    for (const wchar_t* c = caption; *c != L'\0' && c[1] != L'\0'; ++c) {
        if (*c == L'&' && c[1] != L'&') {
            // towupper makes the result upper case whatever case the caption uses.
            return static_cast<wchar_t>(std::towupper(c[1]));
        }
    }
    return 0;
}

}  // namespace kirune::win32
