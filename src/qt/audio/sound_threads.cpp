/*
 * Keeps one process-wide count of sound threads still stuck on a server that does not answer,
 * which SoundThreadsStuck reads.
 */
#include "qt/audio/sound_threads.h"

#include <QObject>
#include <QThread>
#include <atomic>

namespace kirune::platform {

namespace {

std::atomic<int> stuckThreads{0};

}  // namespace

void AbandonSoundThread(QThread* thread, QObject* worker) {
    ++stuckThreads;
    // The count drops only when an abandoned thread does end; a thread counted by
    // NoteSoundThreadStuck stays counted.
    QObject::connect(thread, &QThread::finished, [] { --stuckThreads; });
    QObject::connect(thread, &QThread::finished, worker, &QObject::deleteLater);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->quit();
}

void NoteSoundThreadStuck() {
    ++stuckThreads;
}

bool SoundThreadsStuck() {
    return stuckThreads > 0;
}

}  // namespace kirune::platform
