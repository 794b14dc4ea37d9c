#include "win32/sound_files.h"

#include "shared/error_message.h"
#include "win32/text_edge.h"

namespace kirune::win32 {

// Sound files need libsndfile, which the Windows build does not have yet.
void SaveWavFile(HWND, const SjisText&, const SoundSettings&) {
    throw Error(ToSjis(L"この版ではWAVファイルを保存できません"));
}

std::optional<SjisText> ListenToFile(HWND) {
    throw Error(ToSjis(L"この版では音声ファイルを読めません"));
}

}  // namespace kirune::win32
