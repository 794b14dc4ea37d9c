#pragma once

#include <optional>

#include "shared/sjis_text.h"
#include "sound/device_failure.h"
#include "sound/sound_settings.h"

namespace kirune::window {

// The captions that change with the state, in Shift_JIS with "&" before the access key.
inline constexpr char kPlayCaption[] = "\x8D\xC4\x90\xB6(&P)";  // 再生(&P)
inline constexpr char kStopCaption[] = "\x92\xE2\x8E~(&P)";     // 停止(&P)
// マイクで聞き取る(&R)
inline constexpr char kListenCaption[] =
    "\x83}\x83"
    "C\x83N\x82\xC5\x95\xB7\x82\xAB\x8E\xE6\x82\xE9(&R)";
// 聞き取りを止める(&R)
inline constexpr char kStopListeningCaption[] =
    "\x95\xB7\x82\xAB\x8E\xE6\x82\xE8\x82\xF0\x8E~\x82\xDF\x82\xE9(&R)";

// What the window's behaviour asks of the window that draws it. It only shows what it is
// told and hands over what the user typed; every text is Shift_JIS.
class View {
  public:
    virtual ~View() = default;

    virtual SjisText HiraganaText() = 0;
    virtual SjisText MorseText() = 0;
    // Each replaces the whole box as one step that the box's undo takes back.
    virtual void SetHiraganaText(const SjisText& text) = 0;
    virtual void SetMorseText(const SjisText& text) = 0;
    // Adds text at the end of the Morse box, wherever the user's cursor stands.
    virtual void AppendMorseText(const SjisText& text) = 0;
    // Throws when the clipboard cannot take the text.
    virtual void PlaceOnClipboard(const SjisText& text) = 0;

    virtual void SetPlayCaption(const SjisText& caption) = 0;
    virtual void SetListenCaption(const SjisText& caption) = 0;
    // The overall speed's bounds and value, which follow the character speed.
    virtual void ShowOverallSpeed(const SettingRange& range, int value) = 0;

    // Asks where to save the sound and writes it there, with progress and a way to cancel;
    // says by itself why it could not.
    virtual void SaveWav(SjisText morse, const SoundSettings& settings) = 0;
    // Asks for a sound file and reads the Morse text in it; nothing when the user cancelled
    // or the file could not be read (the view says why).
    virtual std::optional<SjisText> ListenToSoundFile() = 0;

    // An error box with the message as it stands, which the user closes.
    virtual void ShowError(const SjisText& message) = 0;
};

// The sound devices: one sound played and one input listened to at a time. Each reports
// back to the Presenter: SoundEnded or SoundFailed after Play, Heard and then ListeningEnded
// or ListeningFailed after StartListening.
class Devices {
  public:
    virtual ~Devices() = default;

    virtual bool Playing() const = 0;
    virtual void Play(SjisText morse, const SoundSettings& settings) = 0;
    // Stops the sound; SoundEnded follows.
    virtual void StopSound() = 0;

    virtual bool Listening() const = 0;
    virtual void StartListening() = 0;
    // The closing "/" is heard, then ListeningEnded follows.
    virtual void StopListening() = 0;
};

// What the three commands do with a text, Encode and Decode also in Wabun code. The program
// uses the real ones; a test can put in one that fails.
struct Conversions {
    SjisText (*encode)(const SjisText& hiragana);
    SjisText (*decode)(const SjisText& morse);
    SjisText (*formatForClipboard)(const SjisText& morse);
    SjisText (*encodeWabun)(const SjisText& text);
    SjisText (*decodeWabun)(const SjisText& morse);

    static Conversions Real();
};

// The window's behaviour apart from how it is drawn: the window calls one function per
// button and per setting changed, the devices one per event, and the Presenter tells the
// window what to show. A command that fails changes nothing and shows why in an error box.
class Presenter {
  public:
    Presenter(View& view, Devices& devices, const Conversions& conversions = Conversions::Real());

    // In Wabun code while that is on, else in the two-letter code.
    void Encode();
    void Decode();
    void CopyForClipboard();

    // Wabun code for Encode and Decode; off at start and never remembered. The Morse text
    // is the same in either code, so copying, sound and listening do not change.
    void SetWabun(bool on) { wabun_ = on; }
    bool Wabun() const { return wabun_; }

    // Plays the Morse box's text as it stands now, or stops the sound that plays.
    void PlayOrStop();
    void SaveWav();
    void ListenToFile();
    // Listens on the microphone, or stops listening.
    void ListenOrStop();

    void SetSpeed(int speed);
    void SetOverallSpeed(int overallSpeed);
    void SetTone(int tone);
    const SoundSettings& Settings() const { return settings_; }

    void SoundEnded();
    void SoundFailed(SoundFailure failure);
    void Heard(const SjisText& morse);
    void ListeningEnded();
    void ListeningFailed(ListenFailure failure);

  private:
    template <typename Command>
    void Run(Command command);

    View& view_;
    Devices& devices_;
    Conversions conversions_;
    SoundSettings settings_;
    bool wabun_ = false;
};

}  // namespace kirune::window
