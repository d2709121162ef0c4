/*
 * Keeps sign-in sessions in the desktop keyring and turns to the fallback store once the keyring
 * fails. Loading goes in two steps: the program's own entry names the last account, and that name
 * leads to the entry with the session. Calls to the keyring block the caller while a local event
 * loop runs. The first failure that marks the keyring unavailable holds for the life of the
 * object, so later calls go straight to the fallback.
 */
#include "cloud/KeychainCredentialStore.h"

#include "cloud/MemoryCredentialStore.h"
#include "core/DebugLog.h"

#include <nlohmann/json.hpp>

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace inkvane {
namespace {

const QString earlierSharedEntry = QStringLiteral("session");

// Runs a keyring job to its end; the keyring answers over D-Bus, so this
// spins a local event loop for that short while.
void runToCompletion(QKeychain::Job& job)
{
    QEventLoop loop;
    // Connected before the start, so that the end of the job can't be missed. Other events of this
    // thread are also handled while the loop runs, so callers can be re-entered here.
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    // The jobs live on the caller's stack and their error is read after they finish, so they must
    // not delete themselves.
    job.setAutoDelete(false);
    job.start();
    loop.exec();
}

bool keyringMissing(QKeychain::Error error)
{
    return error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented
        || error == QKeychain::OtherError;
}

// The account a session of the earlier shared entry belongs to.
std::string accountOfSession(const QString& session)
{
    const auto object = nlohmann::json::parse(session.toStdString(), nullptr, false);
    return object.is_object() && object.contains("uid") && object["uid"].is_string() ? object["uid"].get<std::string>()
                                                                                      : std::string();
}

}  // namespace

KeychainCredentialStore::KeychainCredentialStore(std::unique_ptr<CredentialStore> fallback, QString program,
                                                 QString service)
    : fallback_(fallback ? std::move(fallback) : std::make_unique<MemoryCredentialStore>()),
      program_(std::move(program)),
      service_(std::move(service))
{
}

QString KeychainCredentialStore::entryOf(const std::string& accountId) const
{
    return program_ + QLatin1Char(':') + QString::fromStdString(accountId);
}

void KeychainCredentialStore::markUnavailable(const QString& reason)
{
    debugLog("Keyring unavailable, the sign-in is kept aside: " + reason.toStdString());
    keyringUnavailable_ = true;
}

std::optional<QString> KeychainCredentialStore::read(const QString& key)
{
    QKeychain::ReadPasswordJob job(service_);
    job.setKey(key);
    runToCompletion(job);
    if (job.error() == QKeychain::NoError) {
        return job.textData();
    }
    // A missing entry is a normal answer and leaves the keyring in use. Callers that must tell it
    // from a failure look at `keyringUnavailable_` afterwards.
    if (job.error() != QKeychain::EntryNotFound) {
        markUnavailable(job.errorString());
    }
    return std::nullopt;
}

bool KeychainCredentialStore::write(const QString& key, const QString& text)
{
    QKeychain::WritePasswordJob job(service_);
    job.setKey(key);
    job.setTextData(text);
    runToCompletion(job);
    if (job.error() == QKeychain::NoError) {
        return true;
    }
    markUnavailable(job.errorString());
    return false;
}

bool KeychainCredentialStore::erase(const QString& key)
{
    QKeychain::DeletePasswordJob job(service_);
    job.setKey(key);
    runToCompletion(job);
    const auto error = job.error();
    if (error == QKeychain::NoError || error == QKeychain::EntryNotFound) {
        return true;
    }
    // With no keyring to hold the entry, the removal counts as done, so that its result rests on
    // the fallback alone.
    if (keyringMissing(error)) {
        keyringUnavailable_ = true;
        return true;
    }
    return false;
}

// The entry naming the last account is empty once that was removed or
// forgotten; without it the program has kept nothing yet, and the earlier
// shared entry is read.
std::optional<std::string> KeychainCredentialStore::load()
{
    if (!keyringUnavailable_) {
        const auto last = read(program_);
        std::optional<QString> session;
        if (!last) {
            session = read(earlierSharedEntry);
        } else if (!last->isEmpty()) {
            session = read(entryOf(last->toStdString()));
        }
        if (session) {
            return session->toStdString();
        }
    }
    return fallback_->load();
}

void KeychainCredentialStore::save(const std::string& accountId, const std::string& secret)
{
    // The session is written before the entry that names its account, so a failed first write
    // never leaves the name pointing at a session that was not stored. If either write fails, the
    // fallback receives the session.
    if (!keyringUnavailable_ && write(entryOf(accountId), QString::fromStdString(secret))
        && write(program_, QString::fromStdString(accountId))) {
        return;
    }
    fallback_->save(accountId, secret);
}

bool KeychainCredentialStore::remove(const std::string& accountId)
{
    // Done first and whatever the keyring's state, because an earlier failed save may have left a
    // copy there.
    const bool removedAside = fallback_->remove(accountId);
    if (keyringUnavailable_) {
        return removedAside;
    }
    bool removed = erase(entryOf(accountId));
    // `erase` may just have marked the keyring unavailable, hence the second look at the flag. The
    // name is emptied, not erased: a missing entry would make `load` turn to the earlier shared
    // session.
    if (removed && !keyringUnavailable_ && read(program_) == QString::fromStdString(accountId)) {
        removed = write(program_, QString());
    }
    const auto earlier = keyringUnavailable_ ? std::nullopt : read(earlierSharedEntry);
    // Both programs could use this entry, so it goes only when its own uid is the removed account.
    if (removed && earlier && accountOfSession(*earlier) == accountId) {
        removed = erase(earlierSharedEntry);
    }
    return removed && removedAside;
}

void KeychainCredentialStore::forgetLast()
{
    // Sessions stay stored under their accounts; only the note of which one was last is cleared,
    // in both stores.
    fallback_->forgetLast();
    if (!keyringUnavailable_) {
        write(program_, QString());
    }
}

}  // namespace inkvane
