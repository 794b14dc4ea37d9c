/*
 * Lets the user pick a file with the common dialog, then either writes the Morse sound as a WAV
 * file or reads Morse text out of a sound file, each inside RunWithProgress. The task lambdas fill
 * locals through references and copy counts into the TaskProgress they are given. A progress
 * callback returns false once the user has cancelled, which asks the work to stop. Errors are
 * shown in a message box only after the task returns.
 */
#include "win32/sound_files.h"

#include <commdlg.h>

#include <string>

#include "shared/error_message.h"
#include "sound/wav.h"
#include "sound_file/sound_file.h"
#include "sound_file/wav_file.h"
#include "win32/progress_task.h"
#include "win32/text_edge.h"

namespace kirune::win32 {

namespace {

void ShowErrorBox(HWND owner, const std::wstring& message) {
    // The message passes through Shift_JIS so that WithFullStop can act on it as SjisText, then
    // comes back to UTF-16 for the box.
    MessageBoxW(owner, FromSjis(WithFullStop(ToSjis(message))).c_str(), L"Kirune",
                MB_OK | MB_ICONERROR);
}

// The file the user chose, or nothing when they cancelled.
std::optional<std::wstring> ChooseFile(HWND owner, bool save) {
    // A zero-filled buffer that the dialog writes the chosen path into; its size is the limit
    // passed as nMaxFile.
    std::wstring path(MAX_PATH * 4, L'\0');
    if (save) {
        // Overwrites exactly the first ten units, the length of the default name, so the zeros
        // after it still end the string.
        path.replace(0, 10, L"kirune.wav");
    }
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = static_cast<DWORD>(path.size());
    if (save) {
        dialog.lpstrTitle = L"WAV保存";
        // Each pair is a description and a pattern separated by embedded zeros; the literal's own
        // terminator supplies the second zero that ends the list.
        dialog.lpstrFilter = L"WAV (*.wav)\0*.wav\0";
        dialog.lpstrDefExt = L"wav";
        dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    } else {
        dialog.lpstrTitle = L"音声ファイルを聞き取る";
        dialog.lpstrFilter =
            L"音声ファイル (*.wav;*.flac;*.ogg;*.oga;*.opus;*.mp3;*.aif;*.aiff;*.au)\0"
            L"*.wav;*.flac;*.ogg;*.oga;*.opus;*.mp3;*.aif;*.aiff;*.au\0"
            L"すべてのファイル (*.*)\0*.*\0";
        dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    }
    const bool chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (!chosen) {
        return std::nullopt;
    }
    // Cuts off the unused zeros: a chosen path of eight characters leaves a string of size eight.
    path.resize(wcslen(path.c_str()));
    return path;
}

}  // namespace

void SaveWavFile(HWND owner, SjisText morse, const SoundSettings& settings) {
    const std::optional<std::wstring> path = ChooseFile(owner, true);
    if (!path) {
        return;
    }
    const WavJob job{Utf8(*path), std::move(morse), settings.Timing(),
                     static_cast<double>(settings.tone), kWavDefaultRate};
    WavOutcome outcome;
    RunWithProgress(owner, L"WAV ファイルを書いています", [&](TaskProgress& progress) {
        // Copies the writer's counts into the progress shown, and returns false once the user has
        // cancelled so that WriteWavFile stops.
        outcome = WriteWavFile(job, [&progress](std::int64_t done, std::int64_t total) {
            progress.done = done;
            progress.total = total;
            return !progress.cancelled;
        });
    });
    // An empty message means there is nothing to tell the user.
    if (const std::string message = WavOutcomeMessage(job, outcome); !message.empty()) {
        ShowErrorBox(owner, Utf16(message));
    }
}

std::optional<SjisText> ListenToFile(HWND owner) {
    const std::optional<std::wstring> path = ChooseFile(owner, false);
    if (!path) {
        return std::nullopt;
    }
    std::optional<std::string> morse;
    std::optional<std::wstring> error;
    bool cancelled = false;
    RunWithProgress(owner, L"音声ファイルを聞き取っています", [&](TaskProgress& progress) {
        try {
            SoundFileReader reader(Utf8(*path));
            progress.total = static_cast<std::int64_t>(reader.Frames());
            // Qualified so that the outer ListenToFile, which reads the file, is called;
            // unqualified lookup would find this win32 function of the same name first.
            morse = kirune::ListenToFile(reader, [&progress](std::size_t framesDone) {
                progress.done = static_cast<std::int64_t>(framesDone);
                return !progress.cancelled;
            });
        } catch (const SoundFileError& failure) {
            error = Utf16(ReadFailureMessage(failure));
        }
        cancelled = progress.cancelled;
    });
    // A read error is reported, and it takes precedence over a cancel.
    if (error) {
        ShowErrorBox(owner, *error);
        return std::nullopt;
    }
    // A cancel makes the result nothing, even if some text had already been heard.
    if (cancelled) {
        return std::nullopt;
    }
    return morse;
}

}  // namespace kirune::win32
