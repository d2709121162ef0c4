#pragma once

#include "model/PeopleCsv.h"
#include "server/Database.h"
#include "server/DocumentStore.h"

#include <string>
#include <vector>

namespace inkvane {

// Every member's details (the values of a company signature's fields).
// An account keeps its own in its user document, users/<uid>, as the map
// `details` (field name to text), which it reads and writes itself and
// no other member can read. An administrator's import fills them for
// many people at once; the details of an address that has no account yet
// wait in the table `awaited_details` until that account signs up or in.
class PeopleDirectory {
public:
    PeopleDirectory(Database& database, DocumentStore& documents);

    struct ImportReport {
        std::vector<std::string> updated;  // addresses of accounts whose details changed
        std::vector<std::string> awaited;  // addresses without an account yet
    };
    // Stores every person's details in one transaction: all or nothing.
    // The list's fields replace those of the same name (in any case); a
    // member's other fields stay.
    ImportReport import(const PeopleCsv& list);

    // Every account's and awaited address's details, by e-mail address,
    // under the fields named anywhere (E-mail first).
    PeopleCsv exportAll();

    // Gives the account the details waiting for its address, if any.
    void giveAwaitedDetails(const std::string& uid, const std::string& email);

private:
    Database& m_database;
    DocumentStore& m_documents;
};

}  // namespace inkvane
