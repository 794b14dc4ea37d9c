#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kirune::platform {

// What matters of an IBus engine here: its name and the language it writes.
struct IBusEngine {
    QString name;
    QString language;
};

// Whether the engine composes Japanese. Japanese keyboard layouts ("xkb:jp::jpn") are
// marked Japanese too, but type Latin letters.
bool IsJapaneseEngine(const IBusEngine& engine);

// The engines worth asking IBus about: the user's own (IBus's preload-engines setting),
// then the common Japanese ones.
QStringList CandidateEngines(const QStringList& preloadEngines);

// The engine that the hiragana box switches to: the first Japanese one of the user's own
// engines, else mozc, else anthy, whichever is installed; empty when none is.
QString ChooseJapaneseEngine(const QStringList& preloadEngines, const QList<IBusEngine>& installed);

}  // namespace kirune::platform
