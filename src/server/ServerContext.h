#pragma once

#include "AccountStore.h"
#include "AppleTokenVerifier.h"
#include "Database.h"
#include "DocumentName.h"
#include "DocumentStore.h"
#include "FileStore.h"
#include "Mailer.h"
#include "OobCodeOutbox.h"
#include "RateLimiter.h"
#include "ServerOptions.h"
#include "ServerSecrets.h"
#include "TokenSigner.h"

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
        , signer(ServerSecrets::loadOrCreate(options.dataDirectory).tokenSigningKey, options.projectId,
                 options.limits.idTokenLifetime)
        , failedSignInsByEmail(options.limits.failedSignInsPerEmail, options.limits.failedSignInWindow)
        , failedSignInsByAddress(options.limits.failedSignInsPerAddress, options.limits.failedSignInWindow)
        , apple(options.appleKeySetFile, options.appleAudience)
        , mailer(options.smtp)
    {
    }

    ServerOptions options;
    // The base of the addresses handed out; set when the server starts.
    std::string publicUrl;
    Database database;
    AccountStore accounts;
    DocumentStore documents;
    FileStore files;
    TokenSigner signer;
    RateLimiter failedSignInsByEmail;
    RateLimiter failedSignInsByAddress;
    AppleTokenVerifier apple;
    Mailer mailer;
    OobCodeOutbox outbox;
};

}  // namespace inkvane
