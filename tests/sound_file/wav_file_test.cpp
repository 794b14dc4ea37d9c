/*
 * Checks WriteWavFile, which saves a Morse job as a WAV file and reports progress through a
 * callback that can cancel. It also checks WavOutcomeMessage, which turns an outcome into the
 * words shown to the user. Written cases compare the file with test::KiruneWav's bytes and check
 * that nothing else is left in the folder. Cases that do not write must create nothing and must
 * leave an older file of that name untouched. Paths are opened through test::Utf8Path so the kana
 * name case can be checked.
 */
#include "sound_file/wav_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/temp_folder.h"
#include "support/test_sound.h"

namespace kirune {
namespace {

constexpr const char* kMorse = "-.- .- -. .- /";
constexpr const char* kOlder = "the file that was there before";

std::string FileBytes(const std::string& path) {
    std::ifstream in(test::Utf8Path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(test::Utf8Path(path), std::ios::binary) << bytes;
}

// The job test::KiruneWav's bytes come from.
WavJob JobFor(const std::string& path, std::string morse) {
    // The timing, tone and rate must match test::KiruneWav's for the bytes to compare equal.
    return {path, std::move(morse), MorseTiming{25, 25}, 700, kWavDefaultRate};
}

// This callback never cancels.
WavOutcome Write(const WavJob& job) {
    return WriteWavFile(job, [](std::int64_t, std::int64_t) { return true; });
}

struct WrittenCase {
    const char* name;
    const char* file;
    bool olderFileThere;
};

const WrittenCase kWrittenCases[] = {
    {"new file", "kirune.wav", false},
    {"over an older file", "kirune.wav", true},
    {"name in kana", "\xE3\x81\x8B\xE3\x81\xAA.wav", false},  // かな.wav
};

class WavFileWrittenTest : public testing::TestWithParam<WrittenCase> {};

TEST_P(WavFileWrittenTest, LeavesTheWholeSoundUnderItsNameAndNothingElse) {
    const WrittenCase& c = GetParam();
    const test::TempFolder folder;
    const std::string path = folder.Path(c.file);
    if (c.olderFileThere) {
        WriteBytes(path, kOlder);
    }
    const WavOutcome outcome = Write(JobFor(path, kMorse));
    EXPECT_EQ(outcome.result, WavOutcome::Result::Written) << outcome.error;
    EXPECT_EQ(FileBytes(path), test::KiruneWav(kMorse));
    // Only the target name remains, so no working file is left beside it.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{c.file});
}

INSTANTIATE_TEST_SUITE_P(WavFile, WavFileWrittenTest, testing::ValuesIn(kWrittenCases),
                         test::CaseName{});

// Ways of not writing, each of which must leave the folder as it was.
struct NotWrittenCase {
    const char* name;
    std::string morse;
    bool cancel;
    WavOutcome::Result result;
};

// At 5 WPM a dash and its gap last 1.44 s: 40000 of them are longer than 13.5 hours.
const NotWrittenCase kNotWrittenCases[] = {
    {"cancelled", kMorse, true, WavOutcome::Result::Cancelled},
    {"too long",
     [] {
         std::string morse;
         // 40000 pairs at 1.44 s each last 57600 s, which is 16 hours.
         for (int i = 0; i < 40000; ++i) {
             morse += "- ";
         }
         return morse;
     }(),
     false, WavOutcome::Result::TooLong},
};

class WavFileNotWrittenTest : public testing::TestWithParam<NotWrittenCase> {};

TEST_P(WavFileNotWrittenTest, LeavesNoFileAndKeepsAnOlderOne) {
    const NotWrittenCase& c = GetParam();
    for (const bool olderFileThere : {false, true}) {
        SCOPED_TRACE(olderFileThere ? "older file there" : "no file there");
        const test::TempFolder folder;
        const std::string path = folder.Path("kirune.wav");
        if (olderFileThere) {
            WriteBytes(path, kOlder);
        }
        WavJob job = JobFor(path, c.morse);
        // At 5 WPM even kMorse lasts long enough for progress to pass 1000, where the cancelling
        // callback gives up.
        job.timing = MorseTiming{5, 5};
        std::int64_t lastDone = -1;
        // Progress must rise strictly and stay below the total on every call in these cases.
        const WavOutcome outcome = WriteWavFile(job, [&](std::int64_t done, std::int64_t total) {
            EXPECT_GT(done, lastDone);
            EXPECT_LT(done, total);
            lastDone = done;
            // Returns false once done reaches 1000 in the cancel case, and always true otherwise.
            return !c.cancel || done < 1000;
        });
        EXPECT_EQ(outcome.result, c.result);
        if (olderFileThere) {
            EXPECT_EQ(FileBytes(path), kOlder);
            EXPECT_EQ(folder.Names(), std::vector<std::string>{"kirune.wav"});
        } else {
            EXPECT_EQ(folder.Names(), std::vector<std::string>{});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WavFile, WavFileNotWrittenTest, testing::ValuesIn(kNotWrittenCases),
                         test::CaseName{});

TEST(WavFileTest, SaysWhyAFileCannotBeMadeInTheLinuxWords) {
    const test::TempFolder folder;
    // The parent folder does not exist, and the error is the system's reason alone, without the
    // path.
    const WavOutcome outcome = Write(JobFor(folder.Path("missing/kirune.wav"), kMorse));
    EXPECT_EQ(outcome.result, WavOutcome::Result::Failed);
    EXPECT_EQ(outcome.error, "No such file or directory");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{});
}

struct MessageCase {
    const char* name;
    WavOutcome::Result result;
    const char* error;
    int sampleRate;
    const char* message;
};

// The words both windows show; nothing for a file written or a cancel the user asked for.
const MessageCase kMessageCases[] = {
    {"written", WavOutcome::Result::Written, "", 44100, ""},
    {"cancelled", WavOutcome::Result::Cancelled, "", 44100, ""},
    {"too long at 44100 Hz", WavOutcome::Result::TooLong, "", 44100,
     "音が長すぎて WAV ファイルに入りません (44100 Hz で入るのは 13 時間 31 分 "
     "35 秒までです)"},
    {"too long at 8000 Hz", WavOutcome::Result::TooLong, "", 8000,
     "音が長すぎて WAV ファイルに入りません (8000 Hz で入るのは 74 時間 33 分 "
     "55 秒までです)"},
    {"failed", WavOutcome::Result::Failed, "No space left on device", 44100,
     "WAV ファイルを書けません: /tmp/かな.wav: No space left on device"},
};

class WavOutcomeMessageTest : public testing::TestWithParam<MessageCase> {};

TEST_P(WavOutcomeMessageTest, NamesWhatWentWrong) {
    const MessageCase& c = GetParam();
    WavJob job = JobFor("/tmp/かな.wav", kMorse);
    // The rate sets the limit quoted in the message: 48695 s (13 h 31 min 35 s) at 44100 Hz and
    // 268435 s (74 h 33 min 55 s) at 8000 Hz, as WavMaxSeconds gives.
    job.sampleRate = c.sampleRate;
    EXPECT_EQ(WavOutcomeMessage(job, {c.result, c.error}), c.message);
}

INSTANTIATE_TEST_SUITE_P(WavFile, WavOutcomeMessageTest, testing::ValuesIn(kMessageCases),
                         test::CaseName{});

}  // namespace
}  // namespace kirune
