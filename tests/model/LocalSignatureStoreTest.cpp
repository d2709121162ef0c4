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
    MemorySettingsStore settings;
    LocalSignatureStore store{settings};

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
    EXPECT_EQ(*stored, SignatureEncoder::listToJsonText({named("A")}));
}

TEST_F(LocalSignatureStoreTest, IndexOfSignatureMatchesTheExactId)
{
    const std::vector<Signature> list{named("a"), named("A"), named("A")};
    EXPECT_EQ(LocalSignatureStore::indexOfSignature(list, named("A")), 1U);
    EXPECT_FALSE(LocalSignatureStore::indexOfSignature(list, named("b")));
}

std::optional<std::string> backupKey(const MemorySettingsStore& settings)
{
    for (const std::string& key : settings.keys()) {
        if (key.rfind(LocalSignatureStore::unreadableBackupPrefix, 0) == 0) {
            return key;
        }
    }
    return std::nullopt;
}

TEST_F(LocalSignatureStoreTest, UnreadableValuesReadAsEmptyAndAreKeptAsideBeforeTheNextWrite)
{
    for (const std::string bad : {"not json", "{\"id\":1}", "[{\"id\":\"X\"}]"}) {
        MemorySettingsStore fresh;
        LocalSignatureStore local(fresh);
        fresh.setBinaryValue("signatures", bad);
        EXPECT_TRUE(local.loadLocalSignatures().empty());

        local.upsertLocalSignature(named("N"));
        EXPECT_EQ(local.loadLocalSignatures().size(), 1U);
        const auto key = backupKey(fresh);
        ASSERT_TRUE(key) << "the unreadable value must survive: " << bad;
        EXPECT_EQ(fresh.binaryValue(*key), bad);
    }
}

TEST_F(LocalSignatureStoreTest, TextValuesCountAsUnreadable)
{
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
    broken.contentDividerHeight = std::numeric_limits<double>::infinity();
    store.upsertLocalSignature(broken);
    EXPECT_EQ(storedIds(), std::vector<std::string>{"A"});
}

}  // namespace
}  // namespace inkvane
