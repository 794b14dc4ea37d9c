#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "shared/sjis_text.h"
#include "win32/handles.h"
#include "win32/layout.h"
#include "win32/windows_api.h"
#include "window/presenter.h"

namespace kirune::win32 {

// The program's one window: the hiragana box above, the Morse box below, the buttons that
// convert between them and copy the Morse text, and the sound rows. It creates the
// controls, hands what the user does to the window's behaviour (window::Presenter) and
// shows what that tells it.
class TfrmMain : public window::View {
  public:
    explicit TfrmMain(HINSTANCE instance);
    ~TfrmMain() override;
    TfrmMain(const TfrmMain&) = delete;
    TfrmMain& operator=(const TfrmMain&) = delete;

    // Creates and shows the window; false when Windows refuses.
    bool Show(int showCommand);

    // Keys the window handles before they reach a control: Tab and Shift+Tab, the
    // accelerators, and Enter on a button. True when `message` was taken.
    bool TakeKey(const MSG& message);

  private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    // The handlers of the window's messages, with the parameters windowsx.h cracks out.
    BOOL OnCreate(HWND window, LPCREATESTRUCT create);
    void OnCommand(HWND window, int id, HWND control, UINT code);
    void OnActivate(HWND window, UINT state, HWND other, BOOL minimized);
    void OnSetFocus(HWND window, HWND previous);
    void OnDestroy(HWND window);
    void OnDpiChanged(int dpi, const RECT& suggested);
    void OnSize(HWND window, UINT state, int width, int height);
    void OnHScroll(HWND window, HWND control, UINT code, int position);
    void OnVScroll(HWND window, HWND control, UINT code, int position);

    void CreateControls();
    void Lay(int dpi);
    void UpdateScrollBars();
    void ScrollBy(int bar, UINT code);
    void ScrollTo(POINT to);
    void SetUpSettings();
    HWND Control(ControlId id) const { return GetDlgItem(window_, id); }

    void MoveFocus(bool backwards);
    bool RunAccelerator(wchar_t letter);
    void Press(ControlId button);

    void OnSettingChanged(ControlId box);

    SjisText HiraganaText() override;
    SjisText MorseText() override;
    void SetHiraganaText(const SjisText& text) override;
    void SetMorseText(const SjisText& text) override;
    void AppendMorseText(const SjisText& text) override;
    void PlaceOnClipboard(const SjisText& text) override;
    void SetPlayCaption(const SjisText& caption) override;
    void SetListenCaption(const SjisText& caption) override;
    void ShowOverallSpeed(const SettingRange& range, int value) override;
    void SaveWav(SjisText morse, const SoundSettings& settings) override;
    std::optional<SjisText> ListenToSoundFile() override;
    void ShowError(const SjisText& message) override;

    SjisText ReadBox(ControlId box) const;
    void WriteBox(ControlId box, const SjisText& text);
    void ShowSetting(ControlId upDown, const SettingRange& range, int value);

    HINSTANCE instance_;
    std::unique_ptr<window::Devices> devices_;
    window::Presenter presenter_;
    HWND window_ = nullptr;
    HWND focus_ = nullptr;
    int dpi_ = kDesignDpi;
    POINT scroll_{0, 0};  // how far the controls are scrolled, in pixels
    UniqueFont font_;
    std::map<wchar_t, ControlId> accelerators_;
};

}  // namespace kirune::win32
