/*
 * Builds one ServicesConfig out of layered sources, and turns its bases into request URLs. Loading
 * starts from built-in values, applies the shipped file, then the user's file, then the
 * environment variables, so a later source wins and whatever it leaves out keeps the earlier
 * value. A configuration for a local backend skips those layers and sets every service base
 * itself. The URL methods only read the finished fields, joining a base stripped of its trailing
 * slashes with a fixed service path and percent-encoded identifiers. Recording a server writes the
 * same keys that loading reads back.
 */
#include "cloud/ServicesConfig.h"

#include "core/AppConfig.h"
#include "core/DataPaths.h"
#include "core/DebugLog.h"
#include "core/FileText.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <stdexcept>

namespace inkvane {
namespace {

constexpr const char* fileName = "services.json";

// The scheme has to be put in front: QUrl would take "localhost" in a bare "localhost:9099" for
// the scheme, not the host.
QUrl localBase(const QString& hostAndPort) { return QUrl(QStringLiteral("http://") + hostAndPort); }

std::optional<QString> environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value) {
        return std::nullopt;
    }
    return QString::fromLocal8Bit(value);
}

// A key that is absent or holds something other than a string leaves the target as the earlier
// layer set it; an empty string does replace it.
void readText(const nlohmann::json& file, const char* key, QString& target)
{
    if (auto found = file.find(key); found != file.end() && found->is_string()) {
        target = QString::fromStdString(found->get<std::string>());
    }
}

// Goes through a local text so that an empty string, unlike in readText, keeps the earlier
// address: a file cannot blank out a service base.
void readUrl(const nlohmann::json& file, const char* key, QUrl& target)
{
    QString text;
    readText(file, key, text);
    if (!text.isEmpty()) {
        target = QUrl(text);
    }
}

// Stricter than readUrl, and it assigns only after the check, so a rejected value keeps the one
// from an earlier file. "localhost:8080" is rejected, because it parses with "localhost" as its
// scheme.
void readPublicUrl(const nlohmann::json& file, ServicesConfig& config)
{
    QUrl url;
    readUrl(file, "publicUrl", url);
    if (url.isEmpty()) {
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))) {
        config.publicUrl = url;
    } else {
        debugLog("Ignoring publicUrl, which is not an http or https address: " + url.toString().toStdString());
    }
}

// Applies one configuration file; a file that is missing is skipped, one
// that cannot be read is logged and skipped.
void applyFile(const std::filesystem::path& path, ServicesConfig& config)
{
    // The error_code overload keeps a failing check from throwing here, outside the try block;
    // such a path is treated like a missing file.
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        return;
    }
    try {
        // Parsing and the object check come before the first assignment, so a malformed file
        // leaves the configuration untouched instead of half applied.
        const auto file = nlohmann::json::parse(FileText::read(path));
        if (!file.is_object()) {
            throw std::runtime_error("not a JSON object");
        }
        readText(file, "apiKey", config.apiKey);
        readText(file, "projectId", config.projectId);
        readText(file, "storageBucket", config.storageBucket);
        readUrl(file, "identityToolkitHost", config.identityToolkitBase);
        readUrl(file, "secureTokenHost", config.secureTokenBase);
        readUrl(file, "firestoreHost", config.firestoreBase);
        readUrl(file, "storageHost", config.storageBase);
        // The range is checked before the cast because quint16 would wrap: 70000 would silently
        // become 4464. Zero, negative numbers and text keep the earlier port.
        if (auto port = file.find("embeddedBackendPort"); port != file.end() && port->is_number_unsigned()
            && port->get<unsigned>() > 0 && port->get<unsigned>() <= 65535) {
            config.embeddedBackendPort = static_cast<quint16>(port->get<unsigned>());
        }
        readPublicUrl(file, config);
        if (auto emulator = file.find("authEmulatorPaths"); emulator != file.end() && emulator->is_boolean()) {
            config.authUsesEmulatorPaths = emulator->get<bool>();
        }
        // Only a file that names a project selects it: the built-in defaults
        // have an API key and a project id of their own.
        config.hosted = config.hosted || (file.contains("apiKey") && file.contains("projectId"));
    } catch (const std::exception& error) {
        debugLog("Could not read " + path.string() + ": " + error.what());
    }
}

// Runs after both files, so a variable beats them. Each variable moves only its own service: with
// FIRESTORE_EMULATOR_HOST alone, sign-in and storage stay where the files or the defaults put
// them.
void applyEnvironment(ServicesConfig& config)
{
    if (auto auth = environmentValue("FIREBASE_AUTH_EMULATOR_HOST")) {
        // One variable covers both sign-in services, and it switches to emulator paths even when a
        // file set "authEmulatorPaths" to false.
        config.identityToolkitBase = localBase(*auth);
        config.secureTokenBase = localBase(*auth);
        config.authUsesEmulatorPaths = true;
        config.hosted = true;
    }
    if (auto firestore = environmentValue("FIRESTORE_EMULATOR_HOST")) {
        config.firestoreBase = localBase(*firestore);
        config.hosted = true;
    }
    if (auto storage = environmentValue("FIREBASE_STORAGE_EMULATOR_HOST")) {
        config.storageBase = localBase(*storage);
        config.hosted = true;
    }
}

// Without a configuration everything points at the embedded backend's
// defaults; a hosted project uses the public service hosts.
ServicesConfig defaults()
{
    ServicesConfig config;
    config.apiKey = QStringLiteral("inkvane-local");
    config.projectId = QStringLiteral("inkvane");
    config.storageBucket = QStringLiteral("inkvane.appspot.com");
    // These hosts stand until a file or a variable replaces them, so a file that gives only an API
    // key and a project id reaches the public services. The hosted flag stays false here.
    config.identityToolkitBase = QUrl(QStringLiteral("https://identitytoolkit.googleapis.com"));
    config.secureTokenBase = QUrl(QStringLiteral("https://securetoken.googleapis.com"));
    config.firestoreBase = QUrl(QStringLiteral("https://firestore.googleapis.com"));
    config.storageBase = QUrl(QStringLiteral("https://firebasestorage.googleapis.com"));
    return config;
}

QString withoutTrailingSlash(const QUrl& base)
{
    QString text = base.toString();
    while (text.endsWith(QLatin1Char('/'))) {
        text.chop(1);
    }
    return text;
}

QUrl objectsUrlOn(const QUrl& base, const QString& bucket)
{
    return QUrl(withoutTrailingSlash(base) + QStringLiteral("/v0/b/") + QString::fromLatin1(QUrl::toPercentEncoding(bucket))
                + QStringLiteral("/o"));
}

}  // namespace

ServicesConfig ServicesConfig::load()
{
    return loadFrom(DataPaths::configDirectory() / fileName, userFile());
}

// Takes the folder from AppConfig, so both settings files sit side by side and XDG_CONFIG_HOME
// moves them together.
std::optional<std::filesystem::path> ServicesConfig::userFile()
{
    if (auto settings = AppConfig::userSettingsPath()) {
        return settings->parent_path() / fileName;
    }
    return std::nullopt;
}

// The server's defaults (project "inkvane", its bucket) as docs/server.md
// shows them; an inkvane-server takes any API key.
void ServicesConfig::recordServer(const QUrl& address)
{
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        throw std::runtime_error("not an http or https address: " + address.toString().toStdString());
    }
    const auto file = userFile();
    if (!file) {
        throw std::runtime_error("there is no folder for the user's settings");
    }
    nlohmann::json settings = nlohmann::json::object();
    std::error_code missing;
    if (std::filesystem::exists(*file, missing)) {
        // With exceptions turned off, a parse failure gives a discarded value, which is not an
        // object. Malformed content therefore ends in the throw below, and the user's file is
        // never overwritten with a fresh one.
        settings = nlohmann::json::parse(FileText::read(*file), nullptr, false);
        if (!settings.is_object()) {
            throw std::runtime_error(file->string() + " cannot be read; correct or remove it first");
        }
    }
    const std::string base = withoutTrailingSlash(address).toStdString();
    settings["apiKey"] = "inkvane-local";
    settings["projectId"] = "inkvane";
    settings["storageBucket"] = "inkvane.appspot.com";
    for (const char* host : {"identityToolkitHost", "secureTokenHost", "firestoreHost", "storageHost"}) {
        settings[host] = base;
    }
    // Written out rather than left alone, since the file may hold true from earlier use and its
    // other keys are kept.
    settings["authEmulatorPaths"] = false;
    std::filesystem::create_directories(file->parent_path());
    FileText::writeAtomically(*file, settings.dump(2) + "\n");
}

// Order matters: if the shipped file sets port 5000 and the user's file 6000, the result is 6000.
// Either path may be absent, which skips that layer.
ServicesConfig ServicesConfig::loadFrom(const std::optional<std::filesystem::path>& shipped,
                                        const std::optional<std::filesystem::path>& userOverride)
{
    auto config = defaults();
    if (shipped) {
        applyFile(*shipped, config);
    }
    if (userOverride) {
        applyFile(*userOverride, config);
    }
    applyEnvironment(config);
    return config;
}

// Reads no file or variable, so the environment cannot redirect it. The API key keeps its default,
// and publicUrl stays empty, so download addresses use the same base as storage.
ServicesConfig ServicesConfig::forLocalBackend(const QString& host, quint16 port, const QString& projectId,
                                               const QString& storageBucket)
{
    auto config = defaults();
    const auto base = localBase(host + QLatin1Char(':') + QString::number(port));
    config.identityToolkitBase = base;
    config.secureTokenBase = base;
    config.firestoreBase = base;
    config.storageBase = base;
    config.authUsesEmulatorPaths = true;
    config.projectId = projectId;
    config.storageBucket = storageBucket;
    config.embeddedBackendPort = port;
    config.hosted = true;
    return config;
}

QUrl ServicesConfig::identityToolkitUrl(const QString& method) const
{
    QString url = withoutTrailingSlash(identityToolkitBase);
    if (authUsesEmulatorPaths) {
        url += QStringLiteral("/identitytoolkit.googleapis.com");
    }
    return QUrl(url + QStringLiteral("/v1/") + method + QStringLiteral("?key=")
                + QString::fromLatin1(QUrl::toPercentEncoding(apiKey)));
}

QUrl ServicesConfig::secureTokenUrl() const
{
    QString url = withoutTrailingSlash(secureTokenBase);
    if (authUsesEmulatorPaths) {
        url += QStringLiteral("/securetoken.googleapis.com");
    }
    return QUrl(url + QStringLiteral("/v1/token?key=") + QString::fromLatin1(QUrl::toPercentEncoding(apiKey)));
}

QUrl ServicesConfig::firestoreDocumentsUrl(const QString& documentPath) const
{
    QString url = withoutTrailingSlash(firestoreBase) + QStringLiteral("/v1/projects/")
        + QString::fromLatin1(QUrl::toPercentEncoding(projectId)) + QStringLiteral("/databases/(default)/documents");
    // Splitting comes before encoding so that the separators survive: "/users//a b" ends in
    // "/users/a%20b". An empty path yields the documents root.
    for (const auto& component : documentPath.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        url += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(component));
    }
    // Strict mode because the text is already encoded: QUrl should not try to repair it.
    return QUrl(url, QUrl::StrictMode);
}

QUrl ServicesConfig::storageObjectsUrl() const
{
    return objectsUrlOn(storageBase, storageBucket);
}

// Differs from storageObjectsUrl only when publicUrl is set; the application's own storage
// requests need not take the public route.
QUrl ServicesConfig::publicObjectsUrl() const
{
    return objectsUrlOn(publicUrl.isEmpty() ? storageBase : publicUrl, storageBucket);
}

}  // namespace inkvane
