#include "qt/input_method/input_method.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QTimer>
#include <chrono>

#include "qt/input_method/dbus_calls.h"
#include "qt/input_method/ibus_input_method.h"

namespace kirune::platform {
namespace {

using namespace std::chrono_literals;

const QString kFcitxService = QStringLiteral("org.fcitx.Fcitx5");
const QString kFcitxPath = QStringLiteral("/controller");
const QString kFcitxController = QStringLiteral("org.fcitx.Fcitx.Controller1");
constexpr int kFcitxActive = 2;

// Every call is asynchronous; the timeout only bounds how long a daemon that hangs can keep
// a reply pending.
constexpr int kCallTimeoutMs = 500;

// Right after start-up the focus can reach us before the input method has heard of the
// window's input context, and a request then lands nowhere; a few retries, each waiting
// twice as long as the one before, cover that even on a slow machine (about 3 s in all).
constexpr int kAttempts = 7;
constexpr auto kFirstRetryDelay = 50ms;

enum class Mode { Native, Off };

// Each request supersedes the retries of the one before, so that a late retry cannot undo
// a focus change that came after it.
unsigned latestRequest = 0;

QDBusPendingCall CallFcitx(const QString& method) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kFcitxService, kFcitxPath, kFcitxController, method);
    // Never start a daemon just because a box got the focus.
    call.setAutoStartService(false);
    return QDBusConnection::sessionBus().asyncCall(call, kCallTimeoutMs);
}

QDBusPendingCall AskWhetherFcitxRuns() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    call << kFcitxService;
    return QDBusConnection::sessionBus().asyncCall(call, kCallTimeoutMs);
}

void Request(Mode mode, unsigned request, int attemptsLeft, std::chrono::milliseconds retryDelay) {
    if (request != latestRequest) {
        return;
    }
    CallFcitx(mode == Mode::Native ? QStringLiteral("Activate") : QStringLiteral("Deactivate"));
    // Calls on one connection arrive in order, so the state read here follows the request.
    OnReply(CallFcitx(QStringLiteral("State")), [=](const QVariantList& reply) {
        const int state = reply.value(0).toInt();
        const bool reached = (state == kFcitxActive) == (mode == Mode::Native);
        if (reached || attemptsLeft <= 1) {
            return;
        }
        QTimer::singleShot(retryDelay,
                           [=] { Request(mode, request, attemptsLeft - 1, 2 * retryDelay); });
    });
}

// Without an address Qt would launch a bus daemon of its own just to ask; an input method
// that can be asked always has one.
bool SessionBusKnown() {
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

void Switch(Mode mode) {
    const unsigned request = ++latestRequest;
    if (!SessionBusKnown() || !QDBusConnection::sessionBus().isConnected()) {
        return;
    }
    OnReply(AskWhetherFcitxRuns(), [=](const QVariantList& reply) {
        if (reply.value(0).toBool()) {
            Request(mode, request, kAttempts, kFirstRetryDelay);
        }
    });
}

}  // namespace

void OpenNativeInputMethod() {
    if (IBusConnected()) {
        OpenIBusHiragana();
    } else {
        Switch(Mode::Native);
    }
}

// A box that must not compose keeps IBus out by itself (it answers that it takes no input
// method), so under IBus the engine stays as it is.
void CloseInputMethod() {
    if (!IBusConnected()) {
        Switch(Mode::Off);
    }
}

}  // namespace kirune::platform
