#pragma once

#include "server/Database.h"

#include <cstdint>
#include <optional>
#include <string>

namespace inkvane {

// What the starter content seeder wrote, kept beside the data it wrote: the
// version (object generation or document update time) of each item as the
// seeder left it, and a stamp of the content and addresses it last seeded.
// An item whose stored version still equals the remembered one is the
// seeder's own; any other was changed or published by someone else.
class SeedLedger {
public:
    static std::string objectKey(const std::string& objectName) { return "objects/" + objectName; }
    static std::string documentKey(const std::string& documentPath) { return "documents/" + documentPath; }

    static std::optional<std::int64_t> version(Connection& connection, const std::string& key);
    static void record(Connection& connection, const std::string& key, std::int64_t version);

    static std::optional<std::string> stamp(Connection& connection);
    static void setStamp(Connection& connection, const std::string& stamp);
};

}  // namespace inkvane
