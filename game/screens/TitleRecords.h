#pragma once

#include <string>

#include "state/CatalogueRecords.h"

namespace game {

class CAccountProcess;
class CCompensate;
class CItemProcess;
class CLevelProcess;
class CNotifyInfo;
class UserData;

// What the title screen copies out of the server's replies into the player record and the
// catalogue lists. Plain functions of their arguments, so each copy rule is tested alone.

// A decimal text read as its leading digits (an optional "-" first): "" and "x" read as 0,
// "12ab" as 12; a number beyond the int range is clamped to it.
int ReadDecimal(const std::string& text);

// The profile reply of `account` into `record`, every count and money value tenfold, the
// nine item stocks appended in item order, the weekly best as its text; the push id from the
// profile when push messages are on (`pushOn`), else empty.
void ReadProfileIntoRecord(const CAccountProcess& account, bool pushOn, UserData& record);

// A new player: level 1, no money, no records and nine empty item stocks. The weekly best
// stays as it is.
void GiveNewPlayerValues(UserData& record);

// Appends one ITEMINFO per catalogue item (price tenfold, texts converted to UTF-8).
void AppendItemCatalogue(const CItemProcess& items);

// Appends each level to the record's three level tables and sets its max level (the number
// of levels, tenfold).
void AppendLevelTable(const CLevelProcess& levels, UserData& record);

// The notice record of a notice reply (texts converted to UTF-8).
NOTIFYINFO CopyNotice(const CNotifyInfo& notice);

// The reward record of one pending reward (the message converted to UTF-8).
COMPENSATEINFO CopyReward(const CCompensate& reward);

// The item index (0 based) of a reward's item number when it names an item of the loaded
// catalogue (1 to its size, and a stock the record keeps); -1 otherwise, and nothing may be
// granted for it.
int ItemIndexOfRewardNumber(const std::string& itemNumber);

}  // namespace game
