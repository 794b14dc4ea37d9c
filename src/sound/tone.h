#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>

#include "sound/keying.h"

namespace kirune {

// How keying becomes sound.
struct ToneSettings {
    int sampleRate = 44100;
    double frequency = 700;
    double amplitude = 0.5;       // about -6 dBFS: room for the edges and a listener's volume
    double edgeSeconds = 0.005;   // raised-cosine rise and fall; also the fade-out on Stop
    double leadInSeconds = 0.05;  // silence before the first tone, so no sink cuts it off
};

// The edge time for a timing: 5 ms, but at most a third of a unit, so that a fast dot
// still reaches full strength.
double EdgeSeconds(const MorseTiming& timing);

// Settings for Morse text at a timing, a tone frequency and a sample rate.
ToneSettings ToneFor(const MorseTiming& timing, double frequency, int sampleRate);

class ToneGenerator;

// The sound of Morse text: its keying at `timing` as a tone of `frequency` Hz at
// `sampleRate`. The one recipe for playing, WAV files and every test of what is heard.
ToneGenerator MorseTone(SjisText morse, const MorseTiming& timing, double frequency,
                        int sampleRate);

// How many samples MorseTone gives for the text at the timing and rate, counted without
// rendering them.
std::int64_t MorseToneLength(SjisText morse, const MorseTiming& timing, int sampleRate);

// Renders keying as a sine tone, block by block, as a sound device pulls it. Each tone
// rises and falls over the edge time centred on its nominal start and end, so its width
// at half amplitude is its nominal length. The sound is the lead-in plus every step,
// rounded once to whole samples at the end, so that lengths never drift.
class ToneGenerator {
  public:
    ToneGenerator(std::unique_ptr<KeyingSource> keying, const ToneSettings& settings);

    // Fills the block from the front and returns how many samples it wrote: fewer than the
    // block holds only when the sound ends.
    std::size_t Render(std::span<float> block);
    std::size_t Render(std::span<std::int16_t> block);

    // Ends the sound over the edge time from the next sample, without a click.
    void FadeOut();

    bool Finished() const;
    std::int64_t Position() const { return position_; }

    // The length in samples of the sound that the keying would give.
    static std::int64_t Length(KeyingSource& keying, const ToneSettings& settings);

  private:
    struct Tone {
        double begin;  // nominal start and end, in samples
        double end;
    };

    void ReadAhead(std::int64_t until);
    void RenderSpan(float* out, std::int64_t from, std::int64_t to);
    void RenderEdges(float* out, std::int64_t from, std::int64_t to) const;
    double Phase(std::int64_t sample) const;
    void RenderSteady(float* out, std::int64_t from, std::int64_t to) const;
    double Envelope(std::int64_t sample) const;
    void ApplyFade(float* out, std::int64_t from, std::int64_t to) const;
    std::int64_t EndOfSound() const;

    std::unique_ptr<KeyingSource> keying_;
    ToneSettings settings_;
    double halfEdge_;  // in samples
    double clock_;     // seconds: the end of the steps read so far
    bool readAll_ = false;
    bool anyStep_ = false;
    std::deque<Tone> tones_;
    std::int64_t position_ = 0;
    std::optional<std::int64_t> fadeStart_;
};

}  // namespace kirune
