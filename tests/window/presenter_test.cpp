/*
 * Tests for Presenter, which reads and writes the window's text boxes, runs the conversions and
 * drives the sound and listening devices. One FakeWindow serves as both the View and the Devices,
 * so each test checks everything the presenter did through its fields. Table-driven suites cover
 * the commands, failing conversions, failing devices and setting ranges, and single tests cover
 * the Wabun switch, playing, listening and Save WAV. Texts are written in UTF-8 and converted with
 * Sjis. ASCII Morse is used as it stands.
 */
#include "window/presenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "shared/error_message.h"
#include "support/case_name.h"
#include "support/sjis.h"

namespace kirune::window {
namespace {

using test::Sjis;

// A window that shows what it is told and remembers it, and sound devices that only
// remember what they were asked.
class FakeWindow final : public View, public Devices {
  public:
    // A test sets these before a call to stand for what the user typed, and reads them afterwards
    // to see what the presenter wrote.
    SjisText hiragana, morse, clipboard;
    // The captions start at the idle values, so a test can tell whether the presenter changed
    // them.
    SjisText playCaption = kPlayCaption, listenCaption = kListenCaption;
    // Every ShowError call is appended, so tests check both how many messages there were and their
    // order; an empty vector means nothing was shown.
    std::vector<SjisText> errors;
    std::optional<SettingRange> overallRange;
    int overallValue = 0;
    // When set, PlaceOnClipboard throws before it writes, so the clipboard keeps its old text.
    bool clipboardRefuses = false;
    // Save WAV and the sound file dialog.
    std::optional<std::pair<SjisText, SoundSettings>> savedWav;
    // nullopt stands for a cancelled dialog, and ListenToSoundFile returns it as it is.
    std::optional<SjisText> soundFileMorse;
    // The devices.
    bool playing = false, listening = false;
    std::optional<std::pair<SjisText, SoundSettings>> played;
    int soundStops = 0, listeningStops = 0;

    SjisText HiraganaText() override { return hiragana; }
    SjisText MorseText() override { return morse; }
    void SetHiraganaText(const SjisText& text) override { hiragana = text; }
    void SetMorseText(const SjisText& text) override { morse = text; }
    // Heard text is joined with no separator, so any spacing must come from the heard text itself.
    void AppendMorseText(const SjisText& text) override { morse += text; }
    void PlaceOnClipboard(const SjisText& text) override {
        if (clipboardRefuses) {
            // The failure table expects this message to reach ShowError with a full stop added.
            throw Error(Sjis("クリップボードを開くことができません"));
        }
        clipboard = text;
    }
    void SetPlayCaption(const SjisText& caption) override { playCaption = caption; }
    void SetListenCaption(const SjisText& caption) override { listenCaption = caption; }
    void ShowOverallSpeed(const SettingRange& range, int value) override {
        overallRange = range;
        overallValue = value;
    }
    void SaveWav(SjisText text, const SoundSettings& settings) override {
        savedWav.emplace(std::move(text), settings);
    }
    std::optional<SjisText> ListenToSoundFile() override { return soundFileMorse; }
    void ShowError(const SjisText& message) override { errors.push_back(message); }

    bool Playing() const override { return playing; }
    void Play(SjisText text, const SoundSettings& settings) override {
        played.emplace(std::move(text), settings);
        playing = true;
    }
    // Stopping does not clear playing, because a stop is only a request and the end is reported
    // later through SoundEnded.
    void StopSound() override { ++soundStops; }
    bool Listening() const override { return listening; }
    void StartListening() override { listening = true; }
    void StopListening() override { ++listeningStops; }
};

// Conversions that always throw, each with a different kind of exception, so the failure table can
// check how each kind becomes a message.
SjisText OutOfMemory(const SjisText&) {
    throw std::bad_alloc();
}

SjisText PermissionDenied(const SjisText&) {
    throw std::runtime_error("Permission denied");
}

SjisText FailsWithFullStop(const SjisText&) {
    throw std::runtime_error("Disk full.");
}

SjisText FailsInKana(const SjisText&) {
    throw Error(Sjis("書けません"));
}

using Command = void (Presenter::*)();

// The texts are in UTF-8 and are converted with Sjis before they go into the window. An empty
// clipboardAfter means nothing was copied, since the fake's clipboard starts empty.
struct CommandCase {
    const char* name;
    Command command;
    std::string hiragana, morse;  // before, in UTF-8
    std::string hiraganaAfter, morseAfter, clipboardAfter;
    bool wabun = false;
    // Gives the case its name in gtest's output instead of a dump of its bytes.
    friend void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }
};

// The Wabun rows share a Morse tail but do not round-trip: encoding starts from "がっこう" and
// decoding the same signs gives "がつこう". Copying leaves both boxes alone, and with these texts the
// clipboard gets the Morse box unchanged.
const CommandCase kCommandCases[] = {
    {"encode writes the Morse box", &Presenter::Encode, "かな", "old", "かな", "-.- .- -. .- /",
     ""},
    {"decode writes the hiragana box", &Presenter::Decode, "old", "-.- .- -. .- /", "かな",
     "-.- .- -. .- /", ""},
    {"copy leaves both boxes", &Presenter::CopyForClipboard, "かな", "-.- .- /", "かな", "-.- .- /",
     "-.- .- /"},
    {"encode in Wabun", &Presenter::Encode, "JA1がっこう", "old", "JA1がっこう",
     "...-. .--- .- .---- -..--- .-.. .. .--. ---- ..- /", "", true},
    {"decode in Wabun", &Presenter::Decode, "old", "-..--- .-.. .. .--. ---- ..- /", "がつこう",
     "-..--- .-.. .. .--. ---- ..- /", "", true},
    {"copy the same in Wabun", &Presenter::CopyForClipboard, "かな", ".-.. .. /", "かな",
     ".-.. .. /", ".-.. .. /", true},
};

class PresenterCommands : public testing::TestWithParam<CommandCase> {};

// Each case fills both boxes, runs its command through the member pointer, then checks both boxes,
// the clipboard, and that no error was shown.
TEST_P(PresenterCommands, ReadOneBoxAndWriteTheOther) {
    const CommandCase& c = GetParam();
    FakeWindow window;
    window.hiragana = Sjis(c.hiragana);
    window.morse = Sjis(c.morse);
    Presenter presenter(window, window);
    // Called for every case, so the non-Wabun rows run with the switch explicitly off.
    presenter.SetWabun(c.wabun);

    (presenter.*c.command)();

    EXPECT_EQ(window.hiragana, Sjis(c.hiraganaAfter));
    EXPECT_EQ(window.morse, Sjis(c.morseAfter));
    EXPECT_EQ(window.clipboard, Sjis(c.clipboardAfter));
    EXPECT_TRUE(window.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, PresenterCommands, testing::ValuesIn(kCommandCases),
                         test::CaseName());

struct FailureCase {
    const char* name;
    Command command;
    Conversions conversions;
    bool clipboardRefuses;
    std::string message;  // UTF-8
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

// Starts from the real conversions and replaces only the non-null arguments, so each case breaks
// exactly one of them. For example, With(nullptr, OutOfMemory, nullptr) makes only decode throw.
Conversions With(SjisText (*encode)(const SjisText&), SjisText (*decode)(const SjisText&),
                 SjisText (*format)(const SjisText&)) {
    Conversions conversions = Conversions::Real();
    conversions.encode = encode ? encode : conversions.encode;
    conversions.decode = decode ? decode : conversions.decode;
    conversions.formatForClipboard = format ? format : conversions.formatForClipboard;
    return conversions;
}

// These cases show the message rules. bad_alloc gives a fixed text, while runtime_error and Error
// give their own text. A full stop is added unless the text already ends in one, so "Disk full."
// stays as it is and "Permission denied" gains one.
const FailureCase kFailureCases[] = {
    {"encode out of memory", &Presenter::Encode, With(OutOfMemory, nullptr, nullptr), false,
     "メモリが足りません."},
    {"decode out of memory", &Presenter::Decode, With(nullptr, OutOfMemory, nullptr), false,
     "メモリが足りません."},
    {"copy out of memory", &Presenter::CopyForClipboard, With(nullptr, nullptr, OutOfMemory), false,
     "メモリが足りません."},
    {"clipboard held by another program", &Presenter::CopyForClipboard, Conversions::Real(), true,
     "クリップボードを開くことができません."},
    {"a system's message gets a full stop", &Presenter::Encode,
     With(PermissionDenied, nullptr, nullptr), false, "Permission denied."},
    {"a message with its full stop keeps it", &Presenter::Decode,
     With(nullptr, FailsWithFullStop, nullptr), false, "Disk full."},
    {"a message ending in kana gets one", &Presenter::Encode, With(FailsInKana, nullptr, nullptr),
     false, "書けません."},
};

class PresenterFailures : public testing::TestWithParam<FailureCase> {};

// A command that fails says why and changes neither box nor the clipboard.
TEST_P(PresenterFailures, ShowTheMessageAndChangeNothing) {
    const FailureCase& c = GetParam();
    FakeWindow window;
    window.hiragana = Sjis("かな");
    window.morse = "-- --- /";
    // A clipboard that already holds text shows whether a failed copy wrote anything.
    window.clipboard = "before";
    window.clipboardRefuses = c.clipboardRefuses;
    // The third argument injects the conversions; the two-argument form used elsewhere gives the
    // real results seen in the command table.
    Presenter presenter(window, window, c.conversions);

    (presenter.*c.command)();

    // Exactly one message is expected, which rules out a second error shown for the same failure.
    EXPECT_EQ(window.errors, std::vector<SjisText>{Sjis(c.message)});
    EXPECT_EQ(window.hiragana, Sjis("かな"));
    EXPECT_EQ(window.morse, "-- --- /");
    EXPECT_EQ(window.clipboard, "before");
}

INSTANTIATE_TEST_SUITE_P(Table, PresenterFailures, testing::ValuesIn(kFailureCases),
                         test::CaseName());

// Wabun code is off at start, and Encode uses it only while it is on.
TEST(PresenterWabun, EncodeFollowsTheSwitch) {
    FakeWindow window;
    window.hiragana = Sjis("か");
    Presenter presenter(window, window);
    EXPECT_FALSE(presenter.Wabun());
    // The steps go off, on and off for the same "か". Getting the first code back in the last step
    // shows that SetWabun(false) restores plain encoding.
    const std::pair<bool, const char*> steps[] = {
        {false, "-.- .- /"}, {true, ".-.. /"}, {false, "-.- .- /"}};
    for (const auto& [wabun, morse] : steps) {
        presenter.SetWabun(wabun);
        presenter.Encode();
        EXPECT_EQ(window.morse, morse) << wabun;
    }
}

// A Wabun command that fails says why and changes nothing, as the others do.
TEST(PresenterWabun, FailureChangesNothing) {
    FakeWindow window;
    window.hiragana = Sjis("かな");
    window.morse = "-- --- /";
    Conversions conversions = Conversions::Real();
    // Only the Wabun conversions are broken and the plain ones stay real, so any error here proves
    // the Wabun path was taken.
    conversions.encodeWabun = OutOfMemory;
    conversions.decodeWabun = FailsInKana;
    Presenter presenter(window, window, conversions);
    presenter.SetWabun(true);

    presenter.Encode();
    presenter.Decode();

    // The errors arrive in call order, Encode first and then Decode.
    EXPECT_EQ(window.errors,
              (std::vector<SjisText>{Sjis("メモリが足りません."), Sjis("書けません.")}));
    EXPECT_EQ(window.hiragana, Sjis("かな"));
    EXPECT_EQ(window.morse, "-- --- /");
}

TEST(PresenterSound, PlayTakesTheTextAsItStandsAndStopWaitsForTheEnd) {
    FakeWindow window;
    window.morse = "-.- .- /";
    Presenter presenter(window, window);
    // The overall speed is left at its default of 20, since raising the speed does not change it;
    // SoundSettings is ordered speed, overall speed, tone.
    presenter.SetSpeed(30);
    presenter.SetTone(600);

    presenter.PlayOrStop();
    ASSERT_TRUE(window.played);
    EXPECT_EQ(window.played->first, "-.- .- /");
    EXPECT_EQ(window.played->second, (SoundSettings{30, 20, 600}));
    EXPECT_EQ(window.playCaption, kStopCaption);

    // A second press while playing asks the device to stop once, but the caption stays until the
    // end is reported.
    presenter.PlayOrStop();
    EXPECT_EQ(window.soundStops, 1);
    EXPECT_EQ(window.playCaption, kStopCaption) << "the caption changes when the sound ends";

    // The playing flag is cleared by hand before SoundEnded, as a device that has finished would
    // report.
    window.playing = false;
    presenter.SoundEnded();
    EXPECT_EQ(window.playCaption, kPlayCaption);
    EXPECT_TRUE(window.errors.empty());
}

// Without a sign there is nothing to hear: no device is asked, so not even a missing sound
// server shows; Save WAV asks for no file.
TEST(PresenterSound, TextWithoutSignMakesNoSound) {
    // None of these contains a Morse sign: one is empty, one is letters and slashes, one is only
    // slashes and spaces. Each text gets a fresh window and presenter.
    for (const char* morse : {"", "x / KA /", "/ / "}) {
        FakeWindow window;
        window.morse = morse;
        Presenter presenter(window, window);
        presenter.PlayOrStop();
        presenter.SaveWav();
        EXPECT_FALSE(window.played) << morse;
        EXPECT_FALSE(window.savedWav) << morse;
        EXPECT_EQ(window.playCaption, kPlayCaption) << morse;
    }
}

TEST(PresenterSound, SaveWavTakesTheTextAndTheSettings) {
    FakeWindow window;
    window.morse = "-- --- /";
    Presenter presenter(window, window);
    // The overall speed of 8 is accepted because it is below the speed of 12, and the tone keeps
    // its default of 700.
    presenter.SetSpeed(12);
    presenter.SetOverallSpeed(8);

    presenter.SaveWav();

    ASSERT_TRUE(window.savedWav);
    EXPECT_EQ(window.savedWav->first, "-- --- /");
    EXPECT_EQ(window.savedWav->second, (SoundSettings{12, 8, 700}));
}

struct DeviceFailureCase {
    const char* name;
    // A std::function lets one table call either SoundFailed or ListeningFailed.
    std::function<void(Presenter&)> fail;
    std::string message;  // UTF-8
    friend void PrintTo(const DeviceFailureCase& c, std::ostream* os) { *os << c.name; }
};

const DeviceFailureCase kDeviceFailureCases[] = {
    {"no sound server", [](Presenter& p) { p.SoundFailed(SoundFailure::NoDevice); },
     "音を出せません: サウンドサーバーか音声の出力先が見つかりません."},
    {"server does not answer", [](Presenter& p) { p.SoundFailed(SoundFailure::NoAnswer); },
     "音を出せません: サウンドサーバーが応答しません."},
    {"server refuses", [](Presenter& p) { p.SoundFailed(SoundFailure::Refused); },
     "音を出せません: サウンドサーバーが再生を受け付けません."},
    {"no input", [](Presenter& p) { p.ListeningFailed(ListenFailure::NoDevice); },
     "マイクで聞き取れません: 音声の入力が見つかりません."},
    {"input refused", [](Presenter& p) { p.ListeningFailed(ListenFailure::CannotOpen); },
     "マイクで聞き取れません: 音声の入力を開けません."},
    {"input server does not answer",
     [](Presenter& p) { p.ListeningFailed(ListenFailure::NoAnswer); },
     "マイクで聞き取れません: サウンドサーバーが応答しません."},
};

class PresenterDeviceFailures : public testing::TestWithParam<DeviceFailureCase> {};

// A device that fails puts both buttons back to start and says why.
TEST_P(PresenterDeviceFailures, RestoreTheCaptionAndSayWhy) {
    const DeviceFailureCase& c = GetParam();
    FakeWindow window;
    window.morse = "-- --- /";
    Presenter presenter(window, window);
    // Both devices are started first, so each case can show that a failure resets only its own
    // button.
    presenter.PlayOrStop();
    presenter.ListenOrStop();

    c.fail(presenter);

    EXPECT_EQ(window.errors, std::vector<SjisText>{Sjis(c.message)});
    // The kind of case is read from the message's first character: every sound message in the
    // table begins with "音" and every microphone message with "マ".
    const bool sound = c.message.starts_with("音");
    EXPECT_EQ(window.playCaption, sound ? kPlayCaption : kStopCaption);
    EXPECT_EQ(window.listenCaption, sound ? kStopListeningCaption : kListenCaption);
    EXPECT_EQ(window.morse, "-- --- /");
}

INSTANTIATE_TEST_SUITE_P(Table, PresenterDeviceFailures, testing::ValuesIn(kDeviceFailureCases),
                         test::CaseName());

// Heard signs go to the end of the Morse box, after what the user typed; the second press
// stops, and the caption returns once the closing "/" is in.
TEST(PresenterListening, HeardSignsAreAddedToTheMorseBox) {
    FakeWindow window;
    window.morse = "... --- ... / ";
    Presenter presenter(window, window);

    presenter.ListenOrStop();
    EXPECT_TRUE(window.listening);
    EXPECT_EQ(window.listenCaption, kStopListeningCaption);
    // Heard chunks carry their own trailing spaces and are appended as they are. The user's text
    // already ends in "/ ", so no extra separator appears.
    presenter.Heard("-.- ");
    presenter.Heard(".- / ");
    presenter.ListenOrStop();
    EXPECT_EQ(window.listeningStops, 1);
    // Text heard after the stop press is still appended, because listening lasts until
    // ListeningEnded. This gives the final "... / /".
    presenter.Heard("/");
    window.listening = false;
    presenter.ListeningEnded();

    EXPECT_EQ(window.morse, "... --- ... / -.- .- / /");
    EXPECT_EQ(window.listenCaption, kListenCaption);
}

TEST(PresenterListening, SoundFileReplacesTheMorseBoxUnlessCancelled) {
    FakeWindow window;
    window.morse = "... --- ... /";
    Presenter presenter(window, window);

    // The first call returns nullopt (cancelled), which leaves the box alone. The second call
    // replaces the whole box rather than appending to it.
    presenter.ListenToFile();
    EXPECT_EQ(window.morse, "... --- ... /");

    window.soundFileMorse = "-.- .- /";
    presenter.ListenToFile();
    EXPECT_EQ(window.morse, "-.- .- /");
}

struct SettingsCase {
    const char* name;
    std::function<void(Presenter&)> change;
    SoundSettings settings;
    // nullopt means ShowOverallSpeed was never called.
    std::optional<SettingRange> overallRange;  // last shown
    friend void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }
};

// Speed runs from 5 to 60 and tone from 300 to 1500, and values outside those ranges are ignored.
// Each accepted SetSpeed shows the overall range with min 5 and max equal to the new speed, and it
// lowers the overall speed to match when it is higher. For example, 20 becomes 12, and raising the
// speed back to 30 leaves it at 12. Setting the overall speed above the speed (21 > 20) is ignored
// and shows no range.
const SettingsCase kSettingsCases[] = {
    {"defaults", [](Presenter&) {}, {20, 20, 700}, std::nullopt},
    {"lowering the speed lowers the overall speed",
     [](Presenter& p) { p.SetSpeed(12); },
     {12, 12, 700},
     SettingRange{5, 12, 1, 12}},
    {"raising it again leaves it",
     [](Presenter& p) {
         p.SetSpeed(12);
         p.SetSpeed(30);
     },
     {30, 12, 700},
     SettingRange{5, 30, 1, 30}},
    {"overall speed up to the speed",
     [](Presenter& p) {
         p.SetOverallSpeed(5);
         p.SetOverallSpeed(21);
     },
     {20, 5, 700},
     std::nullopt},
    {"lowest speed, highest tone",
     [](Presenter& p) {
         p.SetSpeed(5);
         p.SetTone(1500);
     },
     {5, 5, 1500},
     SettingRange{5, 5, 1, 5}},
    {"highest speed, lowest tone",
     [](Presenter& p) {
         p.SetSpeed(60);
         p.SetTone(300);
     },
     {60, 20, 300},
     SettingRange{5, 60, 1, 60}},
    {"out of range is ignored",
     [](Presenter& p) {
         p.SetSpeed(4);
         p.SetSpeed(61);
         p.SetOverallSpeed(4);
         p.SetTone(299);
         p.SetTone(1501);
     },
     {20, 20, 700},
     std::nullopt},
};

class PresenterSettings : public testing::TestWithParam<SettingsCase> {};

TEST_P(PresenterSettings, KeepTheirRanges) {
    const SettingsCase& c = GetParam();
    FakeWindow window;
    Presenter presenter(window, window);

    c.change(presenter);

    EXPECT_EQ(presenter.Settings(), c.settings);
    // This is an ASSERT so that the dereferences below never run on an empty optional.
    ASSERT_EQ(window.overallRange.has_value(), c.overallRange.has_value());
    if (c.overallRange) {
        // Only min and max are compared; the other two fields of SettingRange go unchecked.
        EXPECT_EQ(window.overallRange->min, c.overallRange->min);
        EXPECT_EQ(window.overallRange->max, c.overallRange->max);
        EXPECT_EQ(window.overallValue, c.settings.overallSpeed);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PresenterSettings, testing::ValuesIn(kSettingsCases),
                         test::CaseName());

}  // namespace
}  // namespace kirune::window
