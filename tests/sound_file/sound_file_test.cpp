/*
 * Checks SoundFileReader, which opens sound from a path or from bytes in memory. It is tested
 * against files that libsndfile writes in many formats, against Kirune's own WAV output, and
 * against broken input. Each format case writes a test Morse sound, reads it back both ways, and
 * ListenToFile must recover the exact Morse text. Errors are caught as SoundFileError and compared
 * by message, which names the file and then the reason.
 */
#include "sound_file/sound_file.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "conversion/conversion.h"
#include "sound/morse_listener.h"
#include "support/case_name.h"
#include "support/sjis.h"
#include "support/temp_folder.h"
#include "support/test_sound.h"

namespace kirune {
namespace {

constexpr const char* kMorse = "-.- .- -. .- / .... .- .-. ..- /";

// Interleaves the frames before writing; sf_writef_float counts frames, not samples, so it is
// given mono.size() for one or two channels.
void WriteWithLibsndfile(const std::string& path, int format, int rate, int channels,
                         const std::vector<float>& mono) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    std::vector<float> frames;
    for (const float sample : mono) {
        frames.push_back(sample);
        if (channels == 2) {
            frames.push_back(0.5f * sample);  // the mix is their mean
        }
    }
    sf_writef_float(file, frames.data(), sf_count_t(mono.size()));
    sf_close(file);
}

std::vector<unsigned char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FormatCase {
    const char* name;
    int format;
    int rate;
    int channels;
    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

const FormatCase kFormatCases[] = {
    {"WAV 8-bit", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8000, 1},
    {"WAV 16-bit stereo", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2},
    {"WAV 24-bit", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 96000, 1},
    {"WAV 32-bit", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 48000, 1},
    {"WAV 32-bit float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 2},
    {"WAV 64-bit float", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 192000, 1},
    {"FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2},
    {"Ogg Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 1},
    {"Ogg Opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 2},
    {"MP3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, 1},
};

class SoundFileFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(SoundFileFormatTest, ReadsTheSignsFromAPathAndFromBytes) {
    const FormatCase& c = GetParam();
    test::SoundConditions conditions;
    conditions.sampleRate = c.rate;
    const test::TempFolder folder;
    // The name has no extension, so the reader must recognise each format from its content.
    const std::string file = folder.Path("sound");
    WriteWithLibsndfile(file, c.format, c.rate, c.channels,
                        test::MakeTestSound(kMorse, conditions));

    SoundFileReader fromPath(file);
    EXPECT_EQ(fromPath.SampleRate(), c.rate);
    EXPECT_EQ(*ListenToFile(fromPath), kMorse);
    // The same bytes, read from memory, must give the same text as the path.
    SoundFileReader fromBytes(FileBytes(file), "-");
    EXPECT_EQ(*ListenToFile(fromBytes), kMorse);
}

INSTANTIATE_TEST_SUITE_P(SoundFile, SoundFileFormatTest, testing::ValuesIn(kFormatCases),
                         test::CaseName{});

// The WAV file Kirune saves of an Encode result reads back as that result.
TEST(SoundFileTest, ReadsKirunesOwnWav) {
    // Encodes a kana sentence held as Shift_JIS, so the round trip covers Kirune's own encoder,
    // WAV writer and listener together.
    const SjisText morse = EncodeKana(test::Sjis("きょうは、はれ。"));
    const std::string wav = test::KiruneWav(morse);
    std::vector<unsigned char> bytes(wav.begin(), wav.end());
    SoundFileReader reader(std::move(bytes), "kirune.wav");
    EXPECT_EQ(*ListenToFile(reader), morse);
}

// Returns the SoundFileError message, or "no error" when nothing throws, so a missing error shows
// as a mismatched string. Other exception types pass through.
std::string ErrorOf(auto open) {
    try {
        open();
    } catch (const SoundFileError& error) {
        return error.what();
    }
    return "no error";
}

TEST(SoundFileTest, ErrorsNameTheFileAndTheReason) {
    EXPECT_EQ(ErrorOf([] { SoundFileReader("/no/such/file.wav"); }),
              "/no/such/file.wav: No such file or directory");

    const std::string text = "-.- .- /\n";
    EXPECT_EQ(ErrorOf([&] {
                  SoundFileReader({text.begin(), text.end()}, "notes.txt");
              }),
              "notes.txt: Format not recognised");

    const test::TempFolder folder;
    const std::string slow = folder.Path("4000.wav");
    WriteWithLibsndfile(slow, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 4000, 1,
                        std::vector<float>(4000, 0.0f));
    // Braces make this a temporary; with parentheses, `SoundFileReader(slow);` would declare a
    // variable named slow and open nothing.
    EXPECT_EQ(ErrorOf([&] { SoundFileReader{slow}; }),
              slow + ": its sample rate of 4000 Hz is outside 8000 to 192000 Hz");
}

// A WAV file cut short after its header promised more: what is there is read.
TEST(SoundFileTest, ReadsWhatACutFileHolds) {
    const test::TempFolder folder;
    const std::string whole = folder.Path("whole.wav");
    WriteWithLibsndfile(whole, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1,
                        std::vector<float>(8000, 0.25f));
    std::vector<unsigned char> cut = FileBytes(whole);
    // With a 44-byte header, 144 bytes keep 100 bytes of data, which is 50 16-bit samples.
    cut.resize(144);
    SoundFileReader reader(cut, "cut.wav");
    std::vector<float> block;
    reader.Read(block, 8000);
    EXPECT_EQ(block.size(), 50u);
    EXPECT_FLOAT_EQ(block.front(), 0.25f);
    // Once the cut data is used up, a further read returns an empty block.
    reader.Read(block, 8000);
    EXPECT_TRUE(block.empty());
}

}  // namespace
}  // namespace kirune
