#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/JsonReader.h"

namespace server {

using base::JsonValue;

// The game's server-side catalogue: the nine items, the level table, the store's game-money
// packs and the seeds of the notice and the version list. Loaded once from the UTF-8 data
// file (assets/catalogue.json); the texts are kept in UTF-8 and converted to CP949, the
// set the client reads, when the catalogue is loaded, so a text that CP949 cannot hold is a
// load error rather than a broken reply.
struct CatalogueItem {
    std::string code;  // four digits, "0001" for the first item
    int price = 0;     // game money
    std::string nameKo, nameEn, explanationKo, explanationEn;  // UTF-8
};

struct CatalogueLevel {
    int exp = 0;  // experience needed to complete the level
    // The client multiplies each pair: score bonus percent = a * b, money = a * b.
    int scoreBonusA = 0, scoreBonusB = 1;
    int moneyA = 0, moneyB = 1;
};

struct StorePack {
    int number = 0;
    int price = 0;  // real-money price, a whole number
    int money = 0;  // game money of the pack
    bool replacesPrevious = false;
    std::string productId;
};

struct NoticeSeed {
    std::string id;
    std::string rewardType;  // "01"/"02" money, "11"/"12" items, "99" none
    int amount = 0;
    int itemNumber = 0;          // 1-9 for item rewards, else 0
    std::string textKo, textEn;  // UTF-8
};

struct Catalogue {
    static constexpr int kItemCount = 9;
    static constexpr int kMaxPacks = 5;

    std::vector<CatalogueItem> items;    // in the player record's item order
    std::vector<CatalogueLevel> levels;  // from level 1
    std::vector<StorePack> packs;
    std::optional<NoticeSeed> notice;
    std::vector<std::string> acceptedVersions;
    std::vector<std::string> refusedVersions;
    bool acceptUnlistedVersions = true;

    // The reply entries, built once: "^"-separated sub-fields with CP949 texts.
    std::vector<std::string> itemEntries;
    std::vector<std::string> levelEntries;
    std::vector<std::string> packEntries;
};

// A text that can travel inside a reply entry: no "&" or "^" (the reply's separators), no
// control characters, at most maxBytes bytes, valid UTF-8 that CP949 can hold.
bool IsReplyText(const std::string& utf8, std::size_t maxBytes);
// The CP949 form of a UTF-8 text (empty for an empty text); nothing when it cannot be held.
std::optional<std::string> ToCp949(const std::string& utf8);

std::optional<Catalogue> CatalogueFromJson(const JsonValue& root, std::string* error);
std::optional<Catalogue> LoadCatalogueFile(const std::string& path, std::string* error);
// Where the shipped catalogue is looked for when no file is named: $QUORVANE_CATALOGUE, else
// assets/catalogue.json of the source tree this server was built from.
std::string DefaultCataloguePath();

}  // namespace server
