#pragma once

#include <QString>
#include <QUrl>

#include <filesystem>
#include <memory>

namespace inkvane {

class InkvaneServer;

// inkvane-server run inside the application on the loopback interface,
// with its data in the user's data directory, for when no hosted services
// are configured.
class EmbeddedBackend {
public:
    static constexpr const char* projectId = "inkvane";
    static constexpr const char* storageBucket = "inkvane.appspot.com";

    EmbeddedBackend();
    ~EmbeddedBackend();

    // Starts the server on 127.0.0.1:`port` with its data in
    // `dataDirectory`; throws std::runtime_error when it cannot. The links
    // it builds itself (password resets) begin with `publicUrl` when one is
    // given; clients build download addresses on their configuration's.
    void start(quint16 port, const std::filesystem::path& dataDirectory, const QUrl& publicUrl = QUrl());
    void stop();
    quint16 port() const;
    // Seeds the starter content of `resourceFolder` (templates, default
    // icons, placeholders) into the running server when that content, or
    // the server's address, is new there. Throws std::runtime_error when
    // the content cannot be read; the server serves on without it.
    void seedStarterContent(const std::filesystem::path& resourceFolder);
    // The download address of the seeded placeholder logo; empty when
    // there is none.
    QString placeholderLogoUrl() const;

    // <user data directory>/Inkvane/backend
    static std::filesystem::path defaultDataDirectory();

private:
    std::unique_ptr<InkvaneServer> server_;
};

}  // namespace inkvane
