#pragma once

#include <span>

#include "win32/windows_api.h"

namespace kirune::win32 {

// The controls' ids; a command button's id is also its WM_COMMAND id.
enum ControlId : int {
    kSourceLabel = 101,
    kResultLabel,
    kMorseBox,
    kHiraganaBox,
    kEncodeButton,
    kDecodeButton,
    kCopyButton,
    kPlayButton,
    kSpeedLabel,
    kSpeedBox,
    kSpeedUpDown,
    kFarnsworthLabel,
    kFarnsworthBox,
    kFarnsworthUpDown,
    kToneLabel,
    kToneBox,
    kToneUpDown,
    kSaveWavButton,
    kListenFileButton,
    kListenMicButton,
    kWabunBox,
};

struct Box {
    int left, top, width, height;
};

// A control as the window creates it. Rectangles are at 120 dpi, relative to the client
// area, and scaled by the window's dpi; a label's accelerator moves the focus to `buddy`.
struct ControlRow {
    const wchar_t* className;
    const wchar_t* caption;
    ControlId id;
    Box design;
    DWORD style;
    ControlId buddy;
};

// In the order of creation: an up-down control takes the control created before it.
std::span<const ControlRow> Controls();

// Tab and Shift+Tab move along this order.
std::span<const ControlId> TabOrder();

// The client area at 120 dpi: the controls with a margin of 8 on the right and at the
// bottom as on the left; the window's place on the screen at 120 dpi.
constexpr SIZE kDesignClientSize{505, 617};
constexpr POINT kDesignPosition{192, 112};
constexpr int kDesignDpi = 120;
// The font's character height at 120 dpi.
constexpr int kDesignFontHeight = 15;

int Scale(int design, int dpi);
Box ScaleBox(const Box& design, int dpi);

// The accelerator letter of a caption ("ひらがな(&H)" gives 'H'), upper case; 0 for none.
wchar_t AcceleratorOf(const wchar_t* caption);

}  // namespace kirune::win32
