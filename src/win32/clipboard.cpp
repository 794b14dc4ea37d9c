#include "win32/clipboard.h"

#include <cstring>

#include "shared/error_message.h"
#include "win32/handles.h"
#include "win32/text_edge.h"

namespace kirune::win32 {

namespace {

// The clipboard, open for as long as it lives.
class OpenClipboardScope {
  public:
    explicit OpenClipboardScope(HWND owner) {
        if (!OpenClipboard(owner)) {
            throw Error(ToSjis(L"クリップボードを開くことができません"));
        }
    }
    ~OpenClipboardScope() { CloseClipboard(); }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
};

UniqueGlobal CopyToGlobal(std::wstring_view text) {
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!block) {
        return block;
    }
    if (void* data = GlobalLock(block.get())) {
        std::memcpy(data, text.data(), text.size() * sizeof(wchar_t));
        static_cast<wchar_t*>(data)[text.size()] = L'\0';
        GlobalUnlock(block.get());
        return block;
    }
    return nullptr;
}

}  // namespace

void PlaceText(HWND owner, std::wstring_view text) {
    // The text is copied before the clipboard is opened, so that running out of memory
    // leaves the clipboard as it was.
    UniqueGlobal block = CopyToGlobal(text);
    if (!block) {
        throw std::bad_alloc();
    }
    OpenClipboardScope clipboard(owner);
    EmptyClipboard();
    if (SetClipboardData(CF_UNICODETEXT, block.get()) != nullptr) {
        block.release();  // the clipboard owns it now
    }
}

std::wstring ClipboardText(HWND owner) {
    OpenClipboardScope clipboard(owner);
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data == nullptr) {
        return {};
    }
    const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
    if (text == nullptr) {
        return {};
    }
    std::wstring copy(text, wcsnlen(text, GlobalSize(data) / sizeof(wchar_t)));
    GlobalUnlock(data);
    return copy;
}

}  // namespace kirune::win32
