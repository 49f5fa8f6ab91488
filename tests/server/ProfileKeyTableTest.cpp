#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/AccountProcess.h"
#include "server/ProfileKeys.h"

namespace {

// The client's and the server's profile-key tables name the same keys in the same order at
// the same positions of the profile reply: a value the client sends in a change is one the
// server stores, and a reply field the server fills is the one the client reads.
TEST(ProfileKeyTableTest, ServerAndClientTablesAgreeOnKeysOrderAndReplyFields) {
    std::vector<std::string> clientKeys;
    for (const game::ProfileKeyRow& row : game::GetProfileKeyTable()) {
        const std::string name = row.name;
        if (name.empty()) {
            // The one row without a key is the reply field the client skips.
            EXPECT_EQ(row.replyField, server::kProfileUnusedReplyField);
            continue;
        }
        clientKeys.push_back(name);
        const int serverIndex = server::FindProfileKey(name);
        ASSERT_GE(serverIndex, 0) << name;
        std::size_t count = 0;
        const server::ProfileKey& serverRow = server::GetProfileKeys(&count)[serverIndex];
        EXPECT_EQ(serverRow.replyField, row.replyField) << name;
    }
    std::size_t serverCount = 0;
    const server::ProfileKey* serverKeys = server::GetProfileKeys(&serverCount);
    std::vector<std::string> serverNames;
    for (std::size_t i = 0; i < serverCount; ++i) {
        serverNames.push_back(serverKeys[i].key);
    }
    EXPECT_EQ(clientKeys, serverNames);
}

}  // namespace
