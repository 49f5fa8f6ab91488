// The request text of every request code, byte for byte as it reaches the server, and the
// request fields that a family object carries from one request to the next. Each exchange
// goes to an in-test server on loopback that records the bytes it received.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "net/AccountProcess.h"
#include "net/ArchieveProcess.h"
#include "net/CompensateProcess.h"
#include "net/ItemProcess.h"
#include "net/LevelProcess.h"
#include "net/NotifyProcess.h"
#include "net/PayItemProcess.h"
#include "net/RankingProcess.h"
#include "net/RequestCodes.h"
#include "net/ServerEnv.h"
#include "net/VersionProcess.h"
#include "support/SettableReplyServer.h"
#include "support/WireText.h"
#include "util/LinkSettings.h"

using namespace game;

namespace {

using quorvane::test::DecipheredPayload;
using quorvane::test::SettableReplyServer;

// The hexadecimal length of an enciphered payload: 32 digits per started 16-byte block.
std::size_t EncipheredLength(const std::string& code, const std::string& payload) {
    // The division rounds up to whole blocks before the multiplication. The 28 bytes of
    // "0000&P&4B696D&00000000&1234&" need (28 + 15) / 16 = 2 blocks, so 4 + 1 + 64 = 69
    // characters. A payload of exactly 16 bytes stays at one block.
    return code.size() + 1 + (payload.size() + 15) / 16 * 32;
}

// The known answers below are for the built-in key; CTest starts every test with
// QUORVANE_FIELD_KEY set to it (cmake/Quorvane.cmake).
constexpr const char* kKeyFixedByTheTestEnvironment =
    "run under CTest, or with QUORVANE_FIELD_KEY set to the built-in key";

// Fixture whose server knows by byte count when a request is complete. The texts have no common
// ending, some closing with '&' and others with an id or a language, so the count is set before
// each exchange.
class FamilyRequestText : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment is global and one test below changes the language, so it is set back
        // here before each test. The expected texts of 0202 and 0301 contain this "ko".
        g_SrvEnv.SetServerTable("127.0.0.1", m_server.Port());
        g_SrvEnv.SetLanguage("ko");
        g_SrvEnv.SetGCMRegID("");
    }

    // The next request is complete once this many bytes have arrived (0: the server waits
    // for the client to go quiet).
    void ExpectRequestBytes(std::size_t count) { m_expectedBytes = count; }

    void Answer(const std::string& reply) { m_server.Answer(reply); }

    std::string LastRequestOnTheWire() const { return m_server.LastRequest(); }

private:
    // Written by the test and read on the server's thread, hence atomic.
    std::atomic<std::size_t> m_expectedBytes{0};
    SettableReplyServer m_server{[this](const std::string& received) {
        // Loaded once, so both comparisons below work on the same value even if the test changes
        // it meanwhile.
        const std::size_t expected = m_expectedBytes.load();
        return expected != 0 && received.size() >= expected;
    }};  // last: its thread uses the member above
};

// One request operation on a fresh family object; returns the request text it stored.
using SendRequest = std::function<std::string(bool& sent)>;

template <typename Family>
SendRequest On(std::function<bool(Family&)> operation) {
    // Captures the operation by value, because the returned function is stored in the case table
    // and outlives the parameter.
    return [operation](bool& sent) {
        // A new object for every call, so fields remembered from an earlier request cannot slip
        // into the text. The tests of that memory build their own objects.
        Family family;
        sent = operation(family);
        // Returned as a copy, as the object ends with this call.
        return family.GetRequestText();
    };
}

// One request code with the call that sends it and the text it must produce.
struct RequestCase {
    const char* code;
    SendRequest send;
    // Plain requests: the whole text. Enciphered ones: the deciphered payload.
    std::string expected;
};

const std::vector<RequestCase>& RequestCases() {
    // Built once, on the first call, and shared by the tests that loop over it. Enciphered cases
    // start with "0000&" and lack the code, because the code travels in front of the cipher text
    // and is not part of the payload.
    static const std::vector<RequestCase> cases = {
        {"0001", On<CVersionProcess>([](auto& f) { return f.GetVersionInfo("20140926.1"); }),
         "0001&0000&20140926.1"},
        {"0101", On<CRankingProcess>([](auto& f) { return f.QueryAll("P"); }),
         "0101&0000&P&&00000000&&"},
        {"0103", On<CRankingProcess>([](auto& f) { return f.QueryMy("P"); }),
         "0103&0000&P&&00000000&&"},
        {"0181", On<CRankingProcess>([](auto& f) { return f.QueryLastAll("P"); }),
         "0181&0000&P&&00000000&&"},
        {"0183", On<CRankingProcess>([](auto& f) { return f.QueryLastMy("P"); }),
         "0183&0000&P&&00000000&&"},
        {"0199", On<CRankingProcess>([](auto& f) { return f.Update("P", "4B696D", 1234); }),
         "0000&P&4B696D&00000000&1234&"},
        {"0202", On<CAccountProcess>([](auto& f) { return f.UserInsert("P", "4B696D"); }),
         "0000&P&4B696D&ko&&"},
        {"0203", On<CAccountProcess>([](auto& f) { return f.UserChange("P"); }), "0000&P&"},
        {"0204", On<CAccountProcess>([](auto& f) { return f.UserQuery("P"); }), "0204&0000&P&"},
        {"0299", On<CAccountProcess>([](auto& f) { return f.QueryTime("P"); }), "0299&0000&P&"},
        {"0301", On<CNotifyProcess>([](auto& f) { return f.Query("P"); }), "0301&0000&P&ko"},
        {"0401", On<CArchieveProcess>([](auto& f) { return f.Query("P"); }), "0401&0000&P"},
        {"0404", On<CArchieveProcess>([](auto& f) { return f.Insert("P", "FIRST_GAME"); }),
         "0404&0000&P&FIRST_GAME"},
        {"0501", On<CCompensateProcess>([](auto& f) { return f.Query("P"); }), "0501&0000&P"},
        {"0504", On<CCompensateProcess>([](auto& f) { return f.Update("P", "17"); }), "0000&P&17&"},
        {"0601", On<CItemProcess>([](auto& f) { return f.Query(); }), "0601&0000&"},
        {"0701", On<CLevelProcess>([](auto& f) { return f.Query(); }), "0701&0000&"},
        {"0801", On<CPayItemProcess>([](auto& f) { return f.Query(); }), "0801&0000&"},
    };
    return cases;
}

// Asks the client's own table, so the tests follow the form given there. A code the table does not
// know counts as plain.
bool IsEnciphered(const char* code) {
    const RequestCodeRow* row = FindRequestCode(code);
    return row != nullptr && row->form == RequestForm::Enciphered;
}

TEST_F(FamilyRequestText, EveryRequestCodeSendsItsTextByteForByte) {
    for (const RequestCase& c : RequestCases()) {
        SCOPED_TRACE(c.code);
        const bool enciphered = IsEnciphered(c.code);
        // Must be set before sending, since the server compares against it while the bytes come
        // in.
        ExpectRequestBytes(enciphered ? EncipheredLength(c.code, c.expected) : c.expected.size());
        bool sent = false;
        const std::string stored = c.send(sent);
        EXPECT_TRUE(sent);
        const std::string wire = LastRequestOnTheWire();
        // The object keeps the text as sent, so for an enciphered request the stored text is the
        // cipher text, not the readable payload.
        EXPECT_EQ(wire, stored);
        if (enciphered) {
            // Five characters are the four digits of the code and the separator, which stay
            // readable so that the request can be told apart before deciphering.
            EXPECT_EQ(wire.substr(0, 5), std::string(c.code) + "&");
            // From index 5 on there may be only upper-case hexadecimal digits; a separator or a
            // lower-case digit fails here.
            EXPECT_EQ(wire.find_first_not_of("0123456789ABCDEF", 5), std::string::npos) << wire;
            EXPECT_EQ(wire.size(), EncipheredLength(c.code, c.expected));
            EXPECT_EQ(DecipheredPayload(wire), c.expected);
        } else {
            EXPECT_EQ(wire, c.expected);
        }
    }
}

// A success of n fields: "0000" and n - 1 empty ones.
std::string SuccessOfFields(std::size_t n) {
    // A count of 3 gives "0000&&". n must be at least 1, because n - 1 is unsigned and would wrap
    // at 0.
    return "0000" + std::string(n - 1, '&');
}

TEST_F(FamilyRequestText, EveryFamilyTakesASuccessOneFieldShortForACutReply) {
    for (const RequestCase& c : RequestCases()) {
        SCOPED_TRACE(c.code);
        // The smallest number of fields a success of this request may have, taken from the
        // client's table. The code is sure to be found as long as the test of the table's rows
        // below holds.
        const std::size_t whole = FindRequestCode(c.code)->successFields;
        // Keeps whole - 1 at 1 or more, so the shortened reply still has its result code.
        ASSERT_GE(whole, 2u);
        ExpectRequestBytes(IsEnciphered(c.code) ? EncipheredLength(c.code, c.expected)
                                                : c.expected.size());
        // Starts as true, so that the false expected first can come only from the operation.
        bool sent = true;
        Answer(SuccessOfFields(whole - 1));
        c.send(sent);
        EXPECT_FALSE(sent) << "a cut success read as a reply";
        // Exactly the required count passes although the fields after the code are empty: the
        // check counts fields and does not look at what they hold.
        Answer(SuccessOfFields(whole));
        c.send(sent);
        EXPECT_TRUE(sent);
        // A refusal carries no payload: short is whole for it.
        Answer("9901&0");
        // True here means that a reply arrived and was read, not that the server agreed. Callers
        // have to check the result code as well.
        c.send(sent);
        EXPECT_TRUE(sent);
    }
}

TEST_F(FamilyRequestText, TheCasesCoverEveryRowOfTheRequestCodeTable) {
    std::set<std::string> covered;
    for (const RequestCase& c : RequestCases()) {
        covered.insert(c.code);
    }
    std::size_t rowCount = 0;
    const RequestCodeRow* table = GetRequestCodeTable(&rowCount);
    std::set<std::string> codes;
    for (std::size_t i = 0; i < rowCount; ++i) {
        codes.insert(table[i].code);
    }
    // Comparing whole sets works in both directions: a table row without a case fails, and so does
    // a case whose code the table lacks.
    EXPECT_EQ(covered, codes);
}

TEST_F(FamilyRequestText, TheScoreUpdateHasTheCipherTextOfTheFieldKey) {
    // Comes first because the cipher text below holds for this key alone; with another one the
    // failure would otherwise look like a broken cipher.
    ASSERT_EQ(ReadFieldKeySetting(), kDefaultFieldKey) << kKeyFixedByTheTestEnvironment;
    // AES-128-CBC of "0000&P&4B696D&00000000&1234&" padded with spaces to 32 bytes, key
    // "2014092619870512", zero initialisation vector (computed with the openssl tool).
    const std::string expected =
        "0199&6CFE187EC2CBCFE2CB2CF12DC422B9EDB3DCC1A27C9BBBF6E60EE127864D2510";
    // 69 characters: the code, the separator and two blocks of 32 digits, since the 28-byte
    // payload is filled up with four spaces.
    ExpectRequestBytes(expected.size());
    CRankingProcess ranking;
    ASSERT_TRUE(ranking.Update("P", "4B696D", 1234));
    EXPECT_EQ(LastRequestOnTheWire(), expected);
    EXPECT_EQ(ranking.GetRequestText(), expected);
}

TEST_F(FamilyRequestText, AChangeWithNoValuesIsOneCipherBlockForAShortId) {
    ASSERT_EQ(ReadFieldKeySetting(), kDefaultFieldKey) << kKeyFixedByTheTestEnvironment;
    // "0000&P1&" padded to 16 bytes (openssl tool, same key and vector).
    const std::string expected = "0203&169DBBAF0B92896045C767ABCA4704C3";
    ExpectRequestBytes(expected.size());
    CAccountProcess account;
    // A fresh account has no profile values set, so the payload is just the fixed field and the
    // id, 8 bytes in all. It fits one block, and the request is 5 + 32 = 37 characters long.
    ASSERT_TRUE(account.UserChange("P1"));
    EXPECT_EQ(LastRequestOnTheWire(), expected);
}

TEST_F(FamilyRequestText, RankingQueriesCarryTheNameAndScoreOfTheLastUpdate) {
    CRankingProcess ranking;
    // Even though this request's text is not compared here, its length must be right for the
    // server to see the end of it.
    ExpectRequestBytes(EncipheredLength("0199", "0000&P&4B696D&00000000&1234&"));
    ASSERT_TRUE(ranking.Update("P", "4B696D", 1234));

    // On a fresh object the same query is "0103&0000&P&&00000000&&". The name and score come from
    // the update before it.
    const std::string expected = "0103&0000&P&4B696D&00000000&1234&";
    ExpectRequestBytes(expected.size());
    ASSERT_TRUE(ranking.QueryMy("P"));
    EXPECT_EQ(LastRequestOnTheWire(), expected);

    // A new id replaces the old one but not the name and score, so this request for "Q" still
    // carries those given for "P".
    const std::string other = "0101&0000&Q&4B696D&00000000&1234&";
    ExpectRequestBytes(other.size());
    ASSERT_TRUE(ranking.QueryAll("Q"));
    EXPECT_EQ(LastRequestOnTheWire(), other);
}

TEST_F(FamilyRequestText, TwoQueriesInARowEachSendTheirOwnArguments) {
    struct Step {
        std::function<bool()> send;
        std::string expected;
    };
    // The three objects live through all steps, which is the point: a query that kept the id of
    // the one before would send "P" again.
    CNotifyProcess notice;
    CCompensateProcess rewards;
    CArchieveProcess achievements;
    // The lambdas refer to the objects above and run only in the loop below, in this order. The
    // last step relies on the insert before it having left "A1" in the object.
    const Step steps[] = {
        {[&] { return notice.Query("P"); }, "0301&0000&P&ko"},
        {[&] { return notice.Query("Q"); }, "0301&0000&Q&ko"},
        {[&] { return rewards.Query("P"); }, "0501&0000&P"},
        {[&] { return rewards.Query("Q"); }, "0501&0000&Q"},
        {[&] { return achievements.Insert("P", "A1"); }, "0404&0000&P&A1"},
        // The query sends only the id, whatever achievement the object holds.
        {[&] { return achievements.Query("Q"); }, "0401&0000&Q"},
    };
    for (const Step& step : steps) {
        ExpectRequestBytes(step.expected.size());
        ASSERT_TRUE(step.send());
        EXPECT_EQ(LastRequestOnTheWire(), step.expected);
    }
}

TEST_F(FamilyRequestText, TheNoticeQuerySendsTheLanguageOfTheServerEnvironment) {
    // Overrides the "ko" of SetUp and has to come before the query. It remains in the global
    // environment until the next SetUp.
    g_SrvEnv.SetLanguage("en");
    const std::string expected = "0301&0000&P&en";
    ExpectRequestBytes(expected.size());
    CNotifyProcess notice;
    ASSERT_TRUE(notice.Query("P"));
    EXPECT_EQ(LastRequestOnTheWire(), expected);
}

TEST_F(FamilyRequestText, TheRewardQueryAfterAnAcknowledgementSendsOnlyTheId) {
    CCompensateProcess rewards;
    // The payload is 10 bytes and fits one block, so the server waits for 37 characters.
    ExpectRequestBytes(EncipheredLength("0504", "0000&P&17&"));
    ASSERT_TRUE(rewards.Update("P", "17"));
    EXPECT_EQ(DecipheredPayload(LastRequestOnTheWire()), "0000&P&17&");
    ExpectRequestBytes(std::string("0501&0000&Q").size());
    // The object still holds the sequence 17, which must not appear in this text.
    ASSERT_TRUE(rewards.Query("Q"));
    EXPECT_EQ(LastRequestOnTheWire(), "0501&0000&Q");
    // The sequence stays for a later acknowledgement that does not set it anew.
    EXPECT_EQ(rewards.GetCompensateInfo().GetSequence(), "17");
}

TEST_F(FamilyRequestText, CatalogueQueriesSendTheRequestFieldTheObjectHolds) {
    CItemProcess items;
    // A catalogue query has no arguments, so this field is the way to add something to it. It goes
    // behind the last separator: "0601&0000&" becomes "0601&0000&X".
    items.GetItemInfo().SetRequestField("X");
    const std::string expected = "0601&0000&X";
    ExpectRequestBytes(expected.size());
    ASSERT_TRUE(items.Query());
    EXPECT_EQ(LastRequestOnTheWire(), expected);
}

// Uses no fixture, so no server is started and nothing is sent. Without a request the objects have
// no code to begin a text with, and serializing gives an empty text, not one made of bare
// separators.
TEST(FamilyRequestTextOffline, NoRequestYetSerializesToAnEmptyText) {
    CAccountProcess account;
    CRankingProcess ranking;
    CVersionProcess version;
    EXPECT_EQ(account.SerializeResult(), "");
    EXPECT_EQ(ranking.SerializeResult(), "");
    EXPECT_EQ(version.SerializeResult(), "");
    EXPECT_EQ(account.GetRequestCode(), "");
}

}  // namespace
