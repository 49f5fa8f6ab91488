/*
 * Reads the JSON catalogue and produces both typed values and ready-made reply entries, whose
 * sub-fields are joined by '^'. LoadCatalogueFile parses the file and hands the root to
 * CatalogueFromJson, which runs one reader per section, stops at the first failure and then checks
 * the length of the finished lists. The readers append to a shared Catalogue as they go, so after
 * a failure it is half filled and is thrown away. IsReplyText keeps the separators out of the
 * texts, and ToCp949 does the conversion for both checking and building.
 */
#include "server/Catalogue.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <iconv.h>

namespace server {

#ifndef QUORVANE_SOURCE_DIR
// A build that does not define the directory looks for the default catalogue relative to the
// working directory.
#define QUORVANE_SOURCE_DIR "."
#endif

namespace {

// The text limits count UTF-8 bytes as written in the file, not CP949 bytes: 60 bytes hold 20
// Hangul syllables of three bytes, which take 40 once converted.
constexpr std::size_t kMaxNameBytes = 60;
constexpr std::size_t kMaxExplanationBytes = 300;
// The client reads at most 8,191 bytes of a reply.
constexpr std::size_t kMaxReplyBytes = 8191;
// The same limit that notice set applies to --ko and --en; keep the two equal, or a notice
// accepted in one place is refused in the other.
constexpr std::size_t kMaxNoticeBytes = 1500;

// Returns false so that a reader can report and leave in one statement. The error pointer is
// written without a test, so it must not be null.
bool Fail(std::string* error, const std::string& what) {
    *error = what;
    return false;
}

// Checks the number's text rather than a converted double, so "1.5" and "1e3" are refused: parsing
// stops at the '.' or the 'e' and not at the end. The output is written on success alone.
bool ReadInt(const JsonValue& object, const char* name, int minimum, int maximum, int* out,
             std::string* error, const std::string& where) {
    const JsonValue* value = object.find(name);
    if (value == nullptr || !value->isNumber()) {
        return Fail(error, where + ": \"" + name + "\" must be a number");
    }
    // strtoll sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would make a good number look out of range.
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(value->numberText().c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || n < minimum || n > maximum) {
        return Fail(error, where + ": \"" + name + "\" must be a whole number from " +
                               std::to_string(minimum) + " to " + std::to_string(maximum));
    }
    *out = static_cast<int>(n);
    return true;
}

// Stores the text in UTF-8, as it was read; conversion to CP949 happens when a reply entry is
// built.
bool ReadText(const JsonValue& object, const char* name, std::size_t maxBytes, std::string* out,
              std::string* error, const std::string& where) {
    const JsonValue* value = object.find(name);
    if (value == nullptr || !value->isString()) {
        return Fail(error, where + ": \"" + name + "\" must be a string");
    }
    if (!IsReplyText(value->asString(), maxBytes)) {
        return Fail(error, where + ": \"" + name +
                               "\" must be CP949-representable text without '&', '^' or "
                               "control characters, at most " +
                               std::to_string(maxBytes) + " bytes");
    }
    *out = value->asString();
    return true;
}

// The names and explanations passed here have been through ReadText, which already converted them
// once as a check. The empty fallback therefore applies only if a conversion that worked then
// fails now.
std::string Cp949(const std::string& utf8) {
    return ToCp949(utf8).value_or("");
}

// Fills two parallel lists, the typed items and their reply entries, in file order. The first item
// with code "0101" and price 500 gives an entry that starts "0101^1^500^", followed by the four
// converted texts.
bool ReadItems(const JsonValue& root, Catalogue& catalogue, std::string* error) {
    const JsonValue* items = root.find("items");
    if (items == nullptr || !items->isArray() ||
        items->asArray().size() != static_cast<std::size_t>(Catalogue::kItemCount)) {
        return Fail(error, "\"items\" must be an array of exactly 9 items");
    }
    for (std::size_t i = 0; i < items->asArray().size(); ++i) {
        const JsonValue& entry = items->asArray()[i];
        const std::string where = "item " + std::to_string(i + 1);
        CatalogueItem item;
        if (!ReadText(entry, "code", 4, &item.code, error, where) ||
            !ReadInt(entry, "price", 0, INT_MAX, &item.price, error, where) ||
            !ReadText(entry, "name_ko", kMaxNameBytes, &item.nameKo, error, where) ||
            !ReadText(entry, "name_en", kMaxNameBytes, &item.nameEn, error, where) ||
            !ReadText(entry, "explanation_ko", kMaxExplanationBytes, &item.explanationKo, error,
                      where) ||
            !ReadText(entry, "explanation_en", kMaxExplanationBytes, &item.explanationEn, error,
                      where)) {
            return false;
        }
        // ReadText has limited the code to four bytes at most; this refuses shorter codes and
        // anything but digits.
        if (item.code.size() != 4 ||
            item.code.find_first_not_of("0123456789") != std::string::npos) {
            return Fail(error, where + ": \"code\" must be four digits");
        }
        // Sub-field 1 is not read by the client; it carries the item's number.
        catalogue.itemEntries.push_back(item.code + "^" + std::to_string(i + 1) + "^" +
                                        std::to_string(item.price) + "^" + Cp949(item.nameKo) +
                                        "^" + Cp949(item.nameEn) + "^" + Cp949(item.explanationKo) +
                                        "^" + Cp949(item.explanationEn));
        // The move has to follow the building of the entry, which still reads the item's fields.
        catalogue.items.push_back(std::move(item));
    }
    return true;
}

// The caps on the factors leave room for the client's arithmetic: the largest money product is
// 1,000,000 times 100, and ten times that is 1,000,000,000, below the int limit of 2,147,483,647.
// The level number is the position in the array plus one, so reordering the file renumbers the
// levels.
bool ReadLevels(const JsonValue& root, Catalogue& catalogue, std::string* error) {
    const JsonValue* levels = root.find("levels");
    if (levels == nullptr || !levels->isArray() || levels->asArray().empty() ||
        levels->asArray().size() > 200) {
        return Fail(error, "\"levels\" must be an array of 1 to 200 levels");
    }
    for (std::size_t i = 0; i < levels->asArray().size(); ++i) {
        const JsonValue& entry = levels->asArray()[i];
        const std::string where = "level " + std::to_string(i + 1);
        CatalogueLevel level;
        // The client multiplies the pairs and scales money by ten: keep each factor small
        // enough that its products stay inside a 32-bit int.
        if (!ReadInt(entry, "exp", 1, 100000000, &level.exp, error, where) ||
            !ReadInt(entry, "score_bonus_a", 0, 10000, &level.scoreBonusA, error, where) ||
            !ReadInt(entry, "score_bonus_b", 0, 100, &level.scoreBonusB, error, where) ||
            !ReadInt(entry, "money_a", 0, 1000000, &level.moneyA, error, where) ||
            !ReadInt(entry, "money_b", 0, 100, &level.moneyB, error, where)) {
            return false;
        }
        // Sub-field 0 is not read by the client; it carries the level number.
        catalogue.levelEntries.push_back(
            std::to_string(i + 1) + "^" + std::to_string(level.exp) + "^" +
            std::to_string(level.scoreBonusA) + "^" + std::to_string(level.scoreBonusB) + "^" +
            std::to_string(level.moneyA) + "^" + std::to_string(level.moneyB));
        catalogue.levels.push_back(level);
    }
    return true;
}

// Because of the header row, packEntries is one longer than packs: pack number 1 is packEntries[1]
// but packs[0]. A first pack with price 1000, money 5000, no replacement and product "p1" becomes
// "1^1000^5000^0^p1".
bool ReadPacks(const JsonValue& root, Catalogue& catalogue, std::string* error) {
    const JsonValue* packs = root.find("store_packs");
    if (packs == nullptr || !packs->isArray() || packs->asArray().empty() ||
        packs->asArray().size() > static_cast<std::size_t>(Catalogue::kMaxPacks)) {
        return Fail(error, "\"store_packs\" must be an array of 1 to 5 packs");
    }
    // The store reads its packs from the list's second entry on (entries 1 to 5): the first
    // entry of the reply is a header row that no slot shows.
    catalogue.packEntries.push_back("0^0^0^0^");
    for (std::size_t i = 0; i < packs->asArray().size(); ++i) {
        const JsonValue& entry = packs->asArray()[i];
        const std::string where = "store pack " + std::to_string(i + 1);
        StorePack pack;
        pack.number = static_cast<int>(i + 1);
        if (!ReadInt(entry, "price", 0, INT_MAX, &pack.price, error, where) ||
            !ReadInt(entry, "money", 0, 100000000, &pack.money, error, where) ||
            !ReadText(entry, "product_id", 64, &pack.productId, error, where)) {
            return false;
        }
        // The field may be left out, and the pack then keeps the value StorePack starts with. An
        // explicit null is not the same as leaving it out: it is not a bool, so it is refused.
        const JsonValue* replaces = entry.find("replaces_previous");
        if (replaces != nullptr) {
            if (!replaces->isBool()) {
                return Fail(error, where + ": \"replaces_previous\" must be true or false");
            }
            pack.replacesPrevious = replaces->asBool();
        }
        catalogue.packEntries.push_back(std::to_string(pack.number) + "^" +
                                        std::to_string(pack.price) + "^" +
                                        std::to_string(pack.money) + "^" +
                                        (pack.replacesPrevious ? "1" : "0") + "^" + pack.productId);
        catalogue.packs.push_back(std::move(pack));
    }
    return true;
}

// A missing notice and a null one are both valid and leave catalogue.notice untouched. Once the
// object is present its six fields are all required, so a notice without an item still has to say
// "item": 0.
bool ReadNotice(const JsonValue& root, Catalogue& catalogue, std::string* error) {
    const JsonValue* notice = root.find("notice");
    if (notice == nullptr || notice->isNull()) {
        return true;
    }
    if (!notice->isObject()) {
        return Fail(error, "\"notice\" must be an object or null");
    }
    NoticeSeed seed;
    const std::string where = "notice";
    if (!ReadText(*notice, "id", 32, &seed.id, error, where) ||
        !ReadText(*notice, "reward_type", 2, &seed.rewardType, error, where) ||
        !ReadInt(*notice, "amount", 0, 100000000, &seed.amount, error, where) ||
        !ReadInt(*notice, "item", 0, Catalogue::kItemCount, &seed.itemNumber, error, where) ||
        !ReadText(*notice, "text_ko", kMaxNoticeBytes, &seed.textKo, error, where) ||
        !ReadText(*notice, "text_en", kMaxNoticeBytes, &seed.textEn, error, where)) {
        return false;
    }
    // The rules of "admin notice set": the client knows only these types, and it stocks an
    // item reward at index item - 1, so an item notice must name one of the nine items.
    const bool items = seed.rewardType == "11" || seed.rewardType == "12";
    if (!items && seed.rewardType != "01" && seed.rewardType != "02" && seed.rewardType != "99") {
        return Fail(error, "notice: \"reward_type\" must be 01, 02, 11, 12 or 99");
    }
    if (items && seed.itemNumber < 1) {
        return Fail(error,
                    "notice: an item reward (\"reward_type\" 11 or 12) needs \"item\" 1 to 9");
    }
    // The seed is handed over after the last check, so the catalogue does not receive a notice
    // that broke a rule.
    catalogue.notice = std::move(seed);
    return true;
}

// A missing list adds nothing and is no error. The isString test comes first, so asString is
// called on strings alone, and emptiness is tested separately because IsReplyText accepts empty
// text.
bool ReadVersionList(const JsonValue& versions, const char* name, std::vector<std::string>* out,
                     std::string* error) {
    const JsonValue* list = versions.find(name);
    if (list == nullptr) {
        return true;
    }
    if (!list->isArray()) {
        return Fail(error, std::string("\"versions\".\"") + name + "\" must be an array");
    }
    for (const JsonValue& version : list->asArray()) {
        if (!version.isString() || !IsReplyText(version.asString(), 64) ||
            version.asString().empty()) {
            return Fail(error, std::string("\"versions\".\"") + name +
                                   "\" must hold non-empty version texts");
        }
        out->push_back(version.asString());
    }
    return true;
}

bool ReadVersions(const JsonValue& root, Catalogue& catalogue, std::string* error) {
    const JsonValue* versions = root.find("versions");
    if (versions == nullptr) {
        return true;
    }
    if (!versions->isObject()) {
        return Fail(error, "\"versions\" must be an object");
    }
    const JsonValue* unlisted = versions->find("accept_unlisted");
    if (unlisted != nullptr) {
        if (!unlisted->isBool()) {
            return Fail(error, "\"versions\".\"accept_unlisted\" must be true or false");
        }
        catalogue.acceptUnlistedVersions = unlisted->asBool();
    }
    // The && stops at the first bad list, so the error it reported is not overwritten by the
    // second.
    return ReadVersionList(*versions, "accepted", &catalogue.acceptedVersions, error) &&
           ReadVersionList(*versions, "refused", &catalogue.refusedVersions, error);
}

}  // namespace

// Gives no value when the text is not valid UTF-8 or holds a character that CP949 lacks, and an
// empty string for empty input.
std::optional<std::string> ToCp949(const std::string& utf8) {
    if (utf8.empty()) {
        return std::string();
    }
    // iconv directly rather than the client's converter, which logs every conversion: the
    // server converts on every notice and reward reply and logs one line per request.
    iconv_t converter = iconv_open("CP949", "UTF-8");
    // iconv_open reports failure with this value when the platform has no such conversion.
    // IsReplyText then refuses any text that is not empty.
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    // Each UTF-8 character becomes at most two CP949 bytes, never more than it had.
    std::string out(utf8.size(), '\0');
    // iconv takes a non-const input pointer but does not write through it. It advances both
    // pointers and lowers both counts as it works.
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    const std::size_t converted = iconv(converter, &in, &inLeft, &to, &outLeft);
    // Closed before the result is examined, so the converter is released on the failing path too.
    iconv_close(converter);
    if (converted == static_cast<std::size_t>(-1) || inLeft != 0) {
        return std::nullopt;
    }
    // Cuts off the unused tail. A Hangul syllable takes three bytes in UTF-8 and two in CP949, so
    // the buffer starts at 3, outLeft ends at 1 and the result is 2 bytes long.
    out.resize(out.size() - outLeft);
    return out;
}

bool IsReplyText(const std::string& utf8, std::size_t maxBytes) {
    if (utf8.size() > maxBytes) {
        return false;
    }
    // The unsigned type matters: where char is signed, the bytes of a Hangul syllable would be
    // negative and count as control characters. Bytes of multi-byte UTF-8 characters are 0x80 or
    // above, so none is mistaken for a separator.
    for (unsigned char c : utf8) {
        if (c < 0x20 || c == 0x7F || c == '&' || c == '^') {
            return false;
        }
    }
    return ToCp949(utf8).has_value();
}

std::optional<Catalogue> CatalogueFromJson(const JsonValue& root, std::string* error) {
    if (!root.isObject()) {
        *error = "the catalogue must be a JSON object";
        return std::nullopt;
    }
    Catalogue catalogue;
    if (!ReadItems(root, catalogue, error) || !ReadLevels(root, catalogue, error) ||
        !ReadPacks(root, catalogue, error) || !ReadNotice(root, catalogue, error) ||
        !ReadVersions(root, catalogue, error)) {
        return std::nullopt;
    }
    const std::pair<const char*, const std::vector<std::string>*> lists[] = {
        {"items", &catalogue.itemEntries},
        {"levels", &catalogue.levelEntries},
        {"store_packs", &catalogue.packEntries}};
    for (const auto& [name, entries] : lists) {
        // Counts the reply as it is sent, with the entries already in CP949: 6 bytes for the
        // opening, then a separator and the text of each entry. Nine entries of 100 bytes make 6 +
        // 9 * 101 = 915. A total of exactly 8,191 still passes.
        std::size_t bytes = std::string("0000&0").size();
        for (const std::string& entry : *entries) {
            bytes += 1 + entry.size();
        }
        if (bytes > kMaxReplyBytes) {
            *error = std::string("\"") + name + "\" make a reply longer than 8,191 bytes";
            return std::nullopt;
        }
    }
    return catalogue;
}

// Puts the path in front of parse and content errors, so the message tells which file is meant.
// The error is left alone on success.
std::optional<Catalogue> LoadCatalogueFile(const std::string& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "cannot read the catalogue file " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    base::JsonError jsonError;
    // A key that appears twice in an object is not an error; its last value counts.
    const std::optional<JsonValue> root =
        base::readJson(text.str(), &jsonError, {.duplicateKeys = base::DuplicateKeys::LastWins});
    if (!root) {
        *error = path + ": " + jsonError.describe();
        return std::nullopt;
    }
    std::string parseError;
    std::optional<Catalogue> catalogue = CatalogueFromJson(*root, &parseError);
    if (!catalogue) {
        *error = path + ": " + parseError;
    }
    return catalogue;
}

// An environment variable that is set but empty counts as unset, so the default path is used
// instead of an empty one.
std::string DefaultCataloguePath() {
    const char* fromEnvironment = std::getenv("QUORVANE_CATALOGUE");
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') {
        return fromEnvironment;
    }
    return std::string(QUORVANE_SOURCE_DIR) + "/assets/catalogue.json";
}

}  // namespace server
