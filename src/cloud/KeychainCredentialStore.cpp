#include "cloud/KeychainCredentialStore.h"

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

KeychainCredentialStore::KeychainCredentialStore(QString service, QString key)
    : service_(std::move(service)), key_(std::move(key))
{
}

std::optional<std::string> KeychainCredentialStore::load()
{
    if (keyringUnavailable_) {
        return memoryFallback_;
    }
    QKeychain::ReadPasswordJob job(service_);
    job.setKey(key_);
    runToCompletion(job);
    if (job.error() == QKeychain::NoError) {
        return job.textData().toStdString();
    }
    if (job.error() != QKeychain::EntryNotFound) {
        debugLog("Keyring unavailable, the sign-in is kept for this run only: " + job.errorString().toStdString());
        keyringUnavailable_ = true;
    }
    return memoryFallback_;
}

void KeychainCredentialStore::save(const std::string& secret)
{
    memoryFallback_ = secret;
    if (keyringUnavailable_) {
        return;
    }
    QKeychain::WritePasswordJob job(service_);
    job.setKey(key_);
    job.setTextData(QString::fromStdString(secret));
    runToCompletion(job);
    if (job.error() != QKeychain::NoError) {
        debugLog("Keyring unavailable, the sign-in is kept for this run only: " + job.errorString().toStdString());
        keyringUnavailable_ = true;
    }
}

bool KeychainCredentialStore::remove()
{
    memoryFallback_.reset();
    if (keyringUnavailable_) {
        return true;
    }
    QKeychain::DeletePasswordJob job(service_);
    job.setKey(key_);
    runToCompletion(job);
    const auto error = job.error();
    if (error == QKeychain::NoError || error == QKeychain::EntryNotFound) {
        return true;
    }
    if (keyringMissing(error)) {
        keyringUnavailable_ = true;
        return true;
    }
    return false;
}

}  // namespace inkvane
