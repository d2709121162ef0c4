#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace inkvane {

// Outgoing mail for password-reset links. An empty host means no mail is
// sent: the link goes to the server log and the loopback-only code listing.
struct SmtpOptions {
    std::string host;
    std::uint16_t port = 587;
    std::string username;
    std::string password;
    std::string from = "noreply@inkvane.local";
    // "starttls" (upgrade required), "tls" (implicit TLS) or "none".
    std::string security = "starttls";
};

struct ServerLimits {
    std::size_t maxJsonBodyBytes = 1 << 20;
    std::size_t maxJsonDepth = 100;
    std::size_t maxUploadBytes = 5 << 20;
    // Failed sign-ins allowed within the window per client address at one
    // e-mail address and per client address before further attempts are
    // refused; past the account's own limit, only clients that have not
    // failed at it may still try (SignInThrottle).
    int failedSignInsPerEmail = 10;
    int failedSignInsPerAddress = 100;
    int failedSignInsPerAccount = 10;
    std::chrono::seconds failedSignInWindow{15 * 60};
    // Accounts one client address may create within the window, as the
    // hosted service allows.
    int signUpsPerAddress = 100;
    std::chrono::seconds signUpWindow{60 * 60};
    std::chrono::seconds idTokenLifetime{3600};
    std::chrono::seconds resetCodeLifetime{3600};
    // Reset e-mails sent per e-mail address and asked for per client
    // address within the window.
    int resetEmailsPerEmail = 5;
    int resetEmailsPerAddress = 20;
    std::chrono::seconds resetEmailWindow{60 * 60};
    // Resumable uploads begun and not yet finished: in all, per account,
    // and the bytes they may hold in memory together.
    std::size_t maxOpenUploads = 256;
    std::size_t maxOpenUploadsPerAccount = 8;
    std::size_t maxOpenUploadBytes = 64 << 20;
    // The HTTP layer (HttpServerLimits): the request line and headers
    // together; the time a connection has to send a request's headers,
    // counted from its start or its previous answer (so idle connections
    // close too), and then its body; connections open at once.
    std::size_t maxRequestHeaderBytes = 32 << 10;
    std::chrono::milliseconds requestHeaderTimeout{10'000};
    std::chrono::milliseconds requestBodyTimeout{30'000};
    std::size_t maxConnections = 512;
};

struct ServerOptions {
    std::filesystem::path dataDirectory;
    std::string host = "127.0.0.1";
    // 0 picks a free port.
    std::uint16_t port = 0;
    // Base of the addresses handed out (download and reset links). Empty:
    // http://host:port of the running server.
    std::string publicUrl;
    std::string projectId = "inkvane";
    std::string bucket = "inkvane.appspot.com";
    // JSON Web Key Set trusted for Sign in with Apple tokens, and the
    // audience (the client id) they must name. Without a key set the Apple
    // provider is disabled.
    std::filesystem::path appleKeySetFile;
    std::string appleAudience;
    SmtpOptions smtp;
    ServerLimits limits;
    // Serve the endpoints of a local stand-in (the reset codes under
    // /emulator/, to loopback clients): the embedded backend and tests.
    bool emulatorEndpoints = false;
    // Trust a program that can read the data folder's owner key (OwnerKey):
    // answer its challenge at /inkvane/v1/owner:prove and sign it in with
    // custom tokens (accounts:signInWithCustomToken). The embedded backend.
    bool ownerAccess = false;
    // Answer only requests whose Host names the loopback address with the
    // port, or the public URL's host (AllowedHosts). The embedded backend.
    bool checkHostHeader = false;
    // Reverse proxies whose X-Forwarded-For names the client (ClientAddress).
    std::vector<std::string> trustedProxies;
    // accounts:delete removes everything stored under users/<uid> too.
    // Tests turn it off to see that a client deletes an account's data
    // itself, as it must with a service that does not.
    bool accountDeletionTakesData = true;
    // Worker threads that answer requests; open connections take none.
    std::size_t threads = 16;

    // http://host:port for a server listening on `port`.
    std::string baseUrlAt(std::uint16_t port) const;
    // The base of the addresses handed out by a server listening on
    // `port`: the public URL when set, without trailing slashes.
    std::string publicUrlAt(std::uint16_t port) const;
};

}  // namespace inkvane
