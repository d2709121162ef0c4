#include "cloud/EmbeddedBackend.h"

#include "core/DebugLog.h"
#include "server/InkvaneServer.h"
#include "server/StarterContent.h"

#include <QStandardPaths>

namespace inkvane {

EmbeddedBackend::EmbeddedBackend() = default;

EmbeddedBackend::~EmbeddedBackend() { stop(); }

void EmbeddedBackend::start(quint16 port, const std::filesystem::path& dataDirectory, const QUrl& publicUrl)
{
    ServerOptions options;
    options.publicUrl = publicUrl.toString(QUrl::FullyEncoded).toStdString();
    options.dataDirectory = dataDirectory;
    options.host = "127.0.0.1";
    options.port = port;
    options.projectId = projectId;
    options.bucket = storageBucket;
    options.emulatorEndpoints = true;
    auto server = std::make_unique<InkvaneServer>(options);
    server->start();
    server_ = std::move(server);
}

void EmbeddedBackend::seedStarterContent(const std::filesystem::path& resourceFolder)
{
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
    if (server_) {
        server_->stop();
        server_.reset();
    }
}

quint16 EmbeddedBackend::port() const { return server_ ? server_->port() : 0; }

QString EmbeddedBackend::placeholderLogoUrl() const
{
    return server_ ? QString::fromStdString(server_->downloadAddress(StarterContent::placeholderLogo)) : QString();
}

std::filesystem::path EmbeddedBackend::defaultDataDirectory()
{
    return std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString())
        / "Inkvane" / "backend";
}

}  // namespace inkvane
