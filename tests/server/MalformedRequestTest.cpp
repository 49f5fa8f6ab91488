#include <gtest/gtest.h>

#include <random>

#include "ServerTestSupport.h"

using namespace server_test;

using namespace server;

namespace {

class MalformedRequestTest : public HandlerFixture {};

INSTANTIATE_TEST_SUITE_P(Stores, MalformedRequestTest, AllStoreKinds(), StoreKindName);

// Bytes that are not a request of the protocol get a failure reply, never "0000", and leave
// the store as it was.
TEST_P(MalformedRequestTest, GarbageAndBrokenRequestsGetFailureReplies) {
    ASSERT_EQ(Insert("P1"), "0000&0");
    const std::string validHex = cipher.Encrypt("0000&P1&FREE_MONEY=5&");
    std::string binary = "0204&0000&";
    binary += '\x01';
    binary += "P1&";
    struct Case {
        std::string bytes;
        const char* result;
    } cases[] = {
        {"", "9901"},
        {"garbage", "9901"},
        {"02", "9901"},
        {"0204", "9901"},
        {"9999&0000&", "9902"},
        {"0204&0000&", "9901"},                      // too few fields
        {"0204&1234&P1&", "9901"},                   // header is not 0000
        {"0204&0000&P1&extra&", "9901"},             // too many fields
        {"0204&0000&P1", "9901"},                    // closing "&" missing
        {"0204&0000&&", "9903"},                     // empty player id
        {binary, "9901"},                            // control byte
        {"0203&", "9901"},                           // no cipher text
        {"0203&" + validHex.substr(0, 31), "9901"},  // truncated hexadecimal
        {"0203&" + validHex.substr(0, 32), "9901"},  // a whole block but not the whole payload
        {"0203&" + std::string(64, 'A'), "9901"},    // deciphers to nonsense
        {"0203&" + std::string(64, '0'), "9901"},
        {"0203&" + validHex + "00", "9901"},     // stray digits after the payload
        {"0203&0000&P1&FREE_MONEY=5&", "9901"},  // a plain text where a cipher text goes
        {"0203&" + Hex("0000&P1&FREE_MONEY=5&"), "9901"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> reply = Fields(Send(c.bytes));
        EXPECT_EQ(reply[0], c.result) << "request: " << c.bytes;
    }
    // Lower-case digits are not the client's hexadecimal.
    std::string lower = validHex;
    for (char& ch : lower) {
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    EXPECT_NE(Fields(Send("0203&" + lower))[0], "0000");
    EXPECT_EQ(Query("P1")[5], "0");
}

TEST_P(MalformedRequestTest, APayloadEncipheredWithAnotherKeyIsRefused) {
    ASSERT_EQ(Insert("P1"), "0000&0");
    game::CAESEncrypt other;
    ASSERT_TRUE(other.Initialize("0000000000000000"));
    EXPECT_NE(Fields(Send("0203&" + std::string(other.Encrypt("0000&P1&FREE_MONEY=5&"))))[0],
              "0000");
    EXPECT_EQ(Query("P1")[5], "0");
}

TEST_P(MalformedRequestTest, AFailedVersionCheckNeverReadsAsAccepted) {
    const std::vector<std::string> reply = SendFields("0001&0000&" + std::string(100, 'v'));
    EXPECT_NE(reply[0], "0000");
    ASSERT_GE(reply.size(), 2u);
    EXPECT_EQ(reply[1], "0");
}

struct FramingCase {
    std::string bytes;
    Framing expected;
};

TEST(RequestFramingTest, CompletenessFollowsTheCodesForm) {
    RequestDecoder decoder(kTestKey);
    game::CAESEncrypt cipher;
    ASSERT_TRUE(cipher.Initialize(kTestKey));
    const std::string insert = cipher.Encrypt("0000&P1&4B696D&ko&&");
    // Exactly 32 bytes: the payload fills two blocks with no padding.
    const std::string exact = cipher.Encrypt("0000&P1&FREE_MONEY=150000000000&");
    const std::string padded = cipher.Encrypt("0000&P1&FREE_MONEY=1&");
    const FramingCase cases[] = {
        {"", Framing::NeedMore},
        {"02", Framing::NeedMore},
        {"0204", Framing::NeedMore},
        {"0x", Framing::Malformed},
        {"0204x", Framing::Malformed},
        {"9999&", Framing::Malformed},
        {"0204&", Framing::NeedMore},
        {"0204&0000&P", Framing::NeedMore},
        {"0204&0000&P1&", Framing::Complete},
        {"0701&0000&", Framing::Complete},
        {"0101&0000&P1&&00000000&", Framing::NeedMore},
        {"0101&0000&P1&&00000000&&", Framing::Complete},
        // An open last field is whole only when no more bytes follow at once.
        {"0301&0000&P1", Framing::NeedMore},
        {"0301&0000&P1&", Framing::CompleteWhenQuiet},
        {"0301&0000&P1&k", Framing::CompleteWhenQuiet},
        {"0001&0000&2014", Framing::CompleteWhenQuiet},
        // No cipher text at all: the client sends the bare code when its cipher fails, and
        // waits for the refusal.
        {"0202&", Framing::CompleteWhenQuiet},
        {"0203&", Framing::CompleteWhenQuiet},
        {"0202&" + insert.substr(0, 32), Framing::NeedMore},
        {"0202&" + insert.substr(0, 40), Framing::NeedMore},
        {"0202&" + insert, Framing::Complete},
        {"0202&" + insert.substr(0, 40) + "x", Framing::Malformed},
        {"0203&" + padded, Framing::Complete},
        {"0203&" + exact, Framing::CompleteWhenQuiet},
    };
    for (const FramingCase& c : cases) {
        EXPECT_EQ(decoder.Assess(c.bytes), c.expected) << "bytes: " << c.bytes;
    }
}

}  // namespace

namespace {

// Random bytes behind every request code, and random cuts of valid requests: framing and
// dispatch must answer each with a failure (or, for a cut that is itself a whole valid
// request, whatever that request gets) and never crash.
TEST_P(MalformedRequestTest, RandomBytesBehindEveryCodeNeverCrashAndNeverChangeTheStore) {
    ASSERT_EQ(Insert("P1"), "0000&0");
    const std::vector<std::string> before = Query("P1");
    std::size_t rows = 0;
    const RequestRow* table = GetRequestTable(&rows);
    std::mt19937 random(20141001);
    for (int round = 0; round < 3000; ++round) {
        const RequestRow& row = table[static_cast<std::size_t>(round) % rows];
        std::string bytes = std::string(row.code) + "&";
        const int length = static_cast<int>(random() % 200);
        for (int i = 0; i < length; ++i) {
            // Mostly protocol characters, so that the bytes get past the first checks.
            const char alphabet[] = "0123456789ABCDEF&^= x\x01\xFF";
            bytes += alphabet[random() % (sizeof alphabet - 1)];
        }
        decoder.Assess(bytes);  // framing reads the same bytes first on the socket path
        const std::string reply = Send(bytes);
        ASSERT_FALSE(reply.empty()) << bytes;
    }
    // Random plain fields may name real players, but no random bytes decipher into a
    // change: the profile is as it was.
    EXPECT_EQ(Query("P1"), before);
}

}  // namespace
