#pragma once

#include <QString>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTimer;

namespace inkvane {

class InkvaneServer;
class OwnerKey;

// The user's own inkvane-server on the loopback interface, with its data in
// the user's data directory, for when no server is configured. One backend
// serves one data folder: the first program that needs it starts it inside
// itself; a later one (the CLI while the application runs) uses that one
// once it has proved to be the owner's, and starts its own when the other
// program has ended.
class EmbeddedBackend {
public:
    static constexpr const char* projectId = "inkvane";
    static constexpr const char* storageBucket = "inkvane.appspot.com";

    EmbeddedBackend();
    ~EmbeddedBackend();

    // Serves `dataDirectory` on 127.0.0.1:`port` (0: a free one), or uses
    // the owner's backend already there. Throws std::runtime_error when the
    // server cannot start, or when another program holds the port (saying
    // how to choose another). The links the server builds itself begin
    // with `publicUrl` when one is given; clients build download addresses
    // on their configuration's.
    void start(quint16 port, const std::filesystem::path& dataDirectory, const QUrl& publicUrl = QUrl());
    void stop();
    quint16 port() const;
    // Seeds the starter content of `resourceFolder` (templates, default
    // icons, placeholders) into the server serving here when that content,
    // or the server's address, is new there. Throws std::runtime_error when
    // the content cannot be read; the server serves on without it.
    void seedStarterContent(const std::filesystem::path& resourceFolder);
    // The download address of the seeded placeholder logo; empty when
    // there is none.
    QString placeholderLogoUrl() const;
    // A custom token that signs the data folder's owner in as `uid`.
    QString customToken(const QString& uid) const;
    // Every account of the data, the one signed in last first; empty while
    // another program's backend serves it.
    std::vector<std::string> accountsBySignIn() const;

    // <user data directory>/Inkvane/backend
    static std::filesystem::path defaultDataDirectory();

private:
    // What the user reads when another program holds `port`.
    static QString portTakenMessage(quint16 port);
    void startServer(quint16 port);
    void useOwnersBackend(quint16 port, const QString& placeholderLogoUrl);
    void takeOverOnceFree();

    std::unique_ptr<InkvaneServer> server_;
    std::unique_ptr<OwnerKey> ownerKey_;
    std::filesystem::path dataDirectory_;
    QUrl publicUrl_;
    quint16 port_ = 0;
    QString ownersPlaceholderLogoUrl_;
    // While another program's backend serves: looks for its end.
    std::unique_ptr<QTimer> departureWatch_;
};

}  // namespace inkvane
