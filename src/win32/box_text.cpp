/*
 * Keeps a multi-line edit box's text cut into rows of the box's width by soft breaks. Every path
 * that puts text in (replacing the selection, pasting, recutting) measures the units in the box's
 * font and adds breaks through WithSoftBreaks, and every path that takes text out (copying,
 * cutting, BoxText) removes them with WithoutSoftBreaks. The subclass that KeepRowsShort installs
 * sends the box's paste, copy and cut messages along these paths. RecutRows carries the selection
 * from the old rows to the new ones through positions in the text without breaks.
 */
#include "win32/box_text.h"

#include <algorithm>
#include <vector>

#include "shared/error_message.h"
#include "win32/clipboard.h"
#include "win32/soft_breaks.h"

namespace kirune::win32 {

namespace {

constexpr UINT_PTR kRowsSubclass = 1;

// The width in the box's font of every UTF-16 unit `text` holds, and 0 for the others, as
// the box measures its lines.
std::vector<int> UnitWidths(HWND box, std::wstring_view text) {
    std::vector<int> widths(0x10000, 0);
    // A separate flag keeps a unit whose width is 0 from being measured again, so each distinct
    // unit costs one GetCharWidth32W call however often it appears.
    std::vector<bool> measured(0x10000, false);
    HDC dc = GetDC(box);
    // The box's font must be selected into the DC, or the widths would be those of the DC's
    // default font; the old object goes back in before the DC is released.
    HGDIOBJ previous = SelectObject(dc, GetWindowFont(box));
    for (const wchar_t unit : text) {
        if (!measured[unit]) {
            measured[unit] = true;
            INT width = 0;
            GetCharWidth32W(dc, unit, unit, &width);
            widths[unit] = width;
        }
    }
    SelectObject(dc, previous);
    ReleaseDC(box, dc);
    return widths;
}

std::wstring InRows(HWND box, std::wstring_view text) {
    RECT format{};
    // EM_GETRECT gives the formatting rectangle, the area inside the margins where the box lays
    // out its lines, so rows are cut to that width and not to the window's.
    SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    return WithSoftBreaks(text, format.right - format.left, UnitWidths(box, text));
}

void ReplaceSelection(HWND box, std::wstring_view text) {
    const std::wstring rows = InRows(box, text);
    SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(rows.c_str()));
}

std::wstring RawText(HWND box) {
    // The extra unit leaves room for the null that GetWindowTextW writes; the resize then keeps
    // only the units it reports as copied.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring SelectedText(HWND box) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const std::wstring text = RawText(box);
    // Clamping end to the text read, and start to end, keeps substr from starting past the end and
    // keeps end - start from wrapping below zero.
    end = std::min<DWORD>(end, static_cast<DWORD>(text.size()));
    start = std::min(start, end);
    return WithoutSoftBreaks(text.substr(start, end - start));
}

// As the box's own commands do, a clipboard another program holds makes them do nothing.
bool CopySelection(HWND box) {
    try {
        PlaceText(box, SelectedText(box));
        return true;
    } catch (const Error&) {
        // False tells WM_CUT not to delete the selection, so a failed copy never loses the text.
        return false;
    }
}

void Paste(HWND box) {
    try {
        // Empty clipboard text, or a clipboard that cannot be opened, leaves the selection as it
        // is.
        if (const std::wstring text = ClipboardText(box); !text.empty()) {
            ReplaceSelection(box, text);
        }
    } catch (const Error&) {
    }
}

LRESULT CALLBACK RowsProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR) {
    switch (message) {
        case WM_PASTE:
            Paste(box);
            return 0;
        case WM_COPY:
            CopySelection(box);
            return 0;
        case WM_CUT:
            if (CopySelection(box)) {
                // The cut goes through EM_REPLACESEL with TRUE, so Ctrl+Z can bring the text back.
                SendMessageW(box, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
            }
            return 0;
        case WM_NCDESTROY:
            // The subclass is removed on the window's last message, and the message still goes on
            // to DefSubclassProc.
            RemoveWindowSubclass(box, RowsProcedure, kRowsSubclass);
            break;
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

}  // namespace

void KeepRowsShort(HWND box) {
    // The same procedure and id name one subclass, so calling this twice for a box does not add a
    // second one.
    SetWindowSubclass(box, RowsProcedure, kRowsSubclass, 0);
}

std::wstring BoxText(HWND box) {
    return WithoutSoftBreaks(RawText(box));
}

void ReplaceBoxText(HWND box, std::wstring_view text) {
    // Selecting everything and replacing the selection makes the change a single step that can be
    // undone.
    Edit_SetSel(box, 0, -1);
    ReplaceSelection(box, text);
}

void RecutRows(HWND box) {
    const std::wstring old = RawText(box);
    // The old soft breaks are taken out before cutting again, so rows follow the present width;
    // when nothing changes, text and selection are left alone.
    const std::wstring rows = InRows(box, WithoutSoftBreaks(old));
    if (rows == old) {
        return;
    }
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // Each end of the selection is mapped to its place in the text without soft breaks and then to
    // the same place in the new rows.
    const auto moved = [&](DWORD place) {
        return static_cast<int>(RowsPosition(rows, PlainPosition(old, place)));
    };
    SetWindowTextW(box, rows.c_str());
    Edit_SetSel(box, moved(start), moved(end));
}

}  // namespace kirune::win32
