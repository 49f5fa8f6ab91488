// The account family over loopback: the change request's keys, the insert with the push id
// and its caught cipher failure, and the profile, time and short replies.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/AccountProcess.h"
#include "net/RankingProcess.h"
#include "net/ServerEnv.h"
#include "support/LogCapture.h"
#include "support/SettableReplyServer.h"
#include "support/WireText.h"

using namespace game;

namespace {

using quorvane::test::DecipheredPayload;
using quorvane::test::EndsWithSeparatorOrCipherBlocks;
using quorvane::test::LogCapture;
using quorvane::test::SettableReplyServer;

// Gives each test a fresh account object and a loopback server whose reply is set before the
// request is made. The account keeps its values from one request to the next within a test, which
// several tests rely on. The log capture is declared before the server, so it is destroyed after
// it.
class FamilyAccount : public ::testing::Test {
protected:
    void SetUp() override {
        // g_SrvEnv is global and outlives a test. The port is new for each fixture, and a language
        // or push id left by an earlier test would change the payloads expected here.
        g_SrvEnv.SetServerTable("127.0.0.1", m_server.Port());
        g_SrvEnv.SetLanguage("ko");
        g_SrvEnv.SetGCMRegID("");
    }

    void Answer(const std::string& reply) { m_server.Answer(reply); }
    std::string LastRequestOnTheWire() const { return m_server.LastRequest(); }
    std::string LastPayload() const { return DecipheredPayload(LastRequestOnTheWire()); }
    // Matches a whole logged line, not a part of one.
    bool Logged(const std::string& line) const {
        const std::vector<std::string> lines = m_log.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    CAccountProcess m_account;

private:
    LogCapture m_log;
    // Every request here ends with "&" or with whole cipher blocks of hex.
    SettableReplyServer m_server{EndsWithSeparatorOrCipherBlocks};
};

TEST_F(FamilyAccount, AChangeSendsOnlyTheSetValuesInKeyOrder) {
    struct Value {
        ProfileKey key;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Value> values;
        const char* payload;
    };
    // Each payload starts with "0000&" and the player id, followed by one "KEY=value&" for each
    // value that was set. The order comes from the keys, not from the calls: AddLv3, Item4,
    // PaidMoney go out as PAID_MONEY, ITEM4, ADD_LV_3.
    const Case cases[] = {
        {"nothing set", {}, "0000&P&"},
        {"money only", {{ProfileKey::FreeMoney, "1500"}}, "0000&P&FREE_MONEY=1500&"},
        {"set out of order, sent in key order",
         {{ProfileKey::AddLv3, "2"}, {ProfileKey::Item4, "1"}, {ProfileKey::PaidMoney, "10"}},
         "0000&P&PAID_MONEY=10&ITEM4=1&ADD_LV_3=2&"},
        {"the result screen's keys",
         {{ProfileKey::UserLevel, "3"},
          {ProfileKey::FreeMoney, "250"},
          {ProfileKey::NowExp, "120"},
          {ProfileKey::PlayCount, "7"},
          {ProfileKey::HighScore, "12345"},
          {ProfileKey::MaxCombo, "9"},
          {ProfileKey::MaxObtainMoney, "80"},
          {ProfileKey::MaxMakeBomb, "4"},
          {ProfileKey::MissionIndex, "2"}},
         "0000&P&FREE_MONEY=250&USER_LEVEL=3&HIGH_SCORE=12345&PLAY_COUNT=7&MAX_COMBO=9&"
         "NOW_EXP=120&MAX_OBTAIN_MONEY=80&MAX_MAKE_BOMB=4&MISSION_INDEX=2&"},
        {"texts pass unchanged",
         {{ProfileKey::WeekHighJumsuDt, "20141001^1234"}, {ProfileKey::EventCompensateId, "N7"}},
         "0000&P&EVENT_COMPENSATE_ID=N7&WEEK_HIGH_JUMSU_DT=20141001^1234&"},
        {"the keyless value is never sent", {{ProfileKey::Unused6, "5"}}, "0000&P&"},
    };
    for (const Case& c : cases) {
        // One account object serves all the cases, so without this a case would also send the
        // values of those before it.
        m_account.Clear();
        for (const Value& value : c.values) {
            m_account.SetProfileValue(value.key, value.text);
        }
        ASSERT_TRUE(m_account.UserChange("P")) << c.name;
        EXPECT_EQ(m_account.GetRequestCode(), "0203");
        EXPECT_EQ(LastPayload(), c.payload) << c.name;
    }
}

TEST_F(FamilyAccount, ValuesStayForTheNextChangeUntilCleared) {
    m_account.SetProfileValue(ProfileKey::FreeMoney, "1500");
    ASSERT_TRUE(m_account.UserChange("P"));
    m_account.SetProfileValue(ProfileKey::ItemBuyCount, "2");
    ASSERT_TRUE(m_account.UserChange("P"));
    // FREE_MONEY was set for the first change and goes out again with the second. A caller that
    // wants only its new values sent has to call Clear first.
    EXPECT_EQ(LastPayload(), "0000&P&FREE_MONEY=1500&ITEM_BUY_COUNT=2&");

    m_account.Clear();
    m_account.SetProfileValue(ProfileKey::PaidMoney, "30");
    ASSERT_TRUE(m_account.UserChange("P"));
    EXPECT_EQ(LastPayload(), "0000&P&PAID_MONEY=30&");
}

TEST_F(FamilyAccount, TheDevicePushIdJoinsEveryChangeAndACallerValueStaysWithoutOne) {
    g_SrvEnv.SetGCMRegID("REG-123");
    // Clear does not keep the push id out of the request, because the id comes from g_SrvEnv when
    // the change is made.
    m_account.Clear();
    m_account.SetProfileValue(ProfileKey::FreeMoney, "5");
    ASSERT_TRUE(m_account.UserChange("P"));
    EXPECT_EQ(LastPayload(), "0000&P&FREE_MONEY=5&GCM_ID=REG-123&");

    g_SrvEnv.SetGCMRegID("");
    m_account.Clear();
    // With no device push id, the value the caller set is sent as it is; the empty one does not
    // replace it.
    m_account.SetProfileValue(ProfileKey::GcmId, "FROM-CALLER");
    ASSERT_TRUE(m_account.UserChange("P"));
    EXPECT_EQ(LastPayload(), "0000&P&GCM_ID=FROM-CALLER&");
}

TEST_F(FamilyAccount, InsertSendsNameLanguageAndPushIdAndLogsTheName) {
    g_SrvEnv.SetLanguage("en");
    g_SrvEnv.SetGCMRegID("REG-9");
    ASSERT_TRUE(m_account.UserInsert("P", "4B696D"));
    EXPECT_EQ(m_account.GetRequestCode(), "0202");
    EXPECT_EQ(LastPayload(), "0000&P&4B696D&en&REG-9&");
    // The insert also records what it sent: the push id becomes the account's own GcmId value and
    // the language goes into its account info.
    EXPECT_EQ(m_account.GetProfileValue(ProfileKey::GcmId), "REG-9");
    EXPECT_EQ(m_account.GetAccountInfo().GetLanguage(), "en");
    EXPECT_TRUE(Logged("CAccountProcess::UserInsert userNM(4B696D)"));
}

TEST_F(FamilyAccount, AnInsertTheCipherCannotTakeGoesOutAsTheBareCode) {
    // A name of 1,000 hexadecimal digits makes the payload longer than the cipher takes.
    const std::string longName(1000, 'A');
    Answer("9999&dup");
    ASSERT_TRUE(m_account.UserInsert("P", longName));
    // The cipher failure does not stop the exchange. The code and its separator are still sent,
    // UserInsert returns true because a reply came back, and the refusal shows only in the result
    // code "9999". Callers must therefore look at the result code as well as the return value.
    EXPECT_EQ(LastRequestOnTheWire(), "0202&");
    EXPECT_EQ(m_account.GetRequestText(), "0202&");
    EXPECT_TRUE(Logged("CAccountProcess::SerializeResult exception"));
    EXPECT_EQ(m_account.GetResultCode(), "9999");
}

TEST_F(FamilyAccount, EveryEncipheredFamilyFailsTheSameWayOnAnOverlongPayload) {
    CRankingProcess ranking;
    // The ranking family has its own request code and log line but the same fallback: the bare
    // code goes out and the call still succeeds.
    ASSERT_TRUE(ranking.Update("P", std::string(1000, 'B'), 1));
    EXPECT_EQ(LastRequestOnTheWire(), "0199&");
    EXPECT_TRUE(Logged("CRankingProcess::SerializeResult exception"));
}

// A profile reply of 34 fields; field n holds "v<n>" except the ones given.
std::string ProfileReply(const std::vector<std::pair<int, std::string>>& overrides) {
    // Four fixed fields and the thirty from 4 to 33 make 34. The fixed ones are the result code,
    // the second status, the server time and the user name.
    std::vector<std::string> fields = {"0000", "status", "20141001093000", "4B696D"};
    for (int n = 4; n <= 33; ++n) {
        fields.push_back("v" + std::to_string(n));
    }
    for (const auto& [field, text] : overrides) {
        // The field number must lie between 0 and 33, since this index is not range-checked.
        fields[static_cast<std::size_t>(field)] = text;
    }
    std::string reply;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The separator goes before every field but the first. A closing "&" would add an empty
        // 35th field.
        reply += (i == 0 ? "" : "&") + fields[i];
    }
    return reply;
}

TEST_F(FamilyAccount, AProfileOfThirtyFourFieldsFillsEveryValueByItsReplyField) {
    m_account.SetProfileValue(ProfileKey::EventCompensateId, "kept");
    // Field 18 is the one that fills WeekHighJumsuDt, so this reply holds an empty value in the
    // middle. The fields after it must still land on their own keys.
    Answer(ProfileReply({{18, ""}}));
    ASSERT_TRUE(m_account.UserQuery("P"));
    EXPECT_EQ(LastRequestOnTheWire(), "0204&0000&P&");
    EXPECT_EQ(m_account.GetResultCode(), "0000");
    EXPECT_EQ(m_account.GetSecondStatus(), "status");
    EXPECT_EQ(m_account.GetAccountInfo().GetServerTime(), "20141001093000");
    EXPECT_EQ(m_account.GetAccountInfo().GetUserName(), "4B696D");
    EXPECT_EQ(m_account.GetAccountInfo().GetFieldCount(), 34u);
    for (const ProfileKeyRow& row : GetProfileKeyTable()) {
        // No reply field fills this key, so the value set before the query has to survive it.
        if (row.key == ProfileKey::EventCompensateId) {
            EXPECT_EQ(m_account.GetProfileValue(row.key), "kept");
        } else if (row.key == ProfileKey::WeekHighJumsuDt) {
            EXPECT_EQ(m_account.GetProfileValue(row.key), "");
        } else {
            EXPECT_EQ(m_account.GetProfileValue(row.key), "v" + std::to_string(row.replyField))
                << row.name;
        }
    }
    // The loop takes its expected field numbers from the same table the code uses, so a wrong
    // number there would pass unnoticed. These four fix some of them independently.
    EXPECT_EQ(m_account.GetProfileValue(ProfileKey::PaidMoney), "v4");
    EXPECT_EQ(m_account.GetProfileValue(ProfileKey::GcmId), "v15");
    EXPECT_EQ(m_account.GetProfileValue(ProfileKey::Item9), "v27");
    EXPECT_EQ(m_account.GetProfileValue(ProfileKey::AddLv3), "v33");
}

TEST_F(FamilyAccount, AShortRefusalReadsItsMissingFieldsAsEmptyAndAShortSuccessIsACutReply) {
    // Every value is filled first. Otherwise the empty values expected after the refusal could
    // simply be those of a new object.
    Answer(ProfileReply({}));
    ASSERT_TRUE(m_account.UserQuery("P"));
    // The reply for a player who has no profile yet carries the status fields only.
    Answer("9901&none");
    ASSERT_TRUE(m_account.UserQuery("NEW"));
    EXPECT_EQ(m_account.GetResultCode(), "9901");
    EXPECT_EQ(m_account.GetSecondStatus(), "none");
    EXPECT_EQ(m_account.GetAccountInfo().GetServerTime(), "");
    for (const ProfileKeyRow& row : GetProfileKeyTable()) {
        // A negative reply field marks a key that no reply fills, so the refusal is not expected
        // to empty it.
        if (row.replyField >= 0) {
            EXPECT_EQ(m_account.GetProfileValue(row.key), "") << row.name;
        }
    }
    // Twenty fields of a success: the reply was cut on its way, and taking it would read the
    // missing values as empty ones. It fails like a lost connection and changes nothing.
    Answer(ProfileReply({}));
    ASSERT_TRUE(m_account.UserQuery("P"));
    // Fields 0 to 3 and 4 to 19 make twenty. Their texts differ from those of the full profile
    // ("19" against "v19"), so even one value taken from the cut reply would show.
    std::string partial = "0000&s&t&n";
    for (int n = 4; n <= 19; ++n) {
        partial += "&" + std::to_string(n);
    }
    Answer(partial);
    EXPECT_FALSE(m_account.UserQuery("P"));
    EXPECT_EQ(m_account.GetErrorText(), CBaseProcess::kCutReplyError);
    EXPECT_EQ(m_account.GetResultCode(), "0000");
    EXPECT_EQ(m_account.GetSecondStatus(), "status");
    // Item1 comes from field 19, the last one present in the cut reply, and Item2 from field 20,
    // the first one missing. Both keep the earlier profile's text, so the reply is refused as a
    // whole and not applied up to the cut.
    EXPECT_EQ(m_account.GetProfileValue(ProfileKey::Item1), "v19");
    EXPECT_EQ(m_account.GetProfileValue(ProfileKey::Item2), "v20");
    EXPECT_EQ(m_account.GetProfileValue(ProfileKey::AddLv3), "v33");
}

TEST_F(FamilyAccount, TheTimeReplyFillsOnlyTheServerTime) {
    Answer(ProfileReply({}));
    ASSERT_TRUE(m_account.UserQuery("P"));
    // The spaces around the time are deliberate; the stored time comes without them. The name and
    // the money value checked below still come from the profile read before.
    Answer("0000&s& 20141001093000 ");
    ASSERT_TRUE(m_account.QueryTime("P"));
    EXPECT_EQ(LastRequestOnTheWire(), "0299&0000&P&");
    EXPECT_EQ(m_account.GetAccountInfo().GetServerTime(), "20141001093000");
    EXPECT_EQ(m_account.GetAccountInfo().GetUserName(), "4B696D");
    EXPECT_EQ(m_account.GetProfileValue(ProfileKey::FreeMoney), "v5");
}

TEST_F(FamilyAccount, InsertAndChangeRepliesTakeOnlyTheStatusFields) {
    Answer(ProfileReply({}));
    ASSERT_TRUE(m_account.UserQuery("P"));
    // "other" stands in field 2, where a profile reply has the server time. If this reply were
    // read as a profile, it would replace the stored time.
    Answer("0000&ok&other&fields");
    m_account.Clear();
    m_account.SetProfileValue(ProfileKey::FreeMoney, "1");
    ASSERT_TRUE(m_account.UserChange("P"));
    EXPECT_EQ(m_account.GetResultCode(), "0000");
    EXPECT_EQ(m_account.GetSecondStatus(), "ok");
    EXPECT_EQ(m_account.GetProfileValue(ProfileKey::FreeMoney), "1");
    // The time from the first query is still there although Clear was called in between, so Clear
    // does not reach the account info.
    EXPECT_EQ(m_account.GetAccountInfo().GetServerTime(), "20141001093000");
    ASSERT_TRUE(m_account.UserInsert("P", "4B"));
    EXPECT_EQ(m_account.GetAccountInfo().GetServerTime(), "20141001093000");
}

}  // namespace
