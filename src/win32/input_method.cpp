/*
 * Opens, reads and detaches the IME input context of a box through the IMM API. The functions that
 * use the context borrow it through InputContext, which releases it on every return path.
 */
#include "win32/input_method.h"

#include "win32/windows_api.h"

namespace kirune::win32 {

namespace {

// A box's input context, borrowed for as long as it lives.
class InputContext {
  public:
    // ImmGetContext can give null for a box with no context, so the destructor releases only a
    // context it got.
    explicit InputContext(HWND box) : box_(box), context_(ImmGetContext(box)) {}
    ~InputContext() {
        if (context_ != nullptr) {
            ImmReleaseContext(box_, context_);
        }
    }
    InputContext(const InputContext&) = delete;
    InputContext& operator=(const InputContext&) = delete;

    HIMC get() const { return context_; }

  private:
    HWND box_;
    HIMC context_;
};

constexpr DWORD kHiraganaMode = IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE;

}  // namespace

bool OpenHiragana(HWND box) {
    const InputContext context(box);
    if (context.get() == nullptr) {
        return false;
    }
    DWORD conversion = 0;
    // If reading the status fails, these starting values stand: phrase prediction, and a
    // conversion made of the hiragana bits alone.
    DWORD sentence = IME_SMODE_PHRASEPREDICT;
    ImmGetConversionStatus(context.get(), &conversion, &sentence);
    // Katakana is the other native mode; how the user types (roman or kana keys) stays.
    conversion = (conversion & ~IME_CMODE_KATAKANA) | kHiraganaMode;
    // && stops at a failed open and returns false without setting the mode.
    return ImmSetOpenStatus(context.get(), TRUE) &&
           ImmSetConversionStatus(context.get(), conversion, sentence);
}

void DisableInputMethod(HWND box) {
    // Associating a null context with no flags detaches the box's context, so later reads find
    // none.
    ImmAssociateContextEx(box, nullptr, 0);
}

InputMethodState ReadInputMethod(HWND box) {
    const InputContext context(box);
    if (context.get() == nullptr) {
        // With no context the IME reads as closed, with conversion 0.
        return {false, false, 0};
    }
    DWORD conversion = 0;
    DWORD sentence = 0;
    ImmGetConversionStatus(context.get(), &conversion, &sentence);
    return {true, ImmGetOpenStatus(context.get()) != FALSE, conversion};
}

}  // namespace kirune::win32
