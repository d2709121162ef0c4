#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

struct evp_pkey_st;

namespace inkvane::testing {

// A test RSA key pair standing in for Apple's: writes its public half as a
// JSON Web Key Set and signs identity tokens with the private half.
class TestAppleKeys {
public:
    static constexpr const char* keyId = "test-key";
    static constexpr const char* audience = "app.inkvane.test";

    TestAppleKeys();
    ~TestAppleKeys();

    void writeKeySet(const std::filesystem::path& file) const;
    // An RS256 token with the given claims, signed by this key (or by
    // `keyIdOverride` in the header).
    std::string sign(const nlohmann::json& claims, const std::string& keyIdOverride = keyId) const;
    // Claims of a valid token for `subject` whose nonce claim is the hash of
    // `rawNonce`.
    static nlohmann::json validClaims(const std::string& subject, const std::string& email,
                                      const std::string& rawNonce);

private:
    evp_pkey_st* m_key = nullptr;
};

}  // namespace inkvane::testing
