#include "cloud/EmbeddedBackend.h"

#include "server/InkvaneServer.h"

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

void EmbeddedBackend::stop()
{
    if (server_) {
        server_->stop();
        server_.reset();
    }
}

quint16 EmbeddedBackend::port() const { return server_ ? server_->port() : 0; }

std::filesystem::path EmbeddedBackend::defaultDataDirectory()
{
    return std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString())
        / "Inkvane" / "backend";
}

}  // namespace inkvane
