/*
 * Copies the catalogue's version rules and notice into a store that does not yet carry the seeding
 * mark. What the store already holds is read first, then the gaps are filled, and the mark goes in
 * last. One flag carries success through the steps, so the first failed store call stops the later
 * writes.
 */
#include "server/CatalogueSeed.h"

#include <algorithm>

namespace server {

namespace {
constexpr const char* kSeededSetting = "catalogue_seeded";
}  // namespace

Notice NoticeFromSeed(const NoticeSeed& seed) {
    Notice notice;
    notice.id = seed.id;
    notice.rewardType = seed.rewardType;
    notice.amount = seed.amount;
    notice.itemNumber = seed.itemNumber;
    notice.textKo = seed.textKo;
    notice.textEn = seed.textEn;
    return notice;
}

bool SeedStoreFromCatalogue(Store& store, const Catalogue& catalogue, std::string* error) {
    std::optional<std::string> seeded;
    if (store.GetSetting(kSeededSetting, &seeded) != StoreStatus::Ok) {
        *error = "cannot read the database settings";
        return false;
    }
    // Only the setting's presence counts; its value is not looked at.
    if (seeded) {
        return true;
    }
    // What an operator already set (admin commands on a database no server has opened yet)
    // stays as it is.
    std::optional<std::string> unlisted;
    std::vector<std::pair<std::string, bool>> versions;
    std::vector<Notice> notices;
    bool ok = store.GetSetting("unlisted_versions", &unlisted) == StoreStatus::Ok &&
              store.ListVersions(&versions) == StoreStatus::Ok &&
              store.ListNotices(&notices) == StoreStatus::Ok;
    if (ok && !unlisted) {
        ok = store.SetSetting("unlisted_versions",
                              catalogue.acceptUnlistedVersions ? "accept" : "refuse") ==
             StoreStatus::Ok;
    }
    const auto listed = [&](const std::string& version) {
        return std::any_of(versions.begin(), versions.end(),
                           [&](const auto& entry) { return entry.first == version; });
    };
    // A version already in the store keeps its verdict there, even where the catalogue's differs.
    for (const std::string& version : catalogue.acceptedVersions) {
        ok = ok && (listed(version) || store.SetVersion(version, true) == StoreStatus::Ok);
    }
    for (const std::string& version : catalogue.refusedVersions) {
        ok = ok && (listed(version) || store.SetVersion(version, false) == StoreStatus::Ok);
    }
    // A notice limited to one language does not hold back the catalogue's, which is for every
    // language.
    const bool everyLanguageNoticeSet = std::any_of(
        notices.begin(), notices.end(), [](const Notice& n) { return n.language.empty(); });
    if (catalogue.notice && !everyLanguageNoticeSet) {
        ok = ok && store.SetNotice(NoticeFromSeed(*catalogue.notice)) == StoreStatus::Ok;
    }
    // Must stay the last write: after a failure the mark is absent, so the next call runs the
    // steps again and fills what is still missing.
    ok = ok && store.SetSetting(kSeededSetting, "1") == StoreStatus::Ok;
    if (!ok) {
        *error = "cannot seed the database from the catalogue";
    }
    return ok;
}

}  // namespace server
