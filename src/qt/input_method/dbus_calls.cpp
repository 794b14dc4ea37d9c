/*
 * Turns an asynchronous D-Bus call into callbacks: a watcher waits on the pending call and passes
 * the reply's arguments to one callback, or reports the failure through the other.
 */
#include "qt/input_method/dbus_calls.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <utility>

namespace kirune::platform {

void OnReply(const QDBusPendingCall& call, std::function<void(const QVariantList&)> onReply,
             std::function<void()> onError) {
    auto* watcher = new QDBusPendingCallWatcher(call);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                     [onReply = std::move(onReply),
                      onError = std::move(onError)](QDBusPendingCallWatcher* finished) {
                         // The watcher has no parent and is freed here; deleteLater holds that off
                         // until this slot has returned.
                         finished->deleteLater();
                         if (finished->isError()) {
                             onError();
                         } else {
                             onReply(finished->reply().arguments());
                         }
                     });
}

}  // namespace kirune::platform
