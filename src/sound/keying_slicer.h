#pragma once

#include <array>
#include <complex>
#include <cstddef>
#include <deque>
#include <span>
#include <utility>
#include <vector>

namespace kirune {

// One stretch of key down (a mark) or key up (a gap), in seconds.
struct KeyRun {
    bool mark;
    double seconds;
};

// Turns the detector's output into key-down and key-up runs. From the envelope it tracks
// the mark level while the key is down and the space level (the noise) while it is up, and
// from the baseband the noise of one sample. The runs are then the most likely path of
// marks and gaps (a Viterbi search on points an eighth of a dot apart, decided three and a
// half dots behind the sound):
// - a mark is weighed whole, as one look at a tone of steady phase against noise alone
//   (the ratio of their likelihoods, Rice against Rayleigh): the baseband's samples are
//   summed coherently, each weighted once, as it comes, by the levels of its moment, so
//   that a level that moves never weighs again what was weighed before. The tone left
//   drifting by the detector is followed, and a long mark is also heard a few hertz off;
// - a sender that keys one steady oscillator keeps its phase from mark to mark: once the
//   marks heard show that, the phase of the last few marks is what the next is expected
//   to have, and a mark is weighed against it too (a phase known beforehand lets a short
//   mark stand out of the noise almost as if it were coherent with the ones before);
// - a gap weighs nothing;
// - each change of key has a cost, no run is shorter than half the shortest element, and
//   once the timing is known, a mark or a gap off the lengths it can have (dot and dash;
//   the gap inside a sign, the sign gap, the word gap) costs by how far it is off.
// So the gap inside a sign is judged by all of its length, not through a window that the
// dots beside it fill, and a moment of noise changes nothing unless the whole run it would
// make outweighs two changes. No mark is taken while the levels are too close to tell a
// tone from noise.
class KeyingSlicer {
  public:
    explicit KeyingSlicer(double envelopeRate);

    // The dot length the levels' speed and the shortest accepted run are scaled to, and the
    // detector's window, over which its envelope's noise is correlated.
    void SetUnit(double seconds, double window);

    // The lengths of the dot, of the gap inside a sign and of the sign gap (0: three units),
    // once the timing knows them.
    void SetElements(double dot, double elementGap, double signGap);

    // Learns the levels at once from a stretch of envelope heard before any run: its quiet
    // tenth is the noise and its loud tenth the marks, if they stand apart like a tone
    // over noise. So a sound that starts with a mark, before any noise could be heard
    // alone, is read from its first mark.
    void Prime(std::span<const float> envelope);
    // Starts with the levels another slicer learnt from the same sound, so that read again
    // from its start, its first marks are weighed as its last were.
    void LearnLevels(const KeyingSlicer& other);
    // Whether the quiet and loud tenths of a stretch of envelope stand apart as Prime needs.
    static bool ToneStandsOut(std::span<const float> envelope);

    // Appends each run that the sound ends; a run ends when the next one is certain. The
    // envelope and the baseband come from the detector, one value of each per sample.
    void Process(std::span<const float> envelope, std::span<const std::complex<float>> baseband,
                 std::vector<KeyRun>& runs);

    // Decides all that is still open, as at the sound's end.
    void Flush(std::vector<KeyRun>& runs);

    // Whether a mark is under way or may still be decided in what was last heard.
    bool Marking() const { return confirmed_ || markPending_; }
    // How long the current, unfinished run has lasted for certain: until decided, a mark may
    // have begun in the last shortest run's time without showing yet.
    double CurrentRunSeconds() const;

  private:
    // The tone followed and the tones a little off it.
    static constexpr std::size_t kTones = 11;

    // Running sums over the samples so far: each sample turned to each tone and weighted
    // by the levels of its moment, and what a mark's tone of those levels costs; a
    // stretch's are the difference of two.
    struct Weighed {
        std::array<std::complex<double>, kTones> heard{};
        double cost = 0;
        // The phase of the last marks (a sum in the units of `heard`); at a point, where a
        // mark may begin, the phase expected of it (that, by how far marks keep it) and the
        // log I0 of its size.
        std::complex<double> phase;
        std::complex<double> expected;
        double expectedWeight = 0;
    };

    // A point of the path search: the best score of a path in a mark there and where its
    // last stretch began (the mark's start, or a stretch it went on from); of a path in a
    // gap there and where the gap began; of a path whose gap ends there, ready for a mark,
    // and where that gap began; of a path in a gap already as long as a word gap.
    struct Point {
        std::size_t at;
        double mark;
        std::size_t markFrom;
        bool markBegan;
        double space;
        std::size_t spaceFrom;
        double ready;
        std::size_t readyFrom;
        double longSpace;
        std::size_t longSpaceFrom;
    };

    void UpdateLevels(float value);
    void LearnEvidenceLevels(float value);
    void LearnSampleNoise(float value);
    bool Contrasted() const;
    bool Decide(float value) const;
    void Weigh(std::complex<double> sample);
    void FollowTone();
    void ExpectPhase();
    void ExpectAtPoint();
    void LearnCoherence();
    double Evidence(std::size_t from, std::size_t to) const;
    double MarkPenalty(std::size_t length) const;
    double GapPenalty(std::size_t length) const;
    void AddPoint();
    void AddReady(Point& point) const;
    const Point& PointAt(std::size_t at) const;
    void Trace(std::size_t decideTo, std::vector<KeyRun>& runs);

    double rate_;
    std::size_t floorLook_;
    std::size_t offTonesFrom_;
    float attackRate_;
    float decayRate_;
    double spinRate_;
    double followRate_;
    std::size_t shortestRun_ = 1;
    std::size_t longestStretch_ = 1;
    std::size_t step_ = 1;
    std::size_t lag_ = 1;
    std::size_t traceEvery_ = 1;
    std::size_t longGap_ = 1;
    float levelRate_ = 0;
    float markRate_ = 0;
    double unitSamples_ = 1;
    float noiseRate_ = 0;
    std::size_t risingRun_ = 1;
    double looks_ = 1;
    // The lengths marks and gaps can have, as logarithms of samples.
    bool elementsKnown_ = false;
    double logDot_ = 0;
    double logDash_ = 0;
    double logElementGap_ = 0;
    double logSignGap_ = 0;
    double logWordGap_ = 0;
    std::size_t signGap_ = 0;
    std::size_t wordGap_ = 0;
    // The quick levels.
    bool started_ = false;
    float markLevel_ = 0;
    float spaceLevel_ = 0;
    std::size_t spaceCount_ = 0;
    bool toneHeard_ = false;
    std::size_t loudRun_ = 0;
    bool raw_ = false;
    // The last envelope values, so that levels are learnt from where the detector's window
    // lies wholly inside a mark or a gap.
    std::vector<float> envelopes_;
    // How long the key has been as it is now, as the quick levels decide it.
    std::size_t keyRun_ = 0;
    // The steady levels the evidence is weighed with, how many values the tone's has learnt
    // from (at first it is their plain mean), and the tone's level over the quickest time.
    double toneLevel_ = 0;
    std::size_t toneLooks_ = 0;
    double quickToneLevel_ = 0;
    double noiseLevel_ = 0;
    double sampleNoise_ = 0;
    // The baseband: its plain running sums (for the noise and the tone's drift), the turn
    // left by the detector and the turns to the tones a little off it.
    std::vector<std::complex<double>> sums_;
    std::complex<double> sum_;
    std::complex<double> turn_ = 1.0;
    double turnStep_ = 0;
    std::complex<double> spin_;
    std::array<std::complex<double>, kTones> offTurns_{};
    std::array<std::complex<double>, kTones> offSteps_{};
    std::vector<Weighed> weighed_;
    Weighed weighedSum_;
    // The phase of the last marks (their weighted samples, each fading over a few dots),
    // how far marks have kept it, and where the quick levels' current mark began.
    std::complex<double> phase_;
    double phaseKeep_ = 1;
    double coherence_ = 0;
    std::size_t quickMarkStart_ = 0;
    // The path search.
    std::deque<Point> points_;
    std::vector<std::pair<std::size_t, bool>> changes_;
    bool confirmed_ = false;
    bool markPending_ = false;
    std::size_t decided_ = 0;
    std::size_t runStart_ = 0;
    std::size_t now_ = 0;
};

}  // namespace kirune
