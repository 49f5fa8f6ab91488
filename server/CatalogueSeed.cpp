#include "server/CatalogueSeed.h"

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
    if (seeded) {
        return true;
    }
    bool ok =
        store.SetSetting("unlisted_versions",
                         catalogue.acceptUnlistedVersions ? "accept" : "refuse") == StoreStatus::Ok;
    for (const std::string& version : catalogue.acceptedVersions) {
        ok = ok && store.SetVersion(version, true) == StoreStatus::Ok;
    }
    for (const std::string& version : catalogue.refusedVersions) {
        ok = ok && store.SetVersion(version, false) == StoreStatus::Ok;
    }
    if (catalogue.notice) {
        ok = ok && store.SetNotice(NoticeFromSeed(*catalogue.notice)) == StoreStatus::Ok;
    }
    ok = ok && store.SetSetting(kSeededSetting, "1") == StoreStatus::Ok;
    if (!ok) {
        *error = "cannot seed the database from the catalogue";
    }
    return ok;
}
