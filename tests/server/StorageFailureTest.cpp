/*
 * Checks, for each kind of store, that a request whose storage fails yields no reply at all, while
 * requests that can be settled without storage are still answered. Requests go straight to the
 * dispatcher, with no socket involved.
 */
#include <gtest/gtest.h>

#include "ServerTestSupport.h"

using namespace game;
using namespace server;
using namespace server_test;

namespace {

class StorageFailureTest : public HandlerFixture {
protected:
    // Returns the whole outcome rather than the reply text, so a test can tell an unanswered
    // request from its replied flag.
    DispatchOutcome Dispatch(const std::string& request) {
        HandlerContext context{*store, clock, catalogue};
        return DispatchRequest(request, decoder, context);
    }
    // The embedded store loses its tables behind its back; a database server stops.
    void BreakStore() {
        if (backing->Kind() == StoreKind::Sqlite) {
            BreakTheStore(backing->Directory() + "/server.db");
        } else {
            // ASSERT_TRUE returns from the enclosing function on failure, so this helper has to
            // return void.
            ASSERT_TRUE(backing->Cluster()->Stop());
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Stores, StorageFailureTest, AllStoreKinds(), StoreKindName);

TEST_P(StorageFailureTest, EveryRequestThatNeedsTheStoreGetsNoReplyWhenItFails) {
    // P1 must exist before the store breaks, so that no request below can fail merely for want of
    // the player.
    ASSERT_EQ(Insert("P1"), "0000&0");
    BreakStore();
    // The 0202 insert names P2, as P1 would be a duplicate.
    const std::vector<std::string> needStore = {
        "0001&0000&20140926.1",
        "0101&0000&P1&4B696D&00000000&0&",
        "0103&0000&P1&4B696D&00000000&0&",
        "0181&0000&P1&4B696D&00000000&0&",
        "0183&0000&P1&4B696D&00000000&0&",
        Enciphered("0199", "0000&P1&4B696D&00000000&10&"),
        Enciphered("0202", "0000&P2&4B696D&ko&&"),
        Enciphered("0203", "0000&P1&FREE_MONEY=5&"),
        "0204&0000&P1&",
        "0301&0000&P1&ko",
        "0401&0000&P1",
        "0404&0000&P1&ACH",
        "0501&0000&P1",
        Enciphered("0504", "0000&P1&1&"),
    };
    for (const std::string& request : needStore) {
        const DispatchOutcome outcome = Dispatch(request);
        EXPECT_FALSE(outcome.replied) << request << " -> " << outcome.reply;
        EXPECT_EQ(outcome.reply, "") << request;
        // The code is reported even when there is no reply.
        EXPECT_EQ(outcome.code, request.substr(0, 4));
    }
    // Answers that need no store are still given, and refusals of the request itself are
    // decisions that stay.
    EXPECT_EQ(Send("0299&0000&P1&"), "0000&0&20141001093000");
    EXPECT_EQ(Send("0701&0000&").substr(0, 7), "0000&0&");
    // The empty player id is refused with 9903 although the store is already broken.
    EXPECT_EQ(Send("0204&0000&&"), "9903&0");
}

}  // namespace
