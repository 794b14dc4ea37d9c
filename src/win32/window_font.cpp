/*
 * Picks, once and on first use, a Japanese Gothic face that this machine has, and builds the
 * window's font from it at a given DPI.
 */
#include "win32/window_font.h"

#include <cwchar>

#include "win32/layout.h"

namespace kirune::win32 {

namespace {

// In order of preference: the first one installed is used, and the first entry stands when none is
// found.
constexpr const wchar_t* kFaces[] = {
    L"ＭＳ Ｐゴシック", L"MS PGothic", L"Yu Gothic UI", L"Meiryo UI",        L"ＭＳ ゴシック",
    L"MS Gothic",       L"IPAPGothic", L"IPAGothic",    L"Noto Sans CJK JP", L"VL PGothic",
};

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    // Returning zero ends the enumeration at the first match, since one match is enough.
    return 0;
}

bool FaceExists(HDC screen, const wchar_t* face) {
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    // Copying at most LF_FACESIZE - 1 characters leaves the last element zero from the
    // value-initialised struct, so the name always ends.
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    bool found = false;
    EnumFontFamiliesExW(screen, &wanted, NoteFound, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

const wchar_t* ChosenFace() {
    HDC screen = GetDC(nullptr);
    const wchar_t* chosen = kFaces[0];
    for (const wchar_t* face : kFaces) {
        if (FaceExists(screen, face)) {
            chosen = face;
            break;
        }
    }
    ReleaseDC(nullptr, screen);
    return chosen;
}

}  // namespace

UniqueFont WindowFont(int dpi) {
    // A function-local static: the fonts are searched only on the first call, and calls at other
    // DPIs reuse the same face.
    static const wchar_t* const face = ChosenFace();
    LOGFONTW font{};
    // A negative height asks GDI for the character height in pixels, scaled from the design height
    // for this DPI.
    font.lfHeight = -Scale(kDesignFontHeight, dpi);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return UniqueFont(CreateFontIndirectW(&font));
}

}  // namespace kirune::win32
