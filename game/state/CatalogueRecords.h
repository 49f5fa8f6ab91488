#pragma once

#include <string>

namespace game {

// The screens' copies of the server's catalogue and ranking entries. The message families
// keep their own entry classes (CItem, CCompensate, CPayItem, CRanking); the screens copy
// what they show into these records, which outlive the family objects.
//
// Texts are byte strings. Where a comment says UTF-8 the text has already been converted
// from the server's CP949; every other text is exactly as the server sent it.

// One entry of the item catalogue (g_Iteminfo), in catalogue order: the entry's position
// is the item index 0 to 8 used by the stock, the item-use flags and the slots.
struct ITEMINFO {
    std::string itemCode;
    int priceTenfold = 0;            // price in game money times ten; 0 means free
    std::string nameKorean;          // UTF-8
    std::string nameEnglish;         // UTF-8
    std::string explanationKorean;   // UTF-8
    std::string explanationEnglish;  // UTF-8
};

// One pending reward (g_compensateInfo), the seven reward sub-fields in their order.
struct COMPENSATEINFO {
    std::string sequence;  // the reward's key, sent back when it is acknowledged
    std::string kept1;
    std::string kept2;
    std::string type;        // "01" game money, "02" items
    std::string itemNumber;  // 1 to 9 for type "02"
    std::string amount;      // game money (type "01") or item count (type "02"), shown units
    std::string message;     // UTF-8
};

// The current notice (g_notifiInfo): twelve texts. The comments give the reply field each
// one is copied from; the order of the record is not the reply's (record 5 comes from
// reply field 8 and record 6 from reply field 7).
struct NOTIFYINFO {
    std::string kept0;        // reply field 2
    std::string noticeId;     // reply field 3: sent back as "EVENT_COMPENSATE_ID="
    std::string rewardType;   // reply field 4: "01"/"02" money, "11"/"12" items, "99" none
    std::string kept3;        // reply field 5
    std::string kept4;        // reply field 6
    std::string kept5;        // reply field 8
    std::string kept6;        // reply field 7
    std::string kept7;        // reply field 9
    std::string amount;       // reply field 10: game money or item count, shown units
    std::string itemNumber;   // reply field 11: 1 to 9
    std::string textKorean;   // reply field 12, UTF-8
    std::string textEnglish;  // reply field 13, UTF-8
};

// One game-money pack of the store, the five pack sub-fields in their order.
struct PAYITEM {
    std::string packNumber;
    std::string price;             // a whole number as text, real-money price
    std::string money;             // game money of the pack, shown units
    std::string replacesPrevious;  // "1": this pack takes the place of the one before it
    std::string productId;         // the billing product id, for example "money_10000"
};

// One ranking entry as the screens keep it; any text may be empty. A copy of a reply entry
// holds the name as the server sends it (upper-case hexadecimal of the UTF-8 name); the
// ranking screen's g_MyBeforeRank holds the decoded name and comma-grouped numbers.
struct RANKINFO {
    std::string name;
    std::string rank;
    std::string score;
};

}  // namespace game
