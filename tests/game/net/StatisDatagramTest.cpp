// The usage statistics as datagrams on loopback: every field in its place, the items of a
// game start, the transactions, and what a failed send keeps for the next one.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "net/ServerEnv.h"
#include "net/StatisProcess.h"
#include "state/Globals.h"
#include "support/LoopbackServer.h"

using namespace game;

namespace {

using quorvane::test::LoopbackUdpReceiver;

// A fixed stamp in place of the clock lets the tests compare whole datagrams, character by
// character.
constexpr const char* kStamp = "20141001093000";

// The sender takes its destination and the device texts from the global g_SrvEnv, while the
// account fields and items live in m_statis. SetUp therefore fills the global record again before
// each test, since several tests overwrite it.
class StatisDatagram : public ::testing::Test {
protected:
    void SetUp() override {
        // The call fills every table entry with the receiver's address, so the datagrams arrive
        // there whichever server the record picks.
        g_SrvEnv.SetServerTable("127.0.0.1", m_receiver.Port());
        g_SrvEnv.SetOSName("Android");
        g_SrvEnv.SetOSVersion("4.4.2");
        g_SrvEnv.SetDeviceModel("SHV-E300S");
        g_SrvEnv.SetLanguage("ko");
        m_statis.SetStampSource([] { return std::string(kStamp); });
    }

    // The datagram number index (0-based) that arrived, once it has.
    std::string Received(std::size_t index) {
        // Index 1 needs two arrivals, hence the + 1. On a timeout the placeholder text makes the
        // caller's comparison fail, instead of an access past the end of the list.
        if (!m_receiver.WaitForDatagrams(index + 1)) {
            return "(no datagram)";
        }
        return m_receiver.Datagrams()[index];
    }

    // The sender as the title screen leaves it after sign-in.
    void SignIn() {
        // Kept out of SetUp because the start statistic is tested without an account. The user
        // name is set too, but it appears in none of the expected datagrams.
        m_statis.SetUserID("P");
        m_statis.SetUserName("Kim");
        m_statis.SetFixedField("00000000");
        m_statis.SetAppVersion("1.0.3");
    }

    LoopbackUdpReceiver m_receiver;
    CStatisProcess m_statis;
};

// The order is code, "0000", user ID, fixed field, two values, items, stamp, OS name, OS version,
// device model, language and application version. No items were added here, so the place between
// the values and the stamp is empty and shows as "&&".
TEST_F(StatisDatagram, EveryStatisticCodeCarriesItsValuesInTheFixedFieldOrder) {
    SignIn();
    struct Case {
        const char* code;
        int value1;
        int value2;
        const char* datagram;
    };
    // The last case sends the smallest int. It is written as -2147483647 - 1 because 2147483648
    // does not fit an int, and the minus sign would be applied only after the literal.
    const Case cases[] = {
        {"8001", 0, 0, "8001&0000&P&00000000&0&0&&20141001093000&Android&4.4.2&SHV-E300S&ko&1.0.3"},
        {"8003", 123450 / 10, 62,
         "8003&0000&P&00000000&12345&62&&20141001093000&Android&4.4.2&SHV-E300S&ko&1.0.3"},
        {"8004", 0, 3600,
         "8004&0000&P&00000000&0&3600&&20141001093000&Android&4.4.2&SHV-E300S&ko&1.0.3"},
        {"8005", 3300, 0,
         "8005&0000&P&00000000&3300&0&&20141001093000&Android&4.4.2&SHV-E300S&ko&1.0.3"},
        {"8007", 0, 0, "8007&0000&P&00000000&0&0&&20141001093000&Android&4.4.2&SHV-E300S&ko&1.0.3"},
        {"8003", -1, -2147483647 - 1,
         "8003&0000&P&00000000&-1&-2147483648&&20141001093000&Android&4.4.2&SHV-E300S&ko&1.0.3"},
    };
    // The receiver keeps all datagrams of the test, so the index runs on across the cases. Waiting
    // for each one before the next send ties every arrival to its case.
    std::size_t index = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(m_statis.SendStatis(c.code, c.value1, c.value2)) << c.code;
        EXPECT_EQ(Received(index++), c.datagram);
        EXPECT_EQ(m_statis.GetDatagram(), c.datagram);
    }
}

// Empty fields keep their separators: "0000&&&0" holds an empty user ID and an empty fixed field.
// The closing "ko&" shows that the version comes from the sender's own field, not from the version
// held by g_SrvEnv.
TEST_F(StatisDatagram, TheStartStatisticBeforeSignInHasEmptyAccountFields) {
    g_SrvEnv.SetOSName("");
    g_SrvEnv.SetOSVersion("");
    g_SrvEnv.SetDeviceModel("SM-G900");
    ASSERT_TRUE(m_statis.SendStatis("8007", 0, 0));
    EXPECT_EQ(Received(0), "8007&0000&&&0&0&&20141001093000&&&SM-G900&ko&");
}

TEST_F(StatisDatagram, DeviceFactsAreReadAgainAtEverySend) {
    SignIn();
    ASSERT_TRUE(m_statis.SendStatis("8001", 0, 0));
    g_SrvEnv.SetLanguage("en");
    g_SrvEnv.SetDeviceModel("Pixel");
    ASSERT_TRUE(m_statis.SendStatis("8001", 0, 0));
    EXPECT_EQ(Received(1), "8001&0000&P&00000000&0&0&&20141001093000&Android&4.4.2&Pixel&en&1.0.3");
    // The send also refreshes the sender's own copy of the language, which the getter returns.
    EXPECT_EQ(m_statis.GetLanguage(), "en");
}

TEST_F(StatisDatagram, AGameStartSendsTheEquippedItemsAndEmptiesThemAfterwards) {
    SignIn();
    // Items 1 and 4 in the first two slots, the third slot empty.
    const int slots[] = {1, 4, -1};
    // The list grows by one code per AddItem, so it is emptied before the slots are gathered.
    m_statis.ClearItems();
    for (int item : slots) {
        if (item >= 0) {
            // A code is the item number plus one behind three zeros: 1 gives "0002" and 4 gives
            // "0005". This makes four digits only for items 0 to 8. The empty slot, -1, is skipped
            // and leaves no gap in the list.
            m_statis.AddItem("000" + std::to_string(item + 1));
        }
    }
    EXPECT_EQ(m_statis.GetItems(), "00020005");
    ASSERT_TRUE(m_statis.SendStatis("8002", 0, 0));
    EXPECT_EQ(Received(0),
              "8002&0000&P&00000000&0&0&00020005&20141001093000&Android&4.4.2&SHV-E300S&ko&1.0.3");
    // A successful send uses the items up, so the 8003 that follows has nothing between its values
    // and the stamp.
    EXPECT_EQ(m_statis.GetItems(), "");
    ASSERT_TRUE(m_statis.SendStatis("8003", 12345, 62));
    EXPECT_EQ(Received(1),
              "8003&0000&P&00000000&12345&62&&20141001093000&Android&4.4.2&SHV-E300S&ko&1.0.3");
}

TEST_F(StatisDatagram, AFailedGameStartKeepsItsItemsForTheNextStatistic) {
    SignIn();
    m_statis.AddItem("0002");
    m_statis.AddItem("0005");
    // The table takes this text without complaint, and the failure appears only when the datagram
    // is sent.
    g_SrvEnv.SetServerTable("not-an-address", m_receiver.Port());
    EXPECT_FALSE(m_statis.SendStatis("8002", 0, 0));
    EXPECT_EQ(m_statis.GetItems(), "00020005");

    g_SrvEnv.SetServerTable("127.0.0.1", m_receiver.Port());
    ASSERT_TRUE(m_statis.SendStatis("8003", 12345, 62));
    // Kept items go out with the next successful statistic whatever its code: here an 8003 carries
    // the two codes meant for the 8002.
    EXPECT_EQ(Received(0),
              "8003&0000&P&00000000&12345&62&00020005&20141001093000&Android&4.4.2&SHV-E300S&ko&"
              "1.0.3");
    EXPECT_EQ(m_statis.GetItems(), "");
    // The failed send put nothing on the wire, so the 8003 is the only arrival.
    EXPECT_EQ(m_receiver.Datagrams().size(), 1u);
}

// A transaction is code, "0000", user ID, kind and text, with no stamp or device texts. The text
// is not escaped, so "a&b" adds a separator that looks like a field boundary to whoever splits the
// datagram.
TEST_F(StatisDatagram, TransactionsEndWithTheSeparatorAndLeaveTheItemsAlone) {
    SignIn();
    m_statis.AddItem("0003");
    struct Case {
        const char* kind;
        std::string text;
        const char* datagram;
    };
    const Case cases[] = {
        {"0001", "Compensate Complete SEQ(17)", "8101&0000&P&0001&Compensate Complete SEQ(17)&"},
        {"0001", "Daily Compensate Complete SEQ(N7)",
         "8101&0000&P&0001&Daily Compensate Complete SEQ(N7)&"},
        // A text that holds "&" is sent as it stands.
        {"0001", "a&b", "8101&0000&P&0001&a&b&"},
    };
    std::size_t index = 0;
    for (const Case& c : cases) {
        ASSERT_TRUE(m_statis.SendTransaction("8101", c.kind, c.text));
        EXPECT_EQ(Received(index++), c.datagram);
    }
    // Unlike SendStatis, three successful transactions neither sent nor cleared the pending item.
    EXPECT_EQ(m_statis.GetItems(), "0003");
}

TEST_F(StatisDatagram, TheReceiptNamesTheSelectedCatalogueItem) {
    SignIn();
    // The catalogue and the selection are globals shared with the rest of the process, so their
    // values are saved here and put back at the end.
    const std::vector<ITEMINFO> savedCatalogue = g_Iteminfo;
    const int savedIndex = g_nBuyItemIndex;
    g_Iteminfo.clear();
    for (const char* code : {"0001", "0002", "0003"}) {
        ITEMINFO item;
        item.itemCode = code;
        g_Iteminfo.push_back(item);
    }
    struct Case {
        int buyIndex;
        const char* datagram;
    };
    // The selection is a 0-based index into the catalogue: 1 names the second entry, "0002". With
    // three entries, 3 is the first index past the end and -1 lies below the start; both still
    // send a receipt.
    const Case cases[] = {
        {1, "8101&0000&P&9998&Receipt Number (GPA.1234-5678) Buy Item (0002)&"},
        {0, "8101&0000&P&9998&Receipt Number (GPA.1234-5678) Buy Item (0001)&"},
        // No catalogue entry for the selection: the identifier stays empty.
        {3, "8101&0000&P&9998&Receipt Number (GPA.1234-5678) Buy Item ()&"},
        {-1, "8101&0000&P&9998&Receipt Number (GPA.1234-5678) Buy Item ()&"},
    };
    std::size_t index = 0;
    for (const Case& c : cases) {
        g_nBuyItemIndex = c.buyIndex;
        ASSERT_TRUE(m_statis.SendReceiptNumberUDP("GPA.1234-5678"));
        EXPECT_EQ(Received(index++), c.datagram) << c.buyIndex;
    }
    g_Iteminfo = savedCatalogue;
    g_nBuyItemIndex = savedIndex;
}

TEST_F(StatisDatagram, AnAdvertisementViewIsStatisticEightZeroZeroSix) {
    SignIn();
    m_statis.AddItem("0001");
    // This behaves like SendStatis with code 8006 and two zero values, so it also carries the
    // pending items and clears them.
    ASSERT_TRUE(m_statis.SendViewAdUDP());
    EXPECT_EQ(Received(0),
              "8006&0000&P&00000000&0&0&0001&20141001093000&Android&4.4.2&SHV-E300S&ko&1.0.3");
    EXPECT_EQ(m_statis.GetItems(), "");
}

TEST_F(StatisDatagram, AFailedTransactionReportsFalse) {
    SignIn();
    g_SrvEnv.SetServerTable("not-an-address", m_receiver.Port());
    EXPECT_FALSE(m_statis.SendTransaction("8101", "0001", "x"));
    EXPECT_FALSE(m_statis.SendViewAdUDP());
}

TEST_F(StatisDatagram, TheLocalClockGivesFourteenDigitsOfDateAndTime) {
    SignIn();
    // An empty stamp source makes the sender fall back to the local clock.
    m_statis.SetStampSource({});
    ASSERT_TRUE(m_statis.SendStatis("8001", 0, 0));
    const std::string datagram = Received(0);
    const std::regex shape(
        "8001&0000&P&00000000&0&0&&(\\d{4})(\\d{2})(\\d{2})(\\d{2})(\\d{2})(\\d{2})&Android&"
        "4\\.4\\.2&SHV-E300S&ko&1\\.0\\.3");
    std::smatch parts;
    // The match is fatal because the groups read below exist only if the whole datagram fitted the
    // pattern. Groups 1 to 6 are year, month, day, hour, minute and second.
    ASSERT_TRUE(std::regex_match(datagram, parts, shape)) << datagram;
    const int month = std::stoi(parts[2]);
    const int day = std::stoi(parts[3]);
    const int hour = std::stoi(parts[4]);
    EXPECT_GE(std::stoi(parts[1]), 2014);
    EXPECT_TRUE(month >= 1 && month <= 12) << month;
    EXPECT_TRUE(day >= 1 && day <= 31) << day;
    // The pattern admits digits only, so hour, minute and second cannot be negative and need just
    // an upper bound. Seconds may reach 60, which the C library allows for a leap second.
    EXPECT_LE(hour, 23);
    EXPECT_LE(std::stoi(parts[5]), 59);
    EXPECT_LE(std::stoi(parts[6]), 60);
}

// The tests above send through their own m_statis, so they leave this global untouched. The check
// holds only while nothing that ran earlier in the same process has filled these fields.
TEST(StatisSender, TheProcessWideSenderStartsWithEmptyFixedFields) {
    EXPECT_EQ(g_statisSrv.GetUserID(), "");
    EXPECT_EQ(g_statisSrv.GetFixedField(), "");
    EXPECT_EQ(g_statisSrv.GetAppVersion(), "");
    EXPECT_EQ(g_statisSrv.GetItems(), "");
}

}  // namespace
