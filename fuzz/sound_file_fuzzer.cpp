// SoundFileReader on arbitrary bytes: it opens them or says why not, never fails
// otherwise; what it opens has a rate the decoder takes and reads to an end, and the
// decoder takes what it reads.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sound/morse_listener.h"
#include "sound_file/sound_file.h"
#include "support/check.h"

namespace {

using namespace kirune::fuzz;

// Enough for any format's first packets; a header may promise far more.
constexpr std::size_t kMostFrames = 1 << 18;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    try {
        kirune::SoundFileReader reader(std::vector<unsigned char>(bytes, bytes + size), "fuzz");
        if (!(reader.SampleRate() >= kirune::MorseListener::kLowestRate &&
              reader.SampleRate() <= kirune::MorseListener::kHighestRate)) {
            Fail("an opened file has a rate the decoder takes",
                 {Bytes("input", input), Number("rate", std::size_t(reader.SampleRate()))});
        }
        kirune::ListenToFile(reader,
                             [](std::size_t framesDone) { return framesDone < kMostFrames; });
    } catch (const kirune::SoundFileError&) {
    }
    return 0;
}
