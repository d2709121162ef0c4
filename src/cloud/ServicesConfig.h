#pragma once

#include <QString>
#include <QUrl>

#include <filesystem>
#include <optional>

namespace inkvane {

// Where the hosted services are: a hosted project (API key, project id,
// storage bucket, optional endpoint hosts) from config/services.json,
// overridden per user by ~/.config/Inkvane/services.json, and the standard
// variables FIREBASE_AUTH_EMULATOR_HOST, FIRESTORE_EMULATOR_HOST and
// FIREBASE_STORAGE_EMULATOR_HOST ("host:port") that point each service at a
// local backend. With neither, the application runs its embedded backend.
struct ServicesConfig {
    QString apiKey;
    QString projectId;
    QString storageBucket;
    // Base addresses ending before the service's own path, e.g.
    // https://identitytoolkit.googleapis.com or http://127.0.0.1:9099.
    QUrl identityToolkitBase;
    QUrl secureTokenBase;
    QUrl firestoreBase;
    QUrl storageBase;
    // Identity Toolkit emulators put the service host in front of the path
    // ("/identitytoolkit.googleapis.com/v1/accounts:signUp").
    bool authUsesEmulatorPaths = false;
    // Port of the embedded backend (stable, so image addresses keep working
    // across restarts); "embeddedBackendPort" in the file.
    quint16 embeddedBackendPort = 47615;
    // The base of the download addresses handed out, which go into
    // signatures: the storage host unless set. For the embedded backend made
    // reachable through a tunnel or a reverse proxy, so that its images are
    // not named by 127.0.0.1 (the backend builds its reset links on it
    // too). "publicUrl" in the file; an http or https address, else ignored.
    QUrl publicUrl;
    // True when a file or a variable named a backend to use.
    bool hosted = false;
    // The logo a new signature starts with when the backend serves one of
    // its own (the embedded backend's seeded placeholder, which shows
    // offline); empty otherwise, and the placeholderLogoUrl setting serves.
    QString placeholderLogoUrl;

    // The shipped file, then the user's file, then the variables.
    static ServicesConfig load();
    static ServicesConfig loadFrom(const std::optional<std::filesystem::path>& shipped,
                                   const std::optional<std::filesystem::path>& userOverride);
    // The user's file, ~/.config/Inkvane/services.json; none without a home.
    static std::optional<std::filesystem::path> userFile();
    // Records in the user's file that every service is the inkvane-server
    // at `address` (an http or https address), keeping the file's other
    // keys. Throws std::runtime_error when the address is not one or the
    // file cannot be written.
    static void recordServer(const QUrl& address);
    // Every service on one local backend at `port`, emulator-style.
    static ServicesConfig forLocalBackend(const QString& host, quint16 port, const QString& projectId,
                                          const QString& storageBucket);

    QUrl identityToolkitUrl(const QString& method) const;  // e.g. "accounts:signUp"
    QUrl secureTokenUrl() const;
    QUrl firestoreDocumentsUrl(const QString& documentPath) const;
    QUrl storageObjectsUrl() const;  // .../v0/b/<bucket>/o
    // The same on the public base, for download addresses.
    QUrl publicObjectsUrl() const;
};

}  // namespace inkvane
