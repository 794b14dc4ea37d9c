// KeyingSchedule: tone and silence alternate, starting with tone, in the lengths of the
// elements only, and agree with a plain reading that splits the text at its spaces.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sound/keying.h"
#include "support/check.h"
#include "support/input.h"
#include "support/reference.h"

namespace {

using kirune::KeyingStep;
using kirune::SjisText;
using namespace kirune::fuzz;

// "=" a unit of tone, "." a unit of silence.
KIRUNE_REFERENCE std::string ReferenceDrawing(const SjisText& morse) {
    // CR LF pairs are dropped before splitting, so a sign cut by a line break reads as one sign:
    // ".\r\n-" becomes ".-".
    const std::string text = kirune::ReplaceAll(morse, "\r\n", "");
    std::string drawn;
    // The longest gap asked for by non-sign tokens since the last sign; it is reset once a sign is
    // drawn.
    std::size_t pendingGap = 0;
    bool heardSign = false;
    std::size_t start = 0;
    // Using <= also reads the token after the last space. A trailing space gives an empty token
    // that is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string token = text.substr(start, end - start);
        start = end + 1;
        if (token.empty()) {
            continue;
        }
        bool isSign = true;
        for (const char ch : token) {
            isSign = isSign && (ch == '.' || ch == '-');
        }
        if (!isSign) {
            // A "/" asks for a word gap of 7 units, and any other non-sign token such as "a" or a
            // tab asks for 3. Only the larger request is kept.
            pendingGap = std::max<std::size_t>(pendingGap, token == "/" ? 7 : 3);
            continue;
        }
        // Silence is drawn only between signs, so gaps before the first sign vanish. Two adjacent
        // signs still get at least 3 units: ".- -" draws "=.===...===".
        if (heardSign) {
            drawn.append(std::max<std::size_t>(pendingGap, 3), '.');
        }
        // A dot is one unit of tone and a dash three, with one unit of silence between elements:
        // "-." draws "===.=".
        for (std::size_t i = 0; i < token.size(); ++i) {
            drawn += i == 0 ? "" : ".";
            drawn += token[i] == '.' ? "=" : "===";
        }
        heardSign = true;
        pendingGap = 0;
    }
    // Sound always ends with a word gap of 7 units, whatever tokens follow the last sign.
    if (heardSign) {
        drawn += ".......";
    }
    return drawn;
}

// Each step is rounded to whole units. wellFormed stays true only if every step is within 1e-9 of
// a whole count, tone lasts 1 or 3 units, silence lasts 1, 3 or 7, and even indexes are tone.
std::string Drawing(const std::vector<KeyingStep>& steps, double unitSeconds, bool& wellFormed) {
    std::string drawn;
    wellFormed = true;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const double units = steps[i].seconds / unitSeconds;
        const long whole = std::lround(units);
        const bool allowed =
            steps[i].on ? (whole == 1 || whole == 3) : (whole == 1 || whole == 3 || whole == 7);
        wellFormed =
            wellFormed && allowed && std::abs(units - whole) < 1e-9 && steps[i].on == (i % 2 == 0);
        // A negative rounded length appends nothing.
        drawn.append(static_cast<std::size_t>(std::max(whole, 0L)), steps[i].on ? '=' : '.');
    }
    return drawn;
}

// The signs' symbols, the separator, the end mark, line-break bytes, a tab and a letter.
constexpr std::string_view kAlphabet = ".-.- .- /\r\n\ta";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    TextSource source(data, kAlphabet);
    const SjisText morse = source.TakeRest();

    // A default timing; steps are measured in its UnitSeconds.
    const kirune::MorseTiming timing;
    const std::vector<KeyingStep> steps = kirune::KeyingSchedule(morse, timing);
    bool wellFormed = false;
    const std::string drawn = Drawing(steps, timing.UnitSeconds(), wellFormed);
    // A non-empty schedule must end with tone followed by the 7-unit word gap.
    if (!wellFormed || (!steps.empty() && drawn.substr(drawn.size() - 8) != "=.......")) {
        Fail("tone and silence alternate in element lengths and end with a word gap",
             {Bytes("morse", morse), Bytes("drawn", drawn)});
    }
    const std::string expected = ReferenceDrawing(morse);
    if (drawn != expected) {
        Fail("the schedule agrees with splitting the text at its spaces",
             {Bytes("morse", morse), Bytes("expected", expected), Bytes("actual", drawn)});
    }
    // HasSign must be true exactly when the schedule has at least one step.
    if (kirune::HasSign(morse) != !steps.empty()) {
        Fail("HasSign tells whether there is sound", {Bytes("morse", morse)});
    }
    return 0;
}
