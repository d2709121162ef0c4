#include "cloud/KeychainCredentialStore.h"

#include "cloud/MemoryCredentialStore.h"
#include "core/DebugLog.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace inkvane {
namespace {

// Runs a keyring job to its end; the keyring answers over D-Bus, so this
// spins a local event loop for that short while.
void runToCompletion(QKeychain::Job& job)
{
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.setAutoDelete(false);
    job.start();
    loop.exec();
}

bool keyringMissing(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented
        || error == QKeychain::OtherError;
}

}  // namespace

KeychainCredentialStore::KeychainCredentialStore(std::unique_ptr<CredentialStore> fallback, QString service,
                                                 QString key)
    : fallback_(fallback ? std::move(fallback) : std::make_unique<MemoryCredentialStore>()),
      service_(std::move(service)),
      key_(std::move(key))
{
}

void KeychainCredentialStore::markUnavailable(const QString& reason)
{
    debugLog("Keyring unavailable, the sign-in is kept aside: " + reason.toStdString());
    keyringUnavailable_ = true;
}

std::optional<std::string> KeychainCredentialStore::load()
{
    if (keyringUnavailable_) {
        return fallback_->load();
    }
    QKeychain::ReadPasswordJob job(service_);
    job.setKey(key_);
    runToCompletion(job);
    if (job.error() == QKeychain::NoError) {
        return job.textData().toStdString();
    }
    if (job.error() != QKeychain::EntryNotFound) {
        markUnavailable(job.errorString());
    }
    return fallback_->load();
}

void KeychainCredentialStore::save(const std::string& secret)
{
    if (!keyringUnavailable_) {
        QKeychain::WritePasswordJob job(service_);
        job.setKey(key_);
        job.setTextData(QString::fromStdString(secret));
        runToCompletion(job);
        if (job.error() == QKeychain::NoError) {
            return;
        }
        markUnavailable(job.errorString());
    }
    fallback_->save(secret);
}

bool KeychainCredentialStore::remove()
{
    const bool removedAside = fallback_->remove();
    if (keyringUnavailable_) {
        return removedAside;
    }
    QKeychain::DeletePasswordJob job(service_);
    job.setKey(key_);
    runToCompletion(job);
    const auto error = job.error();
    if (error == QKeychain::NoError || error == QKeychain::EntryNotFound) {
        return removedAside;
    }
    if (keyringMissing(error)) {
        keyringUnavailable_ = true;
        return removedAside;
    }
    return false;
}

}  // namespace inkvane
