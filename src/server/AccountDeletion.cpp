/*
 * Removes an account's rows in one write transaction, then clears what is kept outside the
 * database: the cached sign-in state and the files' bytes. The transaction passes the blob names
 * out, because the rows that held them are gone afterwards.
 */
#include "server/AccountDeletion.h"

#include "server/AccountStore.h"
#include "server/Database.h"
#include "server/DocumentStore.h"
#include "server/FileStore.h"

#include <vector>

namespace inkvane {

AccountDeletion::AccountDeletion(Database& database, AccountStore& accounts, FileStore& files)
    : m_database(database)
    , m_accounts(accounts)
    , m_files(files)
{
}

AccountDeletion::Removed AccountDeletion::remove(const std::string& uid)
{
    const std::string userPath = "users/" + uid;
    Removed removed;
    std::vector<std::string> blobs;
    m_database.write([&](Connection& connection) {
        removed.account = AccountStore::remove(connection, uid);
        removed.documents = DocumentStore::removeTree(connection, userPath);
        blobs = FileStore::removeFolderRows(connection, userPath);
    });
    // Comes after the commit; forgotten earlier, the entry could be loaded again from the row not
    // yet deleted.
    m_accounts.forgetCached(uid);
    removed.files = blobs.size();
    m_files.removeBlobs(blobs);
    return removed;
}

bool AccountDeletion::removeAccountOnly(const std::string& uid)
{
    bool removed = false;
    m_database.write([&](Connection& connection) { removed = AccountStore::remove(connection, uid); });
    m_accounts.forgetCached(uid);
    return removed;
}

}  // namespace inkvane
