#pragma once

#include <QDBusPendingCall>
#include <QVariantList>
#include <functional>

namespace kirune::platform {

// Runs `onReply` with the reply's arguments once it arrives from the event loop, or
// `onError` when the call fails or times out. Never waits.
void OnReply(
    const QDBusPendingCall& call, std::function<void(const QVariantList&)> onReply,
    std::function<void()> onError = [] {});

}  // namespace kirune::platform
