/*
 * Tells who listens on a local port by a challenge and a proof checked with the owner key. Results
 * are drawn from the failure of the connection, then from the form of the answer, then from the
 * proof.
 */
#include "cloud/BackendOwnerProbe.h"

#include "server/Crypto.h"
#include "server/OwnerEndpoints.h"
#include "server/OwnerKey.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace inkvane {
namespace {

constexpr int connectTimeoutSeconds = 2;
constexpr int answerTimeoutSeconds = 5;

std::string textOf(const nlohmann::json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

}  // namespace

BackendOwnerProbe::Answer BackendOwnerProbe::ask(quint16 port, const OwnerKey& key)
{
    httplib::Client client("127.0.0.1", port);
    client.set_connection_timeout(connectTimeoutSeconds);
    client.set_read_timeout(answerTimeoutSeconds);
    const std::string challenge = Crypto::randomToken(32);
    const auto reply = client.Post(std::string(OwnerEndpoints::path), nlohmann::json{{"challenge", challenge}}.dump(),
                                   "application/json");
    if (!reply) {
        // A refused connection means nobody is there; another failure, such as no answer within
        // the read timeout, is put down to a stranger.
        return {reply.error() == httplib::Error::Connection ? Listener::Nobody : Listener::Stranger, {}};
    }
    // With exceptions off, text that is not JSON gives a discarded value, which fails is_object
    // below.
    const auto body = nlohmann::json::parse(reply->body, nullptr, false);
    if (reply->status != 200 || !body.is_object() || !key.isProof(challenge, textOf(body, "proof"))) {
        return {Listener::Stranger, {}};
    }
    return {Listener::Owner, QString::fromStdString(textOf(body, "placeholderLogoUrl"))};
}

}  // namespace inkvane
