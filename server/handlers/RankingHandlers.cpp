/*
 * Takes in weekly scores and answers with the top of a week or with a player's nearest neighbours
 * in it. The handlers differ mainly in the week key they pass on: the list and neighbour replies
 * are each built by one helper, shared by the current and the previous week. Each handler reads
 * the clock once and uses that moment for both the week and the stamp, so a request at the turn of
 * the week stays consistent. Storage failures are thrown, never shown as an empty ranking.
 */
#include "server/Clock.h"
#include "server/ResultCodes.h"
#include "server/handlers/Fields.h"
#include "server/handlers/Handlers.h"
#include "server/handlers/StorageFailure.h"
#include "server/store/Store.h"

namespace server {

namespace {

// The whole-list replies hold the top of the week.
constexpr int kTopEntries = 50;

// Request fields of every ranking request: id, hexadecimal name, "00000000", score.
bool RankingFieldsValid(const ServerRequest& request) {
    // The score is not checked here, since only HandleRankingUpdate uses it.
    return IsPlayerId(request.fields[0]) && IsHexName(request.fields[1]);
}

// For example, a name "4142" in third place with 500 points becomes "4142^3^500". Hexadecimal
// names cannot contain the separators.
std::string Entry(const RankEntry& entry) {
    return entry.name + "^" + std::to_string(entry.rank) + "^" + std::to_string(entry.score);
}

// An entry with nothing in it: the client reads an empty rank as "nobody there".
std::string EntryOrEmpty(const std::optional<RankEntry>& entry) {
    return entry ? Entry(*entry) : std::string("^^");
}

std::string Header(const CivilTime& now) {
    return JoinReply({kResultOk, kSecondStatus, FormatStamp(now)});
}

std::string TopReply(HandlerContext& context, int weekKey, const CivilTime& now) {
    std::vector<RankEntry> top;
    if (context.store.TopScores(weekKey, kTopEntries, &top) != StoreStatus::Ok) {
        throw StorageFailure();
    }
    std::vector<std::string> entries;
    for (const RankEntry& entry : top) {
        entries.push_back(Entry(entry));
    }
    std::string reply = Header(now);
    // An entry with a 96-digit name, a two-digit rank and a ten-digit score takes 110 bytes, so
    // fifty with their "&" need 5,550 and fit. A week without scores leaves just the header.
    AppendEntriesWithinLimit(reply, entries);
    return reply;
}

std::string NeighbourhoodReply(const ServerRequest& request, HandlerContext& context, int weekKey,
                               const CivilTime& now) {
    const std::string& id = request.fields[0];
    Neighbourhood around;
    if (context.store.NeighbourhoodOf(weekKey, id, &around) != StoreStatus::Ok) {
        throw StorageFailure();
    }
    std::string own;
    if (around.own) {
        own = Entry(*around.own);
    } else {
        // No score that week: the name, with empty rank and score.
        std::string name = CutHexName(request.fields[1]);
        Profile profile;
        // The name sent by the client is preferred; the account is read only when it is empty. If
        // there is no account either, the name stays empty and the entry becomes "^^".
        if (name.empty()) {
            const StoreStatus loaded = context.store.LoadPlayer(id, &profile);
            if (loaded == StoreStatus::Failed) {
                throw StorageFailure();
            }
            if (loaded == StoreStatus::Ok) {
                name = profile.name;
            }
        }
        own = name + "^^";
    }
    // Header already contains its own "&", so it counts as three fields and the reply has six: the
    // header's three, then own, above and below.
    return JoinReply({Header(now), own, EntryOrEmpty(around.above), EntryOrEmpty(around.below)});
}

}  // namespace

std::string HandleRankingUpdate(const ServerRequest& request, HandlerContext& context) {
    const std::optional<std::int64_t> score = ParseCount(request.fields[3]);
    // ParseCount has run already, but its result is used only after this check, so a missing score
    // never reaches the dereference below.
    if (!RankingFieldsValid(request) || !score) {
        return StatusReply(kResultBadValue);
    }
    const CivilTime now = context.clock.Now();
    const StoreStatus status = context.store.SubmitScore(WeekKey(now), request.fields[0],
                                                         CutHexName(request.fields[1]), *score);
    if (status == StoreStatus::NotFound) {
        return StatusReply(kResultNoAccount);
    }
    if (status != StoreStatus::Ok) {
        throw StorageFailure();
    }
    return Header(now);
}

std::string HandleRankingAll(const ServerRequest& request, HandlerContext& context) {
    if (!RankingFieldsValid(request)) {
        return StatusReply(kResultBadValue);
    }
    const CivilTime now = context.clock.Now();
    return TopReply(context, WeekKey(now), now);
}

std::string HandleRankingLastAll(const ServerRequest& request, HandlerContext& context) {
    if (!RankingFieldsValid(request)) {
        return StatusReply(kResultBadValue);
    }
    const CivilTime now = context.clock.Now();
    // The key is stepped back from the current week, while the stamp in the reply remains the
    // present time.
    return TopReply(context, PreviousWeekKey(WeekKey(now)), now);
}

std::string HandleRankingMy(const ServerRequest& request, HandlerContext& context) {
    if (!RankingFieldsValid(request)) {
        return StatusReply(kResultBadValue);
    }
    const CivilTime now = context.clock.Now();
    return NeighbourhoodReply(request, context, WeekKey(now), now);
}

std::string HandleRankingLastMy(const ServerRequest& request, HandlerContext& context) {
    if (!RankingFieldsValid(request)) {
        return StatusReply(kResultBadValue);
    }
    const CivilTime now = context.clock.Now();
    return NeighbourhoodReply(request, context, PreviousWeekKey(WeekKey(now)), now);
}

}  // namespace server
