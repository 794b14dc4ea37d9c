#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace kirune {

// One stretch of key down (a mark) or key up (a gap), in seconds.
struct KeyRun {
    bool mark;
    double seconds;
};

// Turns the detector's envelope into key-down and key-up runs. It tracks two levels, the
// mark level while the key is down and the space level (the noise) while it is up, and
// from them weighs each envelope value as evidence for a mark against a gap (the ratio of
// their likelihoods: a tone in noise against noise alone). The runs are then the most
// likely path of marks and gaps through that evidence (a Viterbi search), where each change
// of key has a cost and no run is shorter than half the shortest element. So a mark or a gap
// is judged by all of it: a moment of noise deep enough to cross a threshold changes
// nothing unless the whole run it would make outweighs two changes, and the cut on the
// detector's symmetric ramps still falls near half-height, keeping each element's length.
// The path is decided two dots behind the sound. No mark is taken while the levels are too
// close to tell a tone from noise.
class KeyingSlicer {
  public:
    explicit KeyingSlicer(double envelopeRate);

    // The dot length the levels' speed and the shortest accepted run are scaled to, and the
    // detector's window, over which its envelope's noise is correlated.
    void SetUnit(double seconds, double window);

    // Learns the levels at once from a stretch of envelope heard before any run: its quiet
    // tenth is the noise and its loud tenth the marks, if they stand apart like a tone
    // over noise. So a sound that starts with a mark, before any noise could be heard
    // alone, is read from its first mark.
    void Prime(std::span<const float> envelope);

    // Appends each run that the envelope ends; a run ends when the next one is certain.
    void Process(std::span<const float> envelope, std::vector<KeyRun>& runs);

    // Decides all that is still open, as at the sound's end.
    void Flush(std::vector<KeyRun>& runs);

    // Whether a mark is under way or may still be decided in what was last heard.
    bool Marking() const { return confirmed_ || markPending_; }
    // How long the current, unfinished run has lasted for certain: until decided, a mark may
    // have begun in the last shortest run's time without showing yet.
    double CurrentRunSeconds() const;

  private:
    void UpdateLevels(float value);
    void LearnEvidenceLevels(float value);
    bool Contrasted() const;
    bool Decide(float value) const;
    double Evidence(float value) const;
    void Step(double evidence);
    void Trace(std::size_t decideTo, std::vector<KeyRun>& runs);

    std::size_t At(std::size_t t) const { return t % markScore_.size(); }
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
    bool lastRaw_ = false;
    std::size_t rawRun_ = 0;
    float toneRate_ = 0;
    float noiseRate_ = 0;
    double toneLevel_ = 0;
    double noiseLevel_ = 0;
    double looks_ = 1;
    std::size_t lag_ = 1;
    std::size_t traceEvery_ = 1;
    // The path search: for each recent sample the best score of a path that ends there in a
    // mark or a gap at least `shortestRun_` long, how far back that run began if it began
    // at its shortest (0 if it goes on from the sample before), and each sample's evidence.
    std::vector<double> markScore_;
    std::vector<double> spaceScore_;
    std::vector<std::uint16_t> markJump_;
    std::vector<std::uint16_t> spaceJump_;
    std::vector<double> evidence_;
    // Where the gap of the best path ending in a gap began.
    std::vector<std::size_t> spaceStart_;
    std::size_t longGap_ = 1;
    double windowEvidence_ = 0;
    std::size_t summed_ = 0;
    std::vector<std::pair<std::size_t, bool>> changes_;
    bool confirmed_ = false;
    bool markPending_ = false;
    std::size_t decided_ = 0;
    std::size_t runStart_ = 0;
    std::size_t now_ = 0;
};

}  // namespace kirune
