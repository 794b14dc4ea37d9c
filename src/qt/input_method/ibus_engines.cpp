/*
 * Picks the Japanese IBus engine to switch to. The candidate names are the user's preloaded
 * engines followed by the common Japanese ones. The first candidate wins if it is installed and
 * writes Japanese without being a keyboard layout.
 */
#include "qt/input_method/ibus_engines.h"

#include <algorithm>

namespace kirune::platform {
namespace {

const QString kJapanese = QStringLiteral("ja");
const QString kKeyboardLayoutPrefix = QStringLiteral("xkb:");

// In the order they are tried when the user has no Japanese engine of their own.
const QStringList kCommonJapaneseEngines = {QStringLiteral("mozc-jp"), QStringLiteral("anthy")};

}  // namespace

bool IsJapaneseEngine(const IBusEngine& engine) {
    return engine.language == kJapanese && !engine.name.startsWith(kKeyboardLayoutPrefix);
}

QStringList CandidateEngines(const QStringList& preloadEngines) {
    QStringList candidates = preloadEngines + kCommonJapaneseEngines;
    // Keeps each name's first copy, so a common engine the user also preloads keeps the user's
    // rank: preload {"anthy"} gives {"anthy", "mozc-jp"}.
    candidates.removeDuplicates();
    return candidates;
}

QString ChooseJapaneseEngine(const QStringList& preloadEngines,
                             const QList<IBusEngine>& installed) {
    for (const QString& name : CandidateEngines(preloadEngines)) {
        const auto engine = std::find_if(installed.begin(), installed.end(),
                                         [&](const IBusEngine& e) { return e.name == name; });
        if (engine != installed.end() && IsJapaneseEngine(*engine)) {
            return name;
        }
    }
    return {};
}

}  // namespace kirune::platform
