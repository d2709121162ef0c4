/*
 * Builds and owns the stores, limits, signer and mailer that work on one data folder. The members
 * depend on each other: the stores work on the one database, and people uses both database and
 * documents. They hold references into this object, so it must outlive whatever uses them. It
 * cannot be copied or moved, since each RateLimiter contains a mutex.
 */
#pragma once

#include "server/AccountStore.h"
#include "server/AppleTokenVerifier.h"
#include "server/Database.h"
#include "server/DocumentName.h"
#include "server/DocumentStore.h"
#include "server/FileStore.h"
#include "server/Mailer.h"
#include "server/OobCodeOutbox.h"
#include "server/OwnerKey.h"
#include "server/PeopleDirectory.h"
#include "server/RateLimiter.h"
#include "server/ServerOptions.h"
#include "server/ServerSecrets.h"
#include "server/SignInThrottle.h"
#include "server/TokenSigner.h"

#include <optional>
#include <string>

namespace inkvane {

// The services every endpoint group shares, built once from the options.
struct ServerContext {
    explicit ServerContext(const ServerOptions& serverOptions)
        : options(serverOptions)
        , database(options.dataDirectory / "inkvane.db")
        , accounts(database)
        , documents(database, DocumentName::rootFor(options.projectId))
        , files(database, options.dataDirectory / "blobs")
        , people(database, documents)
        , signer(ServerSecrets::loadOrCreate(options.dataDirectory).tokenSigningKey, options.projectId,
                 options.limits.idTokenLifetime)
        , signIns(options.limits)
        , signUpsByAddress(options.limits.signUpsPerAddress, options.limits.signUpWindow)
        , resetEmailsByEmail(options.limits.resetEmailsPerEmail, options.limits.resetEmailWindow)
        , resetEmailsByAddress(options.limits.resetEmailsPerAddress, options.limits.resetEmailWindow)
        , apple(options.appleKeySetFile, options.appleAudience)
        , mailer(options.smtp)
    {
        // Without owner access no key is loaded or created, and ownerKey stays empty.
        if (options.ownerAccess) {
            ownerKey = OwnerKey::loadOrCreate(options.dataDirectory);
        }
    }

    // Members are built in the order declared here, whatever the constructor's list says. options
    // comes first because the initialisers below read this copy.
    ServerOptions options;
    // The base of the addresses handed out; set when the server starts.
    std::string publicUrl;
    // Declared before the stores that use it, so it is also destroyed after them.
    Database database;
    AccountStore accounts;
    DocumentStore documents;
    FileStore files;
    PeopleDirectory people;
    TokenSigner signer;
    SignInThrottle signIns;
    // Separate limiters, so a client address counted for sign-ups uses up none of its reset
    // e-mails.
    RateLimiter signUpsByAddress;
    RateLimiter resetEmailsByEmail;
    RateLimiter resetEmailsByAddress;
    AppleTokenVerifier apple;
    Mailer mailer;
    OobCodeOutbox outbox;
    // Present with ServerOptions::ownerAccess.
    std::optional<OwnerKey> ownerKey;
};

}  // namespace inkvane
