#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace kirune {

// One stretch of key down (a mark) or key up (a gap), in seconds.
struct KeyRun {
    bool mark;
    double seconds;
};

// Turns the detector's envelope into key-down and key-up runs with a threshold that adapts.
// It tracks two levels, the mark level while the key is down and the space level (the
// noise) while it is up, and cuts half-way between them with a little hysteresis: on the
// detector's symmetric ramps the half-way cut keeps every element's own length, and the
// levels follow a fading signal. A state change counts only once it has held for a
// fraction of a dot, so noise spikes and dropouts shorter than that are ignored. No mark
// is taken while the levels are too close to tell a tone from noise.
class KeyingSlicer {
  public:
    explicit KeyingSlicer(double envelopeRate);

    // The dot length the levels' speed and the shortest accepted run are scaled to.
    void SetUnit(double seconds);

    // Learns the levels at once from a stretch of envelope heard before any run: its quiet
    // tenth is the noise and its loud tenth the marks, if they stand apart like a tone
    // over noise. So a sound that starts with a mark, before any noise could be heard
    // alone, is read from its first mark.
    void Prime(std::span<const float> envelope);

    // Appends each run that the envelope ends; a run ends when the next one is certain.
    void Process(std::span<const float> envelope, std::vector<KeyRun>& runs);

    bool Marking() const { return confirmed_; }
    // How long the current, unfinished run has lasted.
    double CurrentRunSeconds() const { return double(now_ - runStart_) / rate_; }

  private:
    void UpdateLevels(float value);
    bool Contrasted() const;
    bool Decide(float value) const;

    double rate_;
    std::size_t shortestRun_;
    float levelRate_;
    float markRate_;
    float attackRate_;
    float decayRate_;
    bool started_ = false;
    float markLevel_ = 0;
    float spaceLevel_ = 0;
    std::size_t spaceCount_ = 0;
    bool toneHeard_ = false;
    std::size_t loudRun_ = 0;
    std::size_t risingRun_ = 1;
    bool raw_ = false;
    bool confirmed_ = false;
    bool changing_ = false;
    std::size_t changeStart_ = 0;
    std::size_t runStart_ = 0;
    std::size_t now_ = 0;
};

}  // namespace kirune
