/*
 * Checks how signature lists are kept in a settings store, with a MemorySettingsStore standing
 * behind each case so that the raw keys and values can be inspected. The first tests use the
 * unkeyed list: replacing, appending, and what happens to values that cannot be read or written.
 * The later ones give stores an account id and follow records through storeSynced, storeUnsynced
 * and mergeWithAccount. Whether a record is marked as synced decides if it yields to the account's
 * copy, and if it disappears once the account no longer has it.
 */
#include "model/LocalSignatureStore.h"
#include "model/MemorySettingsStore.h"
#include "model/SignatureEncoder.h"
#include "tests/model/SignatureFixtures.h"

#include <gtest/gtest.h>

#include <limits>

namespace inkvane {
namespace {

class LocalSignatureStoreTest : public ::testing::Test {
protected:
    // Must be declared before store, because members are built in declaration order and store is
    // constructed from it.
    MemorySettingsStore settings;
    LocalSignatureStore store{settings};

    // Records made here differ by id alone, so a test that needs to tell two versions of one
    // record apart changes logoSize as well.
    static Signature named(const std::string& id)
    {
        Signature signature = fixtures::fullSignature();
        signature.id = id;
        return signature;
    }
    std::vector<std::string> storedIds() const
    {
        std::vector<std::string> ids;
        for (const Signature& signature : store.loadLocalSignatures()) {
            ids.push_back(signature.id);
        }
        return ids;
    }
};

TEST_F(LocalSignatureStoreTest, UpsertReplacesInPlaceOrAppends)
{
    store.saveLocalSignatures({named("A"), named("B"), named("C")});
    Signature changed = named("B");
    changed.logoSize = 99;
    // B is found by its id and replaced at index 1, keeping its place; D matches nothing and goes
    // to the end.
    store.upsertLocalSignature(changed);
    store.upsertLocalSignature(named("D"));

    EXPECT_EQ(storedIds(), (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(store.loadLocalSignatures()[1].logoSize, 99);
}

TEST_F(LocalSignatureStoreTest, StoresTheCompactJsonArrayUnderTheSignaturesKey)
{
    store.saveLocalSignatures({named("A")});
    const auto stored = settings.binaryValue("signatures");
    ASSERT_TRUE(stored);
    // Comparing the raw bytes with the encoder's output fixes the stored format, which a load
    // through the store would not reveal.
    EXPECT_EQ(*stored, SignatureEncoder::listToJsonText({named("A")}));
}

TEST_F(LocalSignatureStoreTest, IndexOfSignatureMatchesTheExactId)
{
    const std::vector<Signature> list{named("a"), named("A"), named("A")};
    // The lower-case a at index 0 is passed over, and of the two equal ids the first is reported.
    EXPECT_EQ(LocalSignatureStore::indexOfSignature(list, named("A")), 1U);
    EXPECT_FALSE(LocalSignatureStore::indexOfSignature(list, named("b")));
}

std::optional<std::string> backupKey(const MemorySettingsStore& settings)
{
    for (const std::string& key : settings.keys()) {
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // prefix test. Whatever follows the suffix in a backup key is therefore free to vary.
        if (key.rfind(std::string("signatures") + LocalSignatureStore::unreadableBackupSuffix, 0) == 0) {
            return key;
        }
    }
    return std::nullopt;
}

TEST_F(LocalSignatureStoreTest, UnreadableValuesReadAsEmptyAndAreKeptAsideBeforeTheNextWrite)
{
    // Three ways to be unreadable: no JSON at all, an object where a list belongs, and a list
    // whose record lacks required keys.
    for (const std::string bad : {"not json", "{\"id\":1}", "[{\"id\":\"X\"}]"}) {
        // A new settings store for each value keeps a backup made in an earlier round from
        // satisfying the check in this one.
        MemorySettingsStore fresh;
        LocalSignatureStore local(fresh);
        fresh.setBinaryValue("signatures", bad);
        EXPECT_TRUE(local.loadLocalSignatures().empty());

        // Loading merely reported an empty list. This write would destroy the old value, so it has
        // to be copied to a backup key first.
        local.upsertLocalSignature(named("N"));
        EXPECT_EQ(local.loadLocalSignatures().size(), 1U);
        const auto key = backupKey(fresh);
        ASSERT_TRUE(key) << "the unreadable value must survive: " << bad;
        EXPECT_EQ(fresh.binaryValue(*key), bad);
    }
}

TEST_F(LocalSignatureStoreTest, TextValuesCountAsUnreadable)
{
    // The same characters stored as a binary value would be a valid empty list; here the kind of
    // value alone makes it unreadable. The backup keeps that kind too, as the textValue call below
    // shows.
    settings.setTextValue("signatures", "[]");
    EXPECT_TRUE(store.loadLocalSignatures().empty());
    store.saveLocalSignatures({named("A")});
    EXPECT_EQ(storedIds(), std::vector<std::string>{"A"});
    const auto key = backupKey(settings);
    ASSERT_TRUE(key);
    EXPECT_EQ(settings.textValue(*key), "[]");
}

TEST_F(LocalSignatureStoreTest, AFailedEncodingLeavesTheStoredListAsItWas)
{
    store.saveLocalSignatures({named("A")});
    Signature broken = named("B");
    // JSON has no infinity, so encoding the new list fails. The upsert does not throw, and A must
    // still be there because nothing is written before encoding succeeds.
    broken.contentDividerHeight = std::numeric_limits<double>::infinity();
    store.upsertLocalSignature(broken);
    EXPECT_EQ(storedIds(), std::vector<std::string>{"A"});
}

std::vector<std::string> idsOf(const std::vector<Signature>& signatures)
{
    std::vector<std::string> ids;
    for (const Signature& signature : signatures) {
        ids.push_back(signature.id);
    }
    return ids;
}

TEST_F(LocalSignatureStoreTest, EachAccountHasAListOfItsOwnUnderAKeyNoIdCanEscape)
{
    LocalSignatureStore ann(settings, "ann");
    // Slashes and dots in an id are percent-encoded, giving bob%2F%2E%2E%2Fann. Left as they are,
    // they would add levels to the key and could point into ann's part.
    LocalSignatureStore bob(settings, "bob/../ann");
    ann.storeUnsynced(named("A1"));
    bob.storeUnsynced(named("B1"));

    EXPECT_EQ(idsOf(ann.loadLocalSignatures()), std::vector<std::string>{"A1"});
    EXPECT_EQ(idsOf(bob.loadLocalSignatures()), std::vector<std::string>{"B1"});
    EXPECT_TRUE(store.loadLocalSignatures().empty()) << "no account's list is the unkeyed one";
    EXPECT_TRUE(settings.contains("accounts/ann/signatures"));
    EXPECT_TRUE(settings.contains("accounts/bob%2F%2E%2E%2Fann/signatures"));

    // Removing the parent key takes what lies beneath it along, so one call clears an account's
    // list without touching bob's.
    settings.remove("accounts/ann");
    EXPECT_TRUE(ann.loadLocalSignatures().empty());
    EXPECT_EQ(idsOf(bob.loadLocalSignatures()), std::vector<std::string>{"B1"});
}

// The list shown is the account's signatures and this computer's copies:
// what only the account has joins, what was changed here and not yet
// confirmed wins, and what the account lost elsewhere goes.
TEST_F(LocalSignatureStoreTest, MergingWithTheAccountKeepsUnsyncedCopiesAndDropsWhatWasDeletedElsewhere)
{
    LocalSignatureStore local(settings, "ann");
    Signature editedHere = named("E");
    editedHere.logoSize = 11;
    Signature savedHere = named("S");
    // The local order becomes S, D, E, N, with S and D marked as synced and E and N not.
    local.storeSynced(savedHere);
    local.storeSynced(named("D"));
    local.storeUnsynced(editedHere);
    local.storeUnsynced(named("N"));

    Signature accountCopy = named("E");
    accountCopy.logoSize = 22;
    Signature newerInAccount = named("S");
    newerInAccount.logoSize = 33;
    const auto merged = local.mergeWithAccount({newerInAccount, accountCopy, named("X")});

    // Local records keep their order and new ones follow. D was synced and is missing from the
    // account, so it goes; N is missing too but unsynced, so it stays; X is appended.
    EXPECT_EQ(idsOf(merged), (std::vector<std::string>{"S", "E", "N", "X"}));
    EXPECT_EQ(merged[0].logoSize, 33) << "a synced copy follows the account";
    EXPECT_EQ(merged[1].logoSize, 11) << "an unsynced edit wins";
    // The merged list is also written back, not just returned.
    EXPECT_EQ(idsOf(local.loadLocalSignatures()), idsOf(merged));

    // Storing E as synced ends its protection. In the next merge S and X are dropped, which moves
    // E to index 0.
    local.storeSynced(editedHere);
    EXPECT_EQ(local.mergeWithAccount({accountCopy})[0].logoSize, 22) << "once confirmed, the account's copy wins";

    local.removeLocalSignature("N");
    EXPECT_EQ(idsOf(local.mergeWithAccount({})), std::vector<std::string>{});
}

TEST_F(LocalSignatureStoreTest, AListNeverMergedKeepsEveryRecordTheAccountLacks)
{
    LocalSignatureStore local(settings, "ann");
    // A plain save marks nothing as synced, so a missing record cannot be taken for one deleted
    // elsewhere.
    local.saveLocalSignatures({named("Old"), named("Both")});
    Signature accountCopy = named("Both");
    accountCopy.logoSize = 44;
    const auto merged = local.mergeWithAccount({accountCopy});
    EXPECT_EQ(idsOf(merged), (std::vector<std::string>{"Old", "Both"}));
    EXPECT_EQ(merged[1].logoSize, 44);
    // The second merge matters: had the first one left Old marked as synced, Old would vanish
    // here.
    EXPECT_EQ(idsOf(local.mergeWithAccount({accountCopy})), (std::vector<std::string>{"Old", "Both"}))
        << "kept as unsynced";
}

TEST_F(LocalSignatureStoreTest, TheListOfAnEarlierVersionGoesToTheFirstAccountAndOnlyOnce)
{
    store.saveLocalSignatures({named("A"), named("B")});
    LocalSignatureStore first(settings, "first");
    first.storeSynced(named("B"));
    first.adoptListOfEarlierVersion();
    // B is already in the account's list and is not added twice; A is appended, and the unkeyed
    // list is then removed.
    EXPECT_EQ(idsOf(first.loadLocalSignatures()), (std::vector<std::string>{"B", "A"}));
    EXPECT_FALSE(settings.contains("signatures"));
    // B keeps its synced mark and is dropped by the empty account list, while A survives.
    EXPECT_EQ(idsOf(first.mergeWithAccount({})), std::vector<std::string>{"A"}) << "adopted records are unsynced";

    LocalSignatureStore second(settings, "second");
    second.adoptListOfEarlierVersion();
    EXPECT_TRUE(second.loadLocalSignatures().empty());

    settings.setBinaryValue("signatures", "not json");
    second.adoptListOfEarlierVersion();
    EXPECT_TRUE(backupKey(settings)) << "an unreadable list is kept aside, not dropped";
}

}  // namespace
}  // namespace inkvane
