/*
 * Tests SecretStore in session-only mode, where a stored password stays in memory. It can be
 * replaced, looked up per name, and removed.
 */
#include "platform/secret/SecretStore.h"

#include <gtest/gtest.h>

using platform::SecretStore;

class SecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override { SecretStore::UseSessionOnly(true); }
    void TearDown() override
    {
        // Removes the entry and turns session-only mode off, so no state carries over into other
        // tests.
        SecretStore::Remove(u"tester");
        SecretStore::UseSessionOnly(false);
    }
};

TEST_F(SecretStoreTest, WithoutAKeyringThePasswordLivesForTheSessionOnly)
{
    EXPECT_FALSE(SecretStore::Lookup(u"tester").has_value());
    ASSERT_TRUE(SecretStore::Store(u"tester", u"密码 secret"));
    EXPECT_EQ(SecretStore::LastBackend(), SecretStore::Backend::SessionOnly);
    EXPECT_EQ(SecretStore::Lookup(u"tester"), std::u16string(u"密码 secret"));
    ASSERT_TRUE(SecretStore::Store(u"tester", u"changed"));
    EXPECT_EQ(SecretStore::Lookup(u"tester"), std::u16string(u"changed"));
    EXPECT_FALSE(SecretStore::Lookup(u"other").has_value());
    SecretStore::Remove(u"tester");
    EXPECT_FALSE(SecretStore::Lookup(u"tester").has_value());
}
