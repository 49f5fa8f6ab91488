#include <gtest/gtest.h>

#include "ServerTestSupport.h"
#include "server/net/IncomingRequest.h"

using namespace game;
using namespace server;
using namespace server_test;
using server::IncomingRequest;
using server::RequestTiming;
using server::RequestVerdict;

namespace {

constexpr std::int64_t kMs = 1000;

// A request sent in two segments, the second `delayMs` after the first, and what the server
// must take it for.
struct SplitCase {
    const char* code;
    std::string first;
    std::string second;
};

// Every request whose end only a quiet line shows: the plain codes with an open last field,
// a change whose cipher text fills its last block exactly, and an enciphered code sent bare
// (its cipher text following later).
std::vector<SplitCase> QuietWindowCases(CAESEncrypt& cipher) {
    // "0000&P123456789&" is one whole block ending in "&": a change that could end there.
    const std::string change = cipher.Encrypt("0000&P123456789&FREE_MONEY=7&");
    const std::string insert = cipher.Encrypt("0000&P1&4B696D&ko&&");
    return {
        {"0001", "0001&0000&2014", "0926.1"},
        {"0301", "0301&0000&P1&k", "o"},
        {"0401", "0401&0000&PLAY", "ER1"},
        {"0404", "0404&0000&SPL&ACH_", "SPLIT"},
        {"0501", "0501&0000&P", "1"},
        {"0203", "0203&" + change.substr(0, 32), change.substr(32)},
        {"0202", "0202&", insert},
    };
}

class IncomingRequestTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(cipher.Initialize(kTestKey)); }

    // Feeds the case at virtual times 0 and delayMs, then lets time run in 1 ms steps until
    // the verdict; returns the bytes taken for the request (empty when it was cut short).
    std::string Deliver(const SplitCase& split, int delayMs, const RequestTiming& timing) {
        IncomingRequest request(0, timing);
        request.Append(split.first);
        EXPECT_EQ(request.AfterReceive(0, false, decoder), RequestVerdict::Wait) << split.code;
        for (std::int64_t now = 0; now < delayMs * kMs; now += kMs) {
            if (request.AtTime(now) != RequestVerdict::Wait) {
                return request.TakeBytes();  // answered before the second segment came
            }
        }
        request.Append(split.second);
        RequestVerdict verdict = request.AfterReceive(delayMs * kMs, false, decoder);
        for (std::int64_t now = delayMs * kMs; verdict == RequestVerdict::Wait; now += kMs) {
            verdict = request.AtTime(now);
        }
        EXPECT_EQ(verdict, RequestVerdict::Answer) << split.code;
        return request.TakeBytes();
    }

    CAESEncrypt cipher;
    RequestDecoder decoder{kTestKey};
};

TEST_F(IncomingRequestTest, ASecondSegment30Or200MsLaterIsPartOfTheRequestForEveryQuietCode) {
    const RequestTiming defaults;
    for (const SplitCase& split : QuietWindowCases(cipher)) {
        for (int delayMs : {30, 200}) {
            EXPECT_EQ(Deliver(split, delayMs, defaults), split.first + split.second)
                << split.code << " split by " << delayMs << " ms";
        }
    }
}

TEST_F(IncomingRequestTest, ANarrowWindowCutsTheRequestAtTheFirstSegment) {
    // The fault the default mends: with a 10 ms window the request was taken as it stood.
    RequestTiming narrow;
    narrow.quietMs = 10;
    for (const SplitCase& split : QuietWindowCases(cipher)) {
        EXPECT_EQ(Deliver(split, 30, narrow), split.first) << split.code;
    }
}

TEST_F(IncomingRequestTest, ARequestWithAnOpenFieldIsAnsweredOnceTheWindowIsQuiet) {
    const RequestTiming timing;
    IncomingRequest request(0, timing);
    request.Append("0404&0000&P1&ACH_1");
    ASSERT_EQ(request.AfterReceive(0, false, decoder), RequestVerdict::Wait);
    EXPECT_EQ(request.NextDeadlineMicros(), timing.quietMs * kMs);
    EXPECT_EQ(request.AtTime(timing.quietMs * kMs - 1), RequestVerdict::Wait);
    EXPECT_EQ(request.AtTime(timing.quietMs * kMs), RequestVerdict::Answer);
}

struct DeadlineCase {
    const char* sent;  // what the peer sent at time 0 ("" for nothing)
    std::int64_t atMs;
    RequestVerdict expected;
};

TEST_F(IncomingRequestTest, SilentAndUnfinishedConnectionsMeetTheirDeadlines) {
    RequestTiming timing;
    timing.silentMs = 2000;
    timing.receiveMs = 5000;
    const DeadlineCase cases[] = {
        {"", 1999, RequestVerdict::Wait},
        {"", 2000, RequestVerdict::Close},  // sent nothing: the short deadline, no reply
        {"0", 2000, RequestVerdict::Wait},  // one byte a second earns the whole time
        {"0", 4999, RequestVerdict::Wait},
        {"0", 5000, RequestVerdict::AnswerMalformed},
        {"0204&0000&P1", 5000, RequestVerdict::AnswerMalformed},
    };
    for (const DeadlineCase& c : cases) {
        IncomingRequest request(0, timing);
        request.Append(c.sent);
        if (*c.sent != '\0') {
            ASSERT_EQ(request.AfterReceive(0, false, decoder), RequestVerdict::Wait) << c.sent;
        }
        EXPECT_EQ(request.AtTime(c.atMs * kMs), c.expected) << "'" << c.sent << "' at " << c.atMs;
    }
}

TEST_F(IncomingRequestTest, APeerThatClosesGetsWhatItsBytesDeserve) {
    const RequestTiming timing;
    IncomingRequest silent(0, timing);
    EXPECT_EQ(silent.AfterReceive(0, true, decoder), RequestVerdict::Close);
    IncomingRequest unfinished(0, timing);
    unfinished.Append("0204&0000&P1");
    EXPECT_EQ(unfinished.AfterReceive(0, true, decoder), RequestVerdict::AnswerMalformed);
    IncomingRequest open(0, timing);
    open.Append("0401&0000&P1");
    EXPECT_EQ(open.AfterReceive(0, true, decoder), RequestVerdict::Answer);
    IncomingRequest oversized(0, timing);
    oversized.Append(std::string(kMaxRequestBytes + 1, '0'));
    EXPECT_EQ(oversized.Room(), 0u);
    EXPECT_EQ(oversized.AfterReceive(0, false, decoder), RequestVerdict::AnswerMalformed);
}

}  // namespace
