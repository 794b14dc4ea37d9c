#include "qt/input_method/ibus_input_method.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QWindow>
#include <optional>
#include <utility>

#include "qt/input_method/dbus_calls.h"
#include "qt/input_method/ibus_engines.h"

namespace kirune::platform {
namespace {

// IBus takes input-context calls only from the connection that created the context, which
// is the one Qt's IBus input context opened under this name.
const QString kQtIBusConnection = QStringLiteral("QIBusProxy");

const QString kIBusService = QStringLiteral("org.freedesktop.IBus");
const QString kIBusPath = QStringLiteral("/org/freedesktop/IBus");
const QString kIBusInterface = QStringLiteral("org.freedesktop.IBus");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kInputContextInterface = QStringLiteral("org.freedesktop.IBus.InputContext");
const QString kConfigService = QStringLiteral("org.freedesktop.IBus.Config");
const QString kConfigPath = QStringLiteral("/org/freedesktop/IBus/Config");
const QString kConfigInterface = QStringLiteral("org.freedesktop.IBus.Config");
const QString kHiraganaMode = QStringLiteral("InputMode.Hiragana");
constexpr uint kChecked = 1;

// Switching engines answers once the new engine has started, and a Python engine such as
// anthy can take over a second on a busy machine; IBus itself waits 15 s for one.
constexpr int kCallTimeoutMs = 15000;

// When the program quits, it waits this long for IBus to take back the engine it replaced:
// IBus goes on once it has the request, and a closed window need not wait for more.
constexpr int kQuitTimeoutMs = 1000;

// Each focus change supersedes the requests before it, so that a late reply cannot act on
// a box or window that no longer has the focus.
unsigned latestRequest = 0;

// The engine that was on before the hiragana box switched to a Japanese one.
QString replacedEngine;

QDBusPendingCall Call(const QString& service, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments = {},
                      int timeoutMs = kCallTimeoutMs) {
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setArguments(arguments);
    // Never start a daemon just because a box got the focus.
    call.setAutoStartService(false);
    return QDBusConnection(kQtIBusConnection).asyncCall(call, timeoutMs);
}

QDBusPendingCall IBusProperty(const QString& name) {
    return Call(kIBusService, kIBusPath, kPropertiesInterface, QStringLiteral("Get"),
                {kIBusInterface, name});
}

QDBusPendingCall SetGlobalEngine(const QString& name, int timeoutMs = kCallTimeoutMs) {
    return Call(kIBusService, kIBusPath, kIBusInterface, QStringLiteral("SetGlobalEngine"), {name},
                timeoutMs);
}

// The value inside a reply's variant (properties and settings come wrapped in one).
QVariant Unwrapped(const QVariantList& reply) {
    return qvariant_cast<QDBusVariant>(reply.value(0)).variant();
}

// IBus sends an engine as a structure that starts with its type name, a map of
// attachments, then the engine's name, long name, description and language, wrapped in a
// variant (twice over as the value of a property).
std::optional<IBusEngine> ReadEngine(const QVariant& serialized) {
    if (serialized.metaType() == QMetaType::fromType<QDBusVariant>()) {
        return ReadEngine(qvariant_cast<QDBusVariant>(serialized).variant());
    }
    const auto argument = serialized.value<QDBusArgument>();
    if (!argument.currentSignature().startsWith(QStringLiteral("(sa{sv}ssss"))) {
        return std::nullopt;
    }
    QString typeName;
    QVariantMap attachments;
    QString longName;
    QString description;
    IBusEngine engine;
    argument.beginStructure();
    argument >> typeName >> attachments >> engine.name >> longName >> description >>
        engine.language;
    argument.endStructure();
    return engine;
}

QList<IBusEngine> ReadEngines(const QVariant& serialized) {
    QList<IBusEngine> engines;
    const auto argument = serialized.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::ArrayType) {
        return engines;
    }
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant element;
        argument >> element;
        if (const std::optional<IBusEngine> engine = ReadEngine(element.variant())) {
            engines.append(*engine);
        }
    }
    argument.endArray();
    return engines;
}

bool IsLatest(unsigned request) {
    return request == latestRequest;
}

// One call only: activating the mode again would throw away what the user is composing.
void ActivateHiragana(unsigned request) {
    OnReply(IBusProperty(QStringLiteral("CurrentInputContext")), [=](const QVariantList& reply) {
        const QString context = qvariant_cast<QDBusObjectPath>(Unwrapped(reply)).path();
        if (IsLatest(request) && !context.isEmpty()) {
            Call(kIBusService, context, kInputContextInterface, QStringLiteral("PropertyActivate"),
                 {kHiraganaMode, kChecked});
        }
    });
}

void SwitchToJapanese(unsigned request, const QString& current, const QStringList& preload) {
    const QVariantList names = {CandidateEngines(preload)};
    OnReply(
        Call(kIBusService, kIBusPath, kIBusInterface, QStringLiteral("GetEnginesByNames"), names),
        [=](const QVariantList& reply) {
            const QString japanese = ChooseJapaneseEngine(preload, ReadEngines(reply.value(0)));
            if (!IsLatest(request) || japanese.isEmpty()) {
                return;
            }
            if (!current.isEmpty()) {
                replacedEngine = current;
            }
            OnReply(SetGlobalEngine(japanese), [=](const QVariantList&) {
                if (IsLatest(request)) {
                    ActivateHiragana(request);
                }
            });
        });
}

// The user's own engines; none when IBus runs without its settings service.
void ReadPreloadEngines(unsigned request, const QString& current) {
    OnReply(
        Call(kConfigService, kConfigPath, kConfigInterface, QStringLiteral("GetValue"),
             {QStringLiteral("general"), QStringLiteral("preload-engines")}),
        [=](const QVariantList& reply) {
            SwitchToJapanese(request, current, qdbus_cast<QStringList>(Unwrapped(reply)));
        },
        [=] { SwitchToJapanese(request, current, {}); });
}

// Puts back the engine that the hiragana box replaced; the call, if there was one to make.
std::optional<QDBusPendingCall> RestoreReplacedEngine(int timeoutMs) {
    ++latestRequest;
    if (replacedEngine.isEmpty() || !IBusConnected()) {
        return std::nullopt;
    }
    return SetGlobalEngine(std::exchange(replacedEngine, {}), timeoutMs);
}

// IBus has one engine for the whole desktop, so the one the user had comes back when they
// turn to another program, or close this one.
void RestoreEngineOnLeaving() {
    static bool watching = false;
    if (std::exchange(watching, true)) {
        return;
    }
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, [](QWindow* focused) {
        if (focused == nullptr) {
            RestoreReplacedEngine(kCallTimeoutMs);
        }
    });
    // Closing the window quits without a change of focus, and the request must be out
    // before the program ends and its connection with it.
    QObject::connect(qGuiApp, &QCoreApplication::aboutToQuit, [] {
        if (std::optional<QDBusPendingCall> restore = RestoreReplacedEngine(kQuitTimeoutMs)) {
            restore->waitForFinished();
        }
    });
}

}  // namespace

bool IBusConnected() {
    return QDBusConnection(kQtIBusConnection).isConnected();
}

void OpenIBusHiragana() {
    const unsigned request = ++latestRequest;
    RestoreEngineOnLeaving();
    OnReply(
        IBusProperty(QStringLiteral("GlobalEngine")),
        [=](const QVariantList& reply) {
            const std::optional<IBusEngine> current = ReadEngine(reply.value(0));
            if (!IsLatest(request)) {
                return;
            }
            if (current && IsJapaneseEngine(*current)) {
                ActivateHiragana(request);
            } else {
                ReadPreloadEngines(request, current ? current->name : QString());
            }
        },
        // IBus has no engine at all before one was chosen.
        [=] {
            if (IsLatest(request)) {
                ReadPreloadEngines(request, {});
            }
        });
}

}  // namespace kirune::platform
