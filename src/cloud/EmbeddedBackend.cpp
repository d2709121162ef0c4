/*
 * Runs a server inside this process, or borrows the one that another program of the same user
 * already runs on the port. Starting tries to serve first; only when that fails does a probe with
 * the owner key tell whether nobody, a stranger or the owner holds the port. While borrowing,
 * server_ stays null and a timer repeats the probe, so that a server starts here once the other
 * one is gone. The owner key is loaded before either path is taken, which is why custom tokens can
 * be made in both.
 */
#include "cloud/EmbeddedBackend.h"

#include "cloud/BackendOwnerProbe.h"
#include "core/DebugLog.h"
#include "server/InkvaneServer.h"
#include "server/OwnerKey.h"
#include "server/StarterContent.h"
#include "server/TimeText.h"

#include <QStandardPaths>
#include <QTimer>

namespace inkvane {
namespace {

// After the other program ends, requests can find nobody on the port for about this long before a
// check notices.
constexpr auto departureCheckInterval = std::chrono::milliseconds(500);

}  // namespace

EmbeddedBackend::EmbeddedBackend() = default;

EmbeddedBackend::~EmbeddedBackend() { stop(); }

void EmbeddedBackend::start(quint16 port, const std::filesystem::path& dataDirectory, const QUrl& publicUrl)
{
    dataDirectory_ = dataDirectory;
    publicUrl_ = publicUrl;
    // Loaded before the server is tried, because the probe in the handler below needs the key. A
    // failure here goes straight to the caller.
    ownerKey_ = std::make_unique<OwnerKey>(OwnerKey::loadOrCreate(dataDirectory));
    try {
        // Trying first and asking afterwards leaves no gap between a probe and taking the port in
        // which another program could slip in.
        startServer(port);
    } catch (const std::runtime_error&) {
        const auto answer = BackendOwnerProbe::ask(port, *ownerKey_);
        // Port 0 lets the system pick a free one, so a failure there is no conflict, and with
        // nobody listening the cause lies elsewhere. Both cases pass the original exception on.
        if (port == 0 || answer.listener == BackendOwnerProbe::Listener::Nobody) {
            throw;
        }
        if (answer.listener == BackendOwnerProbe::Listener::Stranger) {
            throw std::runtime_error(portTakenMessage(port).toStdString());
        }
        useOwnersBackend(port, answer.placeholderLogoUrl);
    }
}

void EmbeddedBackend::startServer(quint16 port)
{
    ServerOptions options;
    options.publicUrl = publicUrl_.toString(QUrl::FullyEncoded).toStdString();
    options.dataDirectory = dataDirectory_;
    options.host = "127.0.0.1";
    options.port = port;
    options.projectId = projectId;
    options.bucket = storageBucket;
    options.ownerAccess = true;
    options.checkHostHeader = true;
    auto server = std::make_unique<InkvaneServer>(options);
    server->start();
    // Assigned only after start() has returned, so a failed start leaves server_ null and the
    // other methods go on as if nothing were served here.
    server_ = std::move(server);
    // Read back from the server, since a requested port of 0 becomes a real one only now.
    port_ = server_->port();
}

void EmbeddedBackend::useOwnersBackend(quint16 port, const QString& placeholderLogoUrl)
{
    debugLog("Using the backend that another Inkvane program of this user runs on port " + std::to_string(port));
    port_ = port;
    ownersPlaceholderLogoUrl_ = placeholderLogoUrl;
    departureWatch_ = std::make_unique<QTimer>();
    departureWatch_->setInterval(departureCheckInterval);
    // The callback holds a bare `this`; the connection ends with the timer, which this object
    // owns. It fires only while the thread runs an event loop.
    QObject::connect(departureWatch_.get(), &QTimer::timeout, [this] { takeOverOnceFree(); });
    departureWatch_->start();
}

// The addresses stay the same, and so do the sessions: the data, its keys
// and the port are the other program's.
void EmbeddedBackend::takeOverOnceFree()
{
    const auto listener = BackendOwnerProbe::ask(port_, *ownerKey_).listener;
    if (listener == BackendOwnerProbe::Listener::Owner) {
        return;
    }
    // Stopped rather than destroyed, as this runs inside the timer's own signal. Only a failed
    // start below sets it going again; once a stranger holds the port, the watch stays off.
    departureWatch_->stop();
    if (listener == BackendOwnerProbe::Listener::Stranger) {
        debugLog("The backend's port " + std::to_string(port_) + " is now held by another program");
        return;
    }
    try {
        startServer(port_);
        debugLog("The other program's backend has ended; serving here now");
    } catch (const std::exception& error) {
        debugLog(std::string("The backend could not take over: ") + error.what());
        // The next tick probes again, so if yet another program of the owner got the port first,
        // this one returns to waiting.
        departureWatch_->start();
    }
}

void EmbeddedBackend::seedStarterContent(const std::filesystem::path& resourceFolder)
{
    // While borrowing there is no server here to seed, and the call does nothing.
    if (!server_) {
        return;
    }
    const auto report = server_->seedStarterContent(resourceFolder);
    if (!report.upToDate) {
        debugLog("Starter content seeded: " + std::to_string(report.created) + " created, "
                 + std::to_string(report.updated) + " updated, " + std::to_string(report.kept) + " kept");
    }
}

void EmbeddedBackend::stop()
{
    // The watch goes first, so no later tick can start a server again after the stop.
    departureWatch_.reset();
    if (server_) {
        server_->stop();
        server_.reset();
    }
}

quint16 EmbeddedBackend::port() const { return port_; }

QString EmbeddedBackend::placeholderLogoUrl() const
{
    return server_ ? QString::fromStdString(server_->downloadAddress(StarterContent::placeholderLogo))
                   : ownersPlaceholderLogoUrl_;
}

QString EmbeddedBackend::customToken(const QString& uid) const
{
    // The key belongs to the data folder, so this also works while another program serves it. The
    // result is empty until start() has loaded the key.
    return ownerKey_ ? QString::fromStdString(ownerKey_->customToken(uid.toStdString(), TimeText::nowSeconds()))
                     : QString();
}

std::vector<std::string> EmbeddedBackend::accountsBySignIn() const
{
    return server_ ? server_->accountsBySignIn() : std::vector<std::string>();
}

std::filesystem::path EmbeddedBackend::defaultDataDirectory()
{
    return std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString())
        / "Inkvane" / "backend";
}

QString EmbeddedBackend::portTakenMessage(quint16 port)
{
    // The example port is the next one, so 8080 suggests 8081; 65535 has no next port and suggests
    // 47616 instead.
    return QStringLiteral("Port %1 is taken by another program, so Inkvane cannot keep your data there. Choose "
                          "another port with \"embeddedBackendPort\" in ~/.config/Inkvane/services.json, for example "
                          "{\"embeddedBackendPort\": %2}, and start Inkvane again.")
        .arg(port)
        .arg(port == 65535 ? 47616 : port + 1);
}

}  // namespace inkvane
