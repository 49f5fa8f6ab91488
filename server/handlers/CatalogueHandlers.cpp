/*
 * Answers requests for the version check, the catalogue lists, notices, rewards and achievements.
 * The three list handlers only read entries prepared in the catalogue, while the others validate
 * their fields and then ask the store. A Failed status is thrown as StorageFailure, whereas an
 * empty result is a normal answer with its own code or an empty field. Replies are built from
 * "&"-separated fields, and compound entries use "^" inside a field. Lists that may outgrow the
 * client's buffer are cut at a whole entry.
 */
#include <algorithm>

#include "server/Catalogue.h"
#include "server/Clock.h"
#include "server/ProfileKeys.h"
#include "server/ResultCodes.h"
#include "server/handlers/Fields.h"
#include "server/handlers/Handlers.h"
#include "server/handlers/StorageFailure.h"
#include "server/store/Store.h"

namespace server {

namespace {

// A player may keep this many achievements, each at most kMaxAchievementBytes, so that the
// achievement reply stays inside the client's reply buffer.
constexpr std::size_t kMaxAchievements = 100;
// At both limits the joined list takes 100 x 64 bytes plus 99 separators, 6,499 bytes, which
// leaves room for the status fields within the 8,191-byte limit.
constexpr std::size_t kMaxAchievementBytes = 64;

// The status fields go in first because AppendEntriesWithinLimit counts what the reply already
// holds.
std::string ListReply(const std::vector<std::string>& entries) {
    std::string reply = StatusReply(kResultOk);
    AppendEntriesWithinLimit(reply, entries);
    return reply;
}

// Text that cannot be converted becomes an empty field rather than an error, so the fields or
// parts after it keep their positions.
std::string Cp949OrEmpty(const std::string& utf8) {
    return ToCp949(utf8).value_or("");
}

// A "^" is refused because HandleAchievementQuery joins the stored achievements with it, and one
// containing it would read as two.
bool IsAchievement(const std::string& text) {
    return !text.empty() && IsPrintableText(text, kMaxAchievementBytes) &&
           text.find('^') == std::string::npos;
}

}  // namespace

std::string HandleVersionCheck(const ServerRequest& request, HandlerContext& context) {
    const std::string& version = request.fields[0];
    if (version.empty() || !IsPrintableText(version, 64)) {
        // The refusal has three fields, like the normal answer, with the accepted flag second;
        // StatusReply would leave that flag out.
        return JoinReply({kResultBadValue, "0", kSecondStatus});
    }
    std::optional<bool> listed;
    std::optional<std::string> unlisted;
    if (context.store.VersionAccepted(version, &listed) != StoreStatus::Ok ||
        context.store.GetSetting("unlisted_versions", &unlisted) != StoreStatus::Ok) {
        throw StorageFailure();
    }
    // An entry for this very version wins. Without one the setting decides, and only the exact
    // value "refuse" turns the client away: a missing setting or any other text accepts it.
    const bool accepted = listed ? *listed : unlisted.value_or("accept") != "refuse";
    return JoinReply({kResultOk, accepted ? "1" : "0", kSecondStatus});
}

std::string HandleItemCatalogue(const ServerRequest&, HandlerContext& context) {
    return ListReply(context.catalogue.itemEntries);
}

std::string HandleLevelTable(const ServerRequest&, HandlerContext& context) {
    return ListReply(context.catalogue.levelEntries);
}

std::string HandlePayItems(const ServerRequest&, HandlerContext& context) {
    return ListReply(context.catalogue.packEntries);
}

std::string HandleNoticeQuery(const ServerRequest& request, HandlerContext& context) {
    const std::string& id = request.fields[0];
    const std::string& language = request.fields[1];
    // An empty language is allowed here and passed on to the store, unlike in account creation,
    // where IsLanguage refuses it.
    if (!IsPlayerId(id) || (!language.empty() && !IsLanguage(language))) {
        return StatusReply(kResultBadValue);
    }
    std::optional<Notice> notice;
    if (context.store.CurrentNotice(language, DateKey(context.clock.Now()), &notice) !=
        StoreStatus::Ok) {
        throw StorageFailure();
    }
    if (!notice) {
        return StatusReply(kResultNothing);
    }
    // The client grants a notice's reward at every start while the notice stands; a player
    // who was already given this notice's reward sees it as a notice without one.
    std::string rewardType = notice->rewardType;
    Profile profile;
    const StoreStatus loaded = context.store.LoadPlayer(id, &profile);
    if (loaded == StoreStatus::Failed) {
        throw StorageFailure();
    }
    // An id without an account still gets the notice, with its reward type unchanged; only a
    // failed load stops the reply.
    if (loaded == StoreStatus::Ok) {
        const int eventColumn = FindProfileKey("EVENT_COMPENSATE_ID=");
        // The player's EVENT_COMPENSATE_ID value holds the id of a notice already rewarded, so the
        // comparison concerns this notice alone and a notice with another id shows its reward
        // again.
        if (profile.values[static_cast<std::size_t>(eventColumn)] == notice->id) {
            rewardType = "99";
        }
    }
    return JoinReply({kResultOk, kSecondStatus, "1", notice->id, rewardType,
                      std::to_string(notice->fromDate), std::to_string(notice->untilDate),
                      notice->language, "", "", std::to_string(notice->amount),
                      std::to_string(notice->itemNumber), Cp949OrEmpty(notice->textKo),
                      Cp949OrEmpty(notice->textEn)});
}

std::string HandleRewardQuery(const ServerRequest& request, HandlerContext& context) {
    const std::string& id = request.fields[0];
    if (!IsPlayerId(id)) {
        return StatusReply(kResultBadValue);
    }
    std::vector<Reward> rewards;
    if (context.store.PendingRewards(id, &rewards) != StoreStatus::Ok) {
        throw StorageFailure();
    }
    // No pending reward is answered with its own code, not with a list whose count is 0.
    if (rewards.empty()) {
        return StatusReply(kResultNothing);
    }
    std::vector<std::string> entries;
    for (const Reward& reward : rewards) {
        // The seven parts are separated by "^" and keep fixed positions. The message comes last,
        // and is empty when it has no CP949 form.
        entries.push_back(std::to_string(reward.sequence) + "^" +
                          std::to_string(reward.grantedDate) + "^0^" + reward.type + "^" +
                          std::to_string(reward.itemNumber) + "^" + std::to_string(reward.amount) +
                          "^" + Cp949OrEmpty(reward.message));
    }
    // Rewards that do not fit this reply stay pending and come with a later one.
    std::string reply = JoinReply({kResultOk, kSecondStatus, std::to_string(rewards.size())});
    AppendEntriesWithinLimit(reply, entries);
    return reply;
}

std::string HandleRewardAcknowledge(const ServerRequest& request, HandlerContext& context) {
    // The sequence is the number sent first in each entry of HandleRewardQuery. ParseCount limits
    // it to 0 .. 2,147,483,647, and anything else is refused before the store is asked.
    const std::optional<std::int64_t> sequence = ParseCount(request.fields[1]);
    if (!IsPlayerId(request.fields[0]) || !sequence) {
        return StatusReply(kResultBadValue);
    }
    const StoreStatus status = context.store.AcknowledgeReward(request.fields[0], *sequence);
    if (status == StoreStatus::NotFound) {
        // The missing thing here is reported as not found rather than as a missing account, unlike
        // in HandleAchievementInsert.
        return StatusReply(kResultNotFound);
    }
    if (status != StoreStatus::Ok) {
        throw StorageFailure();
    }
    return StatusReply(kResultOk);
}

std::string HandleAchievementQuery(const ServerRequest& request, HandlerContext& context) {
    if (!IsPlayerId(request.fields[0])) {
        return StatusReply(kResultBadValue);
    }
    std::vector<std::string> achievements;
    if (context.store.Achievements(request.fields[0], &achievements) != StoreStatus::Ok) {
        throw StorageFailure();
    }
    std::string joined;
    for (const std::string& achievement : achievements) {
        // The separator goes before every achievement but the first. This relies on stored
        // achievements being non-empty, which IsAchievement ensures on insertion; a player with
        // none gets an empty third field.
        if (!joined.empty()) {
            joined += '^';
        }
        joined += achievement;
    }
    return JoinReply({kResultOk, kSecondStatus, joined});
}

std::string HandleAchievementInsert(const ServerRequest& request, HandlerContext& context) {
    const std::string& id = request.fields[0];
    const std::string& achievement = request.fields[1];
    if (!IsPlayerId(id) || !IsAchievement(achievement)) {
        return StatusReply(kResultBadValue);
    }
    std::vector<std::string> existing;
    if (context.store.Achievements(id, &existing) != StoreStatus::Ok) {
        throw StorageFailure();
    }
    const bool known = std::find(existing.begin(), existing.end(), achievement) != existing.end();
    // The cap applies only to new achievements, so a player who already has 100 can send a known
    // one again without being refused.
    if (!known && existing.size() >= kMaxAchievements) {
        return StatusReply(kResultBadValue);
    }
    const StoreStatus status = context.store.AddAchievement(id, achievement);
    if (status == StoreStatus::NotFound) {
        return StatusReply(kResultNoAccount);
    }
    if (status != StoreStatus::Ok) {
        throw StorageFailure();
    }
    return StatusReply(kResultOk);
}

}  // namespace server
