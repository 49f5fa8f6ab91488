#include <gtest/gtest.h>
#include <iconv.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "ServerTestSupport.h"
#include "base/JsonReader.h"

using namespace server_test;

using namespace server;

namespace {

std::string Cp949ToUtf8(const std::string& cp949) {
    iconv_t converter = iconv_open("UTF-8", "CP949");
    // A Korean character takes two bytes in CP949 and three in UTF-8, so twice the input is
    // enough: two characters are 4 bytes in, 6 out, in a buffer of 9.
    std::string out(cp949.size() * 2 + 1, '\0');
    char* in = const_cast<char*>(cp949.data());
    std::size_t inLeft = cp949.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(converter, &in, &inLeft, &to, &outLeft);
    iconv_close(converter);
    EXPECT_NE(rc, static_cast<std::size_t>(-1));
    // iconv lowers outLeft by what it wrote, so this trims the buffer to the converted text.
    out.resize(out.size() - outLeft);
    return out;
}

class CatalogueHandlerTest : public HandlerFixture {};

INSTANTIATE_TEST_SUITE_P(Stores, CatalogueHandlerTest, AllStoreKinds(), StoreKindName);

TEST_P(CatalogueHandlerTest, ItemReplyHoldsTheNineItemsWithKoreanTextsInCp949) {
    const std::vector<std::string> reply = SendFields("0601&0000&");
    ASSERT_EQ(reply.size(), 2u + 9u);
    EXPECT_EQ(reply[0], "0000");
    for (std::size_t i = 0; i < 9; ++i) {
        const std::vector<std::string> sub = SubFields(reply[2 + i]);
        ASSERT_EQ(sub.size(), 7u) << reply[2 + i];
        const CatalogueItem& item = catalogue.items[i];
        EXPECT_EQ(sub[0], item.code);
        EXPECT_EQ(sub[2], std::to_string(item.price));
        EXPECT_EQ(Cp949ToUtf8(sub[3]), item.nameKo);
        EXPECT_EQ(sub[4], item.nameEn);
        EXPECT_EQ(Cp949ToUtf8(sub[5]), item.explanationKo);
        EXPECT_EQ(sub[6], item.explanationEn);
        EXPECT_NE(sub[3], item.nameKo) << "a Korean name must not travel in UTF-8";
    }
}

TEST_P(CatalogueHandlerTest, LevelReplyHasAtLeastFiftyLevelsOfSixNumbers) {
    const std::vector<std::string> reply = SendFields("0701&0000&");
    ASSERT_GE(reply.size(), 2u + 50u);
    for (std::size_t i = 2; i < reply.size(); ++i) {
        const std::vector<std::string> sub = SubFields(reply[i]);
        ASSERT_EQ(sub.size(), 6u) << reply[i];
        for (const std::string& number : sub) {
            EXPECT_FALSE(number.empty());
            EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << reply[i];
        }
        EXPECT_GT(std::stoi(sub[1]), 0);
    }
}

TEST_P(CatalogueHandlerTest, StoreReplyOffersFivePacksFromTheSecondEntryWithTheFifthReplacing) {
    const std::vector<std::string> reply = SendFields("0801&0000&");
    ASSERT_EQ(reply.size(), 2u + 6u);
    for (std::size_t entry = 1; entry <= 5; ++entry) {
        const std::vector<std::string> sub = SubFields(reply[2 + entry]);
        ASSERT_EQ(sub.size(), 5u);
        EXPECT_EQ(sub[0], std::to_string(entry));
        EXPECT_GT(std::stoi(sub[1]), 0);
        EXPECT_GT(std::stoi(sub[2]), 0);
        EXPECT_EQ(sub[3], entry == 5 ? "1" : "0");
        EXPECT_FALSE(sub[4].empty());
    }
}

TEST_P(CatalogueHandlerTest, VersionCheckFollowsTheListAndTheUnlistedRule) {
    EXPECT_EQ(Send("0001&0000&20140926.1"), "0000&1&0");
    EXPECT_EQ(Send("0001&0000&1.0.7"), "0000&1&0");
    ASSERT_EQ(store->SetVersion("1.0.7", false), StoreStatus::Ok);
    EXPECT_EQ(Send("0001&0000&1.0.7"), "0000&0&0");
    ASSERT_EQ(store->SetSetting("unlisted_versions", "refuse"), StoreStatus::Ok);
    EXPECT_EQ(Send("0001&0000&2.0"), "0000&0&0");
    EXPECT_EQ(Send("0001&0000&20140926.1"), "0000&1&0");
}

TEST_P(CatalogueHandlerTest, NoNoticeAnswers9907) {
    ASSERT_EQ(store->ClearNotice(""), StoreStatus::Ok);
    EXPECT_EQ(Send("0301&0000&P1&ko"), "9907&0");
}

TEST_P(CatalogueHandlerTest, NoticeRewardIsOfferedUntilThePlayerWasGivenIt) {
    ASSERT_EQ(Insert("P1"), "0000&0");
    std::vector<std::string> reply = SendFields("0301&0000&P1&ko");
    ASSERT_EQ(reply.size(), 14u);
    const NoticeSeed& seed = *catalogue.notice;
    EXPECT_EQ(reply[0], "0000");
    EXPECT_EQ(reply[3], seed.id);
    EXPECT_EQ(reply[4], seed.rewardType);
    EXPECT_EQ(reply[10], std::to_string(seed.amount));
    EXPECT_EQ(Cp949ToUtf8(reply[12]), seed.textKo);
    EXPECT_EQ(reply[13], seed.textEn);

    ASSERT_EQ(Change("P1", "EVENT_COMPENSATE_ID=" + seed.id + "&"), "0000&0");
    reply = SendFields("0301&0000&P1&ko");
    EXPECT_EQ(reply[3], seed.id);
    EXPECT_EQ(reply[4], "99");  // shown, but it grants nothing a second time
}

TEST_P(CatalogueHandlerTest, NoticeForALanguageWinsAndDatesBoundIt) {
    Notice english;
    english.id = "77";
    english.language = "en";
    english.rewardType = "99";
    english.textKo = "영어 공지";
    english.textEn = "English notice";
    english.fromDate = 20141002;
    english.untilDate = 20141003;
    ASSERT_EQ(store->SetNotice(english), StoreStatus::Ok);
    EXPECT_EQ(SendFields("0301&0000&P1&en")[3], catalogue.notice->id);  // not yet in date
    clock.Set(CivilTime{2014, 10, 2, 0, 0, 0});
    EXPECT_EQ(SendFields("0301&0000&P1&en")[3], "77");
    EXPECT_EQ(SendFields("0301&0000&P1&ko")[3], catalogue.notice->id);
    clock.Set(CivilTime{2014, 10, 4, 0, 0, 0});
    EXPECT_EQ(SendFields("0301&0000&P1&en")[3], catalogue.notice->id);
}

TEST_P(CatalogueHandlerTest, PendingRewardsAreListedAndEachAcknowledgementRemovesOne) {
    ASSERT_EQ(Insert("P1"), "0000&0");
    ASSERT_EQ(Insert("P2"), "0000&0");
    EXPECT_EQ(Send("0501&0000&P1"), "9907&0");

    Reward money{0, "01", 0, 1000, "출석 보너스", 20141001};
    Reward items{0, "02", 3, 2, "Item gift", 20141001};
    std::int64_t first = 0, second = 0, other = 0;
    ASSERT_EQ(store->GrantReward("P1", money, &first), StoreStatus::Ok);
    ASSERT_EQ(store->GrantReward("P1", items, &second), StoreStatus::Ok);
    ASSERT_EQ(store->GrantReward("P2", money, &other), StoreStatus::Ok);
    EXPECT_EQ(store->GrantReward("nobody", money, &other), StoreStatus::NotFound);

    std::vector<std::string> reply = SendFields("0501&0000&P1");
    ASSERT_EQ(reply.size(), 5u);
    EXPECT_EQ(reply[0], "0000");
    std::vector<std::string> entry = SubFields(reply[3]);
    ASSERT_EQ(entry.size(), 7u);
    EXPECT_EQ(entry[0], std::to_string(first));
    EXPECT_EQ(entry[3], "01");
    EXPECT_EQ(entry[5], "1000");
    EXPECT_EQ(Cp949ToUtf8(entry[6]), "출석 보너스");
    entry = SubFields(reply[4]);
    EXPECT_EQ(entry[3], "02");
    EXPECT_EQ(entry[4], "3");
    EXPECT_EQ(entry[5], "2");

    const auto acknowledge = [&](const std::string& id, std::int64_t sequence) {
        return Send(Enciphered("0504", "0000&" + id + "&" + std::to_string(sequence) + "&"));
    };
    EXPECT_EQ(acknowledge("P1", other), "9906&0");  // another player's reward
    EXPECT_EQ(acknowledge("P1", first), "0000&0");
    EXPECT_EQ(acknowledge("P1", first), "9906&0");
    EXPECT_EQ(SendFields("0501&0000&P1").size(), 4u);
    EXPECT_EQ(acknowledge("P1", second), "0000&0");
    EXPECT_EQ(Send("0501&0000&P1"), "9907&0");
    EXPECT_EQ(SendFields("0501&0000&P2").size(), 4u);
    EXPECT_EQ(Send(Enciphered("0504", "0000&P1&x&")), "9903&0");
}

TEST_P(CatalogueHandlerTest, AchievementsAreRecordedOnceInOrder) {
    ASSERT_EQ(Insert("P1"), "0000&0");
    EXPECT_EQ(Send("0401&0000&P1"), "0000&0&");
    EXPECT_EQ(Send("0404&0000&P1&first_game"), "0000&0");
    EXPECT_EQ(Send("0404&0000&P1&combo_10"), "0000&0");
    EXPECT_EQ(Send("0404&0000&P1&first_game"), "0000&0");
    EXPECT_EQ(Send("0401&0000&P1"), "0000&0&first_game^combo_10");
    EXPECT_EQ(Send("0404&0000&P1&a^b"), "9903&0");
    EXPECT_EQ(Send("0404&0000&P1&"), "9903&0");
    EXPECT_EQ(Send("0404&0000&ghost&x"), "9904&0");
}

struct BadCatalogue {
    const char* what;
    const char* path;  // a member to break
    const char* json;  // its replacement
};

TEST(CatalogueFileTest, BrokenCataloguesAreRefusedWithAReason) {
    std::string error;
    ASSERT_TRUE(LoadCatalogueFile(DefaultCataloguePath(), &error)) << error;
    const std::string good = [] {
        std::ifstream file(DefaultCataloguePath());
        return std::string(std::istreambuf_iterator<char>(file), {});
    }();
    base::JsonError jsonError;
    std::optional<JsonValue> root = base::readJson(good, &jsonError);
    ASSERT_TRUE(root) << jsonError.describe();

    // The first item, which several mutations break one member of.
    const auto firstItem = [](JsonValue& r) -> JsonValue& {
        return r.find("items")->mutableArray()[0];
    };
    struct Mutation {
        const char* what;
        std::function<void(JsonValue&)> apply;
    } mutations[] = {
        {"eight items", [](JsonValue& r) { r.find("items")->mutableArray().pop_back(); }},
        {"an ampersand in a name",
         [&](JsonValue& r) { firstItem(r).set("name_en", JsonValue("A&B")); }},
        {"a caret in a name", [&](JsonValue& r) { firstItem(r).set("name_en", JsonValue("A^B")); }},
        {"a character CP949 cannot hold",
         [&](JsonValue& r) { firstItem(r).set("name_ko", JsonValue("\xF0\x9F\x98\x80")); }},
        {"a negative price", [&](JsonValue& r) { firstItem(r).set("price", JsonValue(-1)); }},
        {"no levels", [](JsonValue& r) { r.find("levels")->mutableArray().clear(); }},
        {"six packs",
         [](JsonValue& r) {
             auto& packs = r.find("store_packs")->mutableArray();
             packs.push_back(packs.back());
         }},
        {"a three-digit item code",
         [&](JsonValue& r) { firstItem(r).set("code", JsonValue("001")); }},
        {"a notice reward type the client does not know",
         [](JsonValue& r) { r.find("notice")->set("reward_type", JsonValue("07")); }},
        // The client stocks item rewards at index item - 1.
        {"an item notice without an item",
         [](JsonValue& r) {
             r.find("notice")->set("reward_type", JsonValue("11"));
             r.find("notice")->set("item", JsonValue(0));
         }},
    };
    for (const Mutation& m : mutations) {
        JsonValue copy = *root;
        m.apply(copy);
        error.clear();
        EXPECT_FALSE(CatalogueFromJson(copy, &error)) << m.what;
        EXPECT_FALSE(error.empty()) << m.what;
    }
    EXPECT_TRUE(CatalogueFromJson(*root, &error)) << error;
}

}  // namespace
