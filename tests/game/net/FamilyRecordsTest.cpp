// The pieces every message family shares, without a network: splitting a reply into
// fields, reading short replies and short entries safely, the request-code table, the
// profile keys table and the entry parsers.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "net/AccountProcess.h"
#include "net/BasicInfo.h"
#include "net/CompensateProcess.h"
#include "net/ItemProcess.h"
#include "net/LevelProcess.h"
#include "net/PayItemProcess.h"
#include "net/RankingProcess.h"
#include "net/RequestCodes.h"

using namespace game;

namespace {

using Fields = std::vector<std::string>;

// A reply text and the fields it must split into; the name only labels a failure.
struct SplitCase {
    const char* name;
    const char* reply;
    Fields fields;
};

// A text with n separators gives n + 1 fields, so even the empty text gives one. Trimming works on
// each field after the split and takes spaces at the ends but not inside.
const SplitCase kSplitCases[] = {
    {"result code alone", "0000", {"0000"}},
    {"two separators give three fields", "0000&&", {"0000", "", ""}},
    {"spaces around fields are trimmed", " 0000 & x ", {"0000", "x"}},
    {"empty reply is one empty field", "", {""}},
    {"separator at the start", "&0000", {"", "0000"}},
    {"inner spaces stay", "0000&a b& c d ", {"0000", "a b", "c d"}},
    {"a field of spaces is empty", "0000&   &x", {"0000", "", "x"}},
    {"entries keep their sub-field separators",
     "0000&s&a^1^2& b ^ 3 ",
     {"0000", "s", "a^1^2", "b ^ 3"}},
};

TEST(FamilyReplySplit, SplitsAtEverySeparatorWithTrimming) {
    for (const SplitCase& c : kSplitCases) {
        CBasicInfo info;
        // The split itself succeeds for every text here, also for the empty one. Whether a reply
        // is long enough for its request is judged elsewhere, by the family's query.
        EXPECT_TRUE(info.DoParse(c.reply)) << c.name;
        EXPECT_EQ(info.GetFields(), c.fields) << c.name;
        EXPECT_EQ(info.GetFirstField(), c.fields.front()) << c.name;
        EXPECT_EQ(info.GetFieldCount(), c.fields.size()) << c.name;
    }
}

TEST(FamilyReplySplit, NullReplyReadsAsEmptyReply) {
    CBasicInfo info;
    // Leaves two fields behind first, so that a null reply that merely returned early would be
    // caught by the checks below.
    info.DoParse("0000&x");
    EXPECT_TRUE(info.DoParse(nullptr));
    EXPECT_EQ(info.GetFields(), Fields({""}));
    EXPECT_EQ(info.GetFirstField(), "");
}

TEST(FamilyReplySplit, ANewReplyReplacesTheFieldsOfTheLastOne) {
    CBasicInfo info;
    info.DoParse("0000&a&b&c&d");
    info.DoParse("9999&z");
    EXPECT_EQ(info.GetFields(), Fields({"9999", "z"}));
    // Index 2 held "b" in the first reply. It must read as empty now, not as a leftover of the
    // longer one.
    EXPECT_EQ(info.GetField(2), "");
}

TEST(FamilyReplySplit, FieldsBeyondTheReplyReadAsEmpty) {
    CBasicInfo info;
    info.DoParse("0000&s&p");
    EXPECT_EQ(info.GetField(2), "p");
    EXPECT_EQ(info.GetField(3), "");
    // 33 is the last reply field the profile key table names, so a short profile reply is read at
    // such indices in normal use.
    EXPECT_EQ(info.GetField(33), "");
    // The largest index there is. A bounds check written as index + 1 compared with the count
    // would wrap to 0 and let it through.
    EXPECT_EQ(info.GetField(static_cast<std::size_t>(-1)), "");
}

TEST(FamilyReplySplit, AFullSizeReplyKeepsEveryField) {
    // The transport hands over at most 8,191 bytes; all of them must survive the split.
    std::string reply = "0000&s";
    // Starts at 6 bytes and grows by 2, so it stops at 8,190 bytes, the largest even size that
    // fits.
    while (reply.size() + 2 <= 8191) {
        reply += "&x";
    }
    CBasicInfo info;
    info.DoParse(reply.c_str());
    // The two starting fields plus one for each "&x": 2 + (8190 - 6) / 2 = 4094.
    EXPECT_EQ(info.GetFieldCount(), 2 + (reply.size() - 6) / 2);
    EXPECT_EQ(info.GetFields().back(), "x");
}

TEST(FamilyReplySplit, ListEntriesSkipFieldsThatAreEmptyAfterTrimming) {
    CBasicInfo info;
    // Gives seven fields, with "a" at index 2 and "b" at index 5; those at 3, 4 and 6 are empty
    // after trimming.
    info.DoParse("0000&s&a&&  &b& ");
    // The argument is the index of the first field that may be an entry, so the result code and
    // second status stay out of the list.
    EXPECT_EQ(info.GetListEntries(2), Fields({"a", "b"}));
    EXPECT_EQ(info.GetListEntries(4), Fields({"b"}));
    // 7 is one past the last field. This is what a reply that ends before its list looks like, and
    // it gives an empty list, not an error.
    EXPECT_TRUE(info.GetListEntries(7).empty());
    EXPECT_TRUE(info.GetListEntries(100).empty());
}

TEST(FamilyReplySplit, EntriesSplitAtCaretsWithTrimmingAndShortEntriesReadAsEmpty) {
    // Unlike list entries, empty sub-fields are kept: a sub-field is known by its position, and
    // dropping the third one here would move "c" into its place.
    const Fields subFields = CBasicInfo::SplitEntry(" a ^b^ ^c ");
    EXPECT_EQ(subFields, Fields({"a", "b", "", "c"}));
    const Fields shortEntry = CBasicInfo::SplitEntry("only");
    // An entry without a caret is one sub-field, and reading past it gives an empty text. The
    // entry parsers can therefore ask for all their sub-fields without checking the count.
    EXPECT_EQ(CBasicInfo::GetSubField(shortEntry, 0), "only");
    EXPECT_EQ(CBasicInfo::GetSubField(shortEntry, 1), "");
    EXPECT_EQ(CBasicInfo::GetSubField(shortEntry, 6), "");
    EXPECT_EQ(CBasicInfo::GetSubField({}, 0), "");
}

// The protocol's request codes as the server expects them; written out here so that a
// changed row in the client's table is caught.
struct CodeCase {
    // One expected row of the request-code table, keyed by the enumerator through which the client
    // looks it up.
    Request request;
    const char* code;
    const char* family;
    const char* operation;
    RequestForm form;
};

// The form decides how the text travels: Plain goes out as it stands, Enciphered sends all that
// follows the code and its separator as cipher text. A new request needs a row here as well as in
// the client's table, or the row count check fails.
const CodeCase kCodeCases[] = {
    {Request::VersionCheck, "0001", "CVersionProcess", "GetVersionInfo", RequestForm::Plain},
    {Request::RankingAll, "0101", "CRankingProcess", "QueryAll", RequestForm::Plain},
    {Request::RankingMy, "0103", "CRankingProcess", "QueryMy", RequestForm::Plain},
    {Request::RankingLastAll, "0181", "CRankingProcess", "QueryLastAll", RequestForm::Plain},
    {Request::RankingLastMy, "0183", "CRankingProcess", "QueryLastMy", RequestForm::Plain},
    {Request::RankingUpdate, "0199", "CRankingProcess", "Update", RequestForm::Enciphered},
    {Request::AccountInsert, "0202", "CAccountProcess", "UserInsert", RequestForm::Enciphered},
    {Request::AccountChange, "0203", "CAccountProcess", "UserChange", RequestForm::Enciphered},
    {Request::AccountQuery, "0204", "CAccountProcess", "UserQuery", RequestForm::Plain},
    {Request::AccountTime, "0299", "CAccountProcess", "QueryTime", RequestForm::Plain},
    {Request::NoticeQuery, "0301", "CNotifyProcess", "Query", RequestForm::Plain},
    {Request::AchievementQuery, "0401", "CArchieveProcess", "Query", RequestForm::Plain},
    {Request::AchievementInsert, "0404", "CArchieveProcess", "Insert", RequestForm::Plain},
    {Request::RewardQuery, "0501", "CCompensateProcess", "Query", RequestForm::Plain},
    {Request::RewardAcknowledge, "0504", "CCompensateProcess", "Update", RequestForm::Enciphered},
    {Request::ItemCatalogueQuery, "0601", "CItemProcess", "Query", RequestForm::Plain},
    {Request::LevelTableQuery, "0701", "CLevelProcess", "Query", RequestForm::Plain},
    {Request::PayItemQuery, "0801", "CPayItemProcess", "Query", RequestForm::Plain},
};

TEST(FamilyRequestCodes, EveryRequestHasItsCodeFamilyAndForm) {
    std::size_t rowCount = 0;
    const RequestCodeRow* table = GetRequestCodeTable(&rowCount);
    ASSERT_NE(table, nullptr);
    // The loop below looks up only the requests listed here, so the count is what reveals an extra
    // row in the client's table.
    EXPECT_EQ(rowCount, std::size(kCodeCases));
    for (const CodeCase& c : kCodeCases) {
        const RequestCodeRow& row = GetRequestCodeRow(c.request);
        EXPECT_STREQ(row.code, c.code);
        EXPECT_STREQ(row.family, c.family) << c.code;
        EXPECT_STREQ(row.operation, c.operation) << c.code;
        EXPECT_EQ(row.form, c.form) << c.code;
        // Compares addresses: both lookups must lead to the same row object, not to two rows with
        // equal contents.
        EXPECT_EQ(FindRequestCode(c.code), &row) << c.code;
    }
}

TEST(FamilyRequestCodes, CodesAreUniqueFourDigitTextsAndUnknownCodesAreNotFound) {
    std::size_t rowCount = 0;
    const RequestCodeRow* table = GetRequestCodeTable(&rowCount);
    std::set<std::string> codes;
    for (std::size_t i = 0; i < rowCount; ++i) {
        const std::string code = table[i].code;
        EXPECT_EQ(code.size(), 4u);
        // Finds the first character that is not a digit; npos means there is none.
        EXPECT_EQ(code.find_first_not_of("0123456789"), std::string::npos) << code;
        // insert reports false in second when the code is already in the set, so a duplicate fails
        // on its second appearance.
        EXPECT_TRUE(codes.insert(code).second) << code;
    }
    EXPECT_EQ(FindRequestCode("8001"), nullptr);  // statistics travel over UDP, not here
    EXPECT_EQ(FindRequestCode(""), nullptr);
    // An unknown, an empty and a null code all give a null row, so a caller tests the pointer
    // before using the row.
    EXPECT_EQ(FindRequestCode(nullptr), nullptr);
}

TEST(FamilyProfileKeys, KeysInTheirFixedOrderWithTheirReplyFields) {
    struct KeyCase {
        const char* name;
        // Index of the reply field that holds the value. It is -1 for EVENT_COMPENSATE_ID, which
        // has no field in the profile reply and must not be used as an index.
        int replyField;
    };
    // The reply field is the row index plus 4 down to IL_IS_COMPENSATE (row 10, field 14). The row
    // without a field shifts the rest, so from GCM_ID (row 12, field 15) it is the row index plus
    // 3.
    const KeyCase expected[] = {
        {"PAID_MONEY=", 4},
        {"FREE_MONEY=", 5},
        {"", 6},
        {"USER_LEVEL=", 7},
        {"HIGH_SCORE=", 8},
        {"PLAY_COUNT=", 9},
        {"MAX_COMBO=", 10},
        {"ITEM_BUY_COUNT=", 11},
        {"CONTINUE_DAYS=", 12},
        {"SAVED_DAYS=", 13},
        {"IL_IS_COMPENSATE=", 14},
        {"EVENT_COMPENSATE_ID=", -1},
        {"GCM_ID=", 15},
        {"LAST_USE_DATE=", 16},
        {"NOW_EXP=", 17},
        {"WEEK_HIGH_JUMSU_DT=", 18},
        {"ITEM1=", 19},
        {"ITEM2=", 20},
        {"ITEM3=", 21},
        {"ITEM4=", 22},
        {"ITEM5=", 23},
        {"ITEM6=", 24},
        {"ITEM7=", 25},
        {"ITEM8=", 26},
        {"ITEM9=", 27},
        {"MAX_OBTAIN_MONEY=", 28},
        {"MAX_MAKE_BOMB=", 29},
        {"MISSION_INDEX=", 30},
        {"ADD_LV_1=", 31},
        {"ADD_LV_2=", 32},
        {"ADD_LV_3=", 33},
    };
    const auto& table = GetProfileKeyTable();
    ASSERT_EQ(table.size(), std::size(expected));
    for (std::size_t i = 0; i < table.size(); ++i) {
        // A row's position equals its key's enumerator value. Inserting a key in the middle
        // therefore has to change the enumeration and the table alike.
        EXPECT_EQ(table[i].key, static_cast<ProfileKey>(i));
        EXPECT_STREQ(table[i].name, expected[i].name) << i;
        EXPECT_EQ(table[i].replyField, expected[i].replyField) << expected[i].name;
    }
    // Item numbers start at 1, not 0; the two checks cover both ends of the range.
    EXPECT_EQ(ItemStockKey(1), ProfileKey::Item1);
    EXPECT_EQ(ItemStockKey(9), ProfileKey::Item9);
}

TEST(FamilyProfileKeys, ClearEmptiesEveryValueButNotTheAccountFields) {
    CAccountProcess account;
    // A reference into the account object, so the checks after Clear see what the account itself
    // holds and not a copy made before.
    CAccountInfo& info = account.GetAccountInfo();
    info.SetUserID("P");
    info.SetUserName("4B696D");
    info.SetLanguage("ko");
    for (const ProfileKeyRow& row : GetProfileKeyTable()) {
        // Goes through the table, so a key added later is filled and checked without a change
        // here, including the key that no reply field feeds.
        account.SetProfileValue(row.key, "7");
    }
    // Empties the profile values but leaves id, name and language, so an account object can be
    // cleared without being told again whose it is.
    account.Clear();
    for (const ProfileKeyRow& row : GetProfileKeyTable()) {
        EXPECT_EQ(account.GetProfileValue(row.key), "") << row.name;
    }
    EXPECT_EQ(info.GetUserID(), "P");
    EXPECT_EQ(info.GetUserName(), "4B696D");
    EXPECT_EQ(info.GetLanguage(), "ko");
}

// One sub-field of a family's record: its getter and its setter.
template <typename Record>
struct SubField {
    // Pointers to members, so one helper can fill and read records of unrelated classes that share
    // no base for it.
    const std::string& (Record::*get)() const;
    void (Record::*set)(const std::string&);
};

// The sub-fields a family's entry parser leaves in a record that held "stale" in every one of
// them, in the entry's order; an empty list when the parser refuses the entry.
template <typename Process, typename Record>
Fields ParsedSubFields(bool (Process::*parse)(Record&, const std::string&),
                       const std::vector<SubField<Record>>& subFields, const std::string& entry) {
    // A fresh process object and record for each call, so no entry can profit from what an earlier
    // one left behind.
    Process process;
    Record record;
    for (const SubField<Record>& field : subFields) {
        (record.*field.set)("stale");
    }
    // A refusal gives an empty list. It cannot be mistaken for a parsed entry, which gives one
    // value per sub-field even when all of them are empty.
    if (!(process.*parse)(record, entry)) {
        return {};
    }
    Fields values;
    for (const SubField<Record>& field : subFields) {
        // Copies the text, since the getter returns a reference into the local record, which is
        // gone when the function returns.
        values.push_back((record.*field.get)());
    }
    return values;
}

// The order of the pairs is the order of the sub-fields on the wire, and the price comes third.
// Process and Record are deduced from the parser alone, because a braced list takes no part in
// template deduction.
Fields ItemEntry(const std::string& entry) {
    return ParsedSubFields(&CItemProcess::ItemParse,
                           {{&CItem::GetItemCode, &CItem::SetItemCode},
                            {&CItem::GetReserved, &CItem::SetReserved},
                            {&CItem::GetPrice, &CItem::SetPrice},
                            {&CItem::GetNameKorean, &CItem::SetNameKorean},
                            {&CItem::GetNameEnglish, &CItem::SetNameEnglish},
                            {&CItem::GetExplanationKorean, &CItem::SetExplanationKorean},
                            {&CItem::GetExplanationEnglish, &CItem::SetExplanationEnglish}},
                           entry);
}

// Six sub-fields: level and experience, then a base and a rate for the score, and the same two for
// the money.
Fields LevelEntry(const std::string& entry) {
    return ParsedSubFields(&CLevelProcess::LevelParse,
                           {{&CLevel::GetLevel, &CLevel::SetLevel},
                            {&CLevel::GetExp, &CLevel::SetExp},
                            {&CLevel::GetScoreBase, &CLevel::SetScoreBase},
                            {&CLevel::GetScoreRate, &CLevel::SetScoreRate},
                            {&CLevel::GetMoneyBase, &CLevel::SetMoneyBase},
                            {&CLevel::GetMoneyRate, &CLevel::SetMoneyRate}},
                           entry);
}

// This ItemParse belongs to the reward family and fills a CCompensate; it shares just its name
// with the parser of the item family.
Fields RewardEntry(const std::string& entry) {
    return ParsedSubFields(&CCompensateProcess::ItemParse,
                           {{&CCompensate::GetSequence, &CCompensate::SetSequence},
                            {&CCompensate::GetKept1, &CCompensate::SetKept1},
                            {&CCompensate::GetKept2, &CCompensate::SetKept2},
                            {&CCompensate::GetType, &CCompensate::SetType},
                            {&CCompensate::GetItemNumber, &CCompensate::SetItemNumber},
                            {&CCompensate::GetAmount, &CCompensate::SetAmount},
                            {&CCompensate::GetMessage, &CCompensate::SetMessage}},
                           entry);
}

// Five sub-fields, the product id last, so a short entry loses the id first.
Fields PackEntry(const std::string& entry) {
    return ParsedSubFields(&CPayItemProcess::PayItemParse,
                           {{&CPayItem::GetPackNumber, &CPayItem::SetPackNumber},
                            {&CPayItem::GetPrice, &CPayItem::SetPrice},
                            {&CPayItem::GetMoney, &CPayItem::SetMoney},
                            {&CPayItem::GetReplaceSwitch, &CPayItem::SetReplaceSwitch},
                            {&CPayItem::GetProductID, &CPayItem::SetProductID}},
                           entry);
}

// The same three sub-fields serve the whole list and the neighbourhood, whose replies have the
// same entry form.
Fields RankingEntry(const std::string& entry) {
    return ParsedSubFields(&CRankingProcess::RankingParse,
                           {{&CRanking::GetUserName, &CRanking::SetUserName},
                            {&CRanking::GetRank, &CRanking::SetRank},
                            {&CRanking::GetScore, &CRanking::SetScore}},
                           entry);
}

// Holds a plain function pointer to one of the wrappers above, so families with different record
// types fit into one table.
struct EntryCase {
    const char* family;
    Fields (*parse)(const std::string& entry);
    const char* entry;
    Fields subFields;
};

TEST(FamilyEntryParsers, FullEntriesFillEverySubFieldInOrder) {
    // Every sub-field within a row has a different value where the order matters most, so swapped
    // setters show up. The item and ranking rows also carry spaces to check trimming: " 500 " must
    // be stored as "500".
    const EntryCase cases[] = {
        {"item",
         ItemEntry,
         " 0001 ^x^ 500 ^nameK^nameE^explK^explE ",
         {"0001", "x", "500", "nameK", "nameE", "explK", "explE"}},
        {"level", LevelEntry, "1^100^5^1^10^1", {"1", "100", "5", "1", "10", "1"}},
        {"reward",
         RewardEntry,
         "17^a^b^02^4^3^message",
         {"17", "a", "b", "02", "4", "3", "message"}},
        {"store pack",
         PackEntry,
         "2^3300^10000^1^money_10000",
         {"2", "3300", "10000", "1", "money_10000"}},
        {"ranking", RankingEntry, " 4B696D ^ 3 ^ 1234 ", {"4B696D", "3", "1234"}},
    };
    for (const EntryCase& c : cases) {
        EXPECT_EQ(c.parse(c.entry), c.subFields) << c.family;
    }
}

// Every sub-field the entry does not reach is emptied, also one that held a value before.
TEST(FamilyEntryParsers, ShortEntriesLeaveTheMissingSubFieldsEmpty) {
    // In "0003^^250" the second sub-field is empty but still holds its place, so 250 lands in the
    // price. The rest of each row must be empty and not "stale", which proves that the parser
    // writes all sub-fields and not just those it finds.
    const EntryCase cases[] = {
        {"item", ItemEntry, "0003^^250", {"0003", "", "250", "", "", "", ""}},
        {"level", LevelEntry, "1^100", {"1", "100", "", "", "", ""}},
        {"reward", RewardEntry, "9", {"9", "", "", "", "", "", ""}},
        {"store pack", PackEntry, "1^1100", {"1", "1100", "", "", ""}},
        {"ranking", RankingEntry, "4B696D", {"4B696D", "", ""}},
    };
    for (const EntryCase& c : cases) {
        EXPECT_EQ(c.parse(c.entry), c.subFields) << c.family;
    }
}

}  // namespace
