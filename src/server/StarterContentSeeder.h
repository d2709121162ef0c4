#pragma once

#include "server/StarterContent.h"

#include <string>

namespace inkvane {

struct ServerContext;

// Stores the starter content in a backend's data: the images as storage
// objects, the templates as documents of signatureTemplates whose image
// addresses name this backend's public address. Seeding again changes
// nothing unless the content or the address changed; then it updates only
// what it seeded itself and that nobody changed since. What an
// administrator published under the same name is never replaced, and a
// seeded template an administrator deleted is not brought back.
class StarterContentSeeder {
public:
    struct Report {
        int created = 0;
        int updated = 0;
        int unchanged = 0;
        int kept = 0;  // another's version left as it is
        // Nothing to do: this content was seeded last, at these addresses.
        bool upToDate = false;
    };

    // `publicUrl` is the base of the addresses the server hands out, with
    // no trailing slash (ServerOptions::publicUrlAt).
    StarterContentSeeder(ServerContext& context, std::string publicUrl);

    Report seed(const StarterContent& content);
    // The public download address of a stored object; empty when there is
    // no such object.
    std::string downloadAddress(const std::string& objectName) const;

private:
    enum class Outcome { Created, Updated, Unchanged, Kept };

    Outcome seedImage(const StarterImage& image);
    Outcome seedTemplate(const StarterTemplate& starter);
    std::string stampOf(const StarterContent& content) const;
    static void count(Report& report, Outcome outcome);

    ServerContext& m_context;
    std::string m_publicUrl;
};

}  // namespace inkvane
