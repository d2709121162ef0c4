#pragma once

#include <cstddef>
#include <string>

namespace inkvane {

class AccountStore;
class Database;
class FileStore;

// Deletes an account together with everything stored for it under
// users/<uid>: its documents and its files. The rows go in one
// transaction, so nothing is left that no one could reach any more; the
// files' bytes are removed from disk once it has committed, so a failed
// deletion never loses a file that is still named.
class AccountDeletion {
public:
    struct Removed {
        bool account = false;
        std::size_t documents = 0;
        std::size_t files = 0;
    };

    AccountDeletion(Database& database, AccountStore& accounts, FileStore& files);

    Removed remove(const std::string& uid);
    // The account alone, leaving what is stored for it.
    bool removeAccountOnly(const std::string& uid);

private:
    Database& m_database;
    AccountStore& m_accounts;
    FileStore& m_files;
};

}  // namespace inkvane
