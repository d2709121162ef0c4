/*
 * Checks the decision whether a mail recipient could load an image address, first for single
 * addresses and then for a whole signature. The table pairs addresses with the expected answer,
 * which follows from the scheme and the host as written. The signature test covers the collection
 * step: which addresses are gathered, in what order, and which of them are reported as
 * unreachable.
 */
#include "cloud/RecipientReachability.h"

#include <gtest/gtest.h>

namespace inkvane {
namespace {

struct AddressCase {
    const char* address;
    bool reachable;
};

class RecipientReachabilityTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(RecipientReachabilityTest, KnowsWhatRecipientsCanLoad)
{
    // The address is added to the failure text because the generated test names carry only an
    // index.
    EXPECT_EQ(RecipientReachability::isReachable(QString::fromUtf8(GetParam().address)), GetParam().reachable)
        << GetParam().address;
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, RecipientReachabilityTest,
    ::testing::Values(
        // The embedded backend and other addresses of this computer.
        AddressCase{"http://127.0.0.1:47615/v0/b/inkvane.appspot.com/o/users%2Fu%2Fimages%2F1.jpeg?alt=media", false},
        AddressCase{"https://127.8.9.10/logo.png", false}, AddressCase{"http://localhost:8080/logo.png", false},
        AddressCase{"http://LOCALHOST./logo.png", false}, AddressCase{"http://printer.localhost/logo.png", false},
        AddressCase{"http://[::1]:47615/logo.png", false}, AddressCase{"http://0.0.0.0/logo.png", false},
        AddressCase{"http://[::ffff:127.0.0.1]/logo.png", false},
        // Private, shared and link-local networks.
        AddressCase{"http://10.1.2.3/logo.png", false}, AddressCase{"http://172.16.0.1/logo.png", false},
        AddressCase{"http://172.31.255.255/logo.png", false}, AddressCase{"http://192.168.1.20/logo.png", false},
        AddressCase{"http://100.64.0.1/logo.png", false}, AddressCase{"http://169.254.10.10/logo.png", false},
        AddressCase{"http://[fe80::1]/logo.png", false}, AddressCase{"http://[fd12:3456::1]/logo.png", false},
        AddressCase{"http://[::ffff:192.168.0.1]/logo.png", false},
        // Names only a local network resolves.
        AddressCase{"http://nas.local/logo.png", false}, AddressCase{"https://intranet/logo.png", false},
        AddressCase{"https://files.corp.internal/logo.png", false}, AddressCase{"http://box.home.arpa/logo.png", false},
        AddressCase{"http://router.lan/logo.png", false},
        // Not a web address at all.
        AddressCase{"file:///home/ada/logo.png", false}, AddressCase{"logo.png", false},
        AddressCase{"ftp://example.com/logo.png", false}, AddressCase{"https:///logo.png", false},
        // Public addresses, and images that travel with the mail.
        AddressCase{"https://example.com/logo.png", true}, AddressCase{"http://images.example.org/a.jpeg", true},
        AddressCase{"https://172.32.0.1/logo.png", true}, AddressCase{"https://8.8.8.8/logo.png", true},
        AddressCase{"https://[2001:4860:4860::8888]/logo.png", true},
        AddressCase{"https://example.local.example.com/logo.png", true},
        AddressCase{"data:image/png;base64,iVBORw0KGgo=", true}));

TEST(RecipientReachability, ListsTheUnreachableImagesOfASignatureOnce)
{
    Signature signature;
    signature.logoUrl = "http://127.0.0.1:47615/logo";
    SignatureEntry linked;
    linked.iconUrl = "https://example.com/icon.png";
    SignatureEntry local;
    local.iconUrl = "http://192.168.1.2/icon.png";
    // Same address as the entry before it, so it must not be listed twice.
    SignatureEntry again = local;
    SignatureEntry hidden;
    hidden.iconUrl = "http://10.0.0.1/never-shown.png";
    // A row of -1 keeps this entry out of both lists, although its address would count as
    // unreachable.
    hidden.row = -1;
    SignatureEntry none;
    none.iconUrl = "";
    signature.entries = {linked, local, again, hidden, none};

    // The logo comes first and the entries follow in their order. The linked icon is missing
    // because recipients can load it.
    EXPECT_EQ(RecipientReachability::unreachableImages(signature),
              (QStringList{"http://127.0.0.1:47615/logo", "http://192.168.1.2/icon.png"}));
    // The same walk without the reachability filter: the public icon appears between the two local
    // addresses, while the duplicate, the hidden entry and the empty address are still left out.
    EXPECT_EQ(RecipientReachability::imageAddresses(signature),
              (QStringList{"http://127.0.0.1:47615/logo", "https://example.com/icon.png", "http://192.168.1.2/icon.png"}));

    // An empty address is not reachable by the rules above, so it has to be skipped before the
    // check or it would be reported here.
    signature.logoUrl = "";
    signature.entries = {linked};
    EXPECT_TRUE(RecipientReachability::unreachableImages(signature).isEmpty()) << "an empty logo address loads nothing";
}

}  // namespace
}  // namespace inkvane
