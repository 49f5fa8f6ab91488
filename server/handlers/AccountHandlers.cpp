/*
 * Answers the account requests: creating a player, changing its stored values, reading them back
 * and asking the time. Each handler checks the fields it was sent first, so a malformed request is
 * refused before the store is touched. Store results then pass through StatusResult, which turns a
 * decision into a result code and throws StorageFailure when the store failed. The handlers keep
 * no state of their own: store and clock arrive in the context, and one key table drives both the
 * checking of a change and the layout of a profile reply.
 */
#include <map>

#include "server/Clock.h"
#include "server/ProfileKeys.h"
#include "server/ResultCodes.h"
#include "server/handlers/Fields.h"
#include "server/handlers/Handlers.h"
#include "server/handlers/StorageFailure.h"
#include "server/store/Store.h"

namespace server {

namespace {

// The caller supplies the code for NotFound, because what was not found depends on the request.
const char* StatusResult(StoreStatus status, const char* notFound) {
    switch (status) {
        case StoreStatus::Ok:
            return kResultOk;
        case StoreStatus::NotFound:
            return notFound;
        case StoreStatus::Duplicate:
            return kResultDuplicate;
        case StoreStatus::Failed:
            break;
    }
    // Failed leaves the switch and ends here, so a storage fault cannot be sent as a result code.
    throw StorageFailure();
}

// The weekly best as the profile reply carries it: this week's best score, or empty.
std::string WeekHighText(HandlerContext& context, const std::string& id) {
    std::optional<std::int64_t> score;
    if (context.store.WeekScore(WeekKey(context.clock.Now()), id, &score) != StoreStatus::Ok) {
        throw StorageFailure();
    }
    // An empty score means no entry for this week, which stays distinct from a stored score of 0,
    // sent as "0".
    if (!score) {
        return std::string();
    }
    return std::to_string(*score);
}

// Fields are placed by index, not appended, so the vector is sized first; a position that nothing
// fills goes out empty and the ones after it keep their place.
std::string ProfileReply(const Profile& profile, const std::string& stamp,
                         const std::string& weekHigh) {
    std::vector<std::string> fields(kProfileReplyFields);
    fields[0] = kResultOk;
    fields[1] = kSecondStatus;
    fields[2] = stamp;
    fields[3] = profile.name;
    fields[kProfileUnusedReplyField] = "0";
    std::size_t count = 0;
    const ProfileKey* keys = GetProfileKeys(&count);
    for (std::size_t i = 0; i < count; ++i) {
        // A negative replyField marks a key that is not part of the reply. A key without a column
        // has no stored value and takes the weekly best instead; profile.values runs parallel to
        // the key table, so both use the same i.
        if (keys[i].replyField >= 0) {
            fields[static_cast<std::size_t>(keys[i].replyField)] =
                keys[i].column == nullptr ? weekHigh : profile.values[i];
        }
    }
    return JoinReply(fields);
}

// Parses the "KEY=value" pieces of a change. Keys the server keeps itself are accepted and
// ignored; the first bad piece decides the result code.
const char* ParseChanges(const std::vector<std::string>& pieces, std::vector<ProfileChange>* out) {
    std::size_t count = 0;
    const ProfileKey* keys = GetProfileKeys(&count);
    std::map<int, std::string> latest;  // a key sent twice keeps its last value
    for (const std::string& piece : pieces) {
        const std::size_t equals = piece.find('=');
        if (equals == std::string::npos) {
            return kResultRefusedKey;
        }
        // The lookup name includes the "=", as the table's keys do. Only the first "=" splits, so
        // "K=a=b" gives the key "K=" and the value "a=b".
        const int index = FindProfileKey(std::string_view(piece).substr(0, equals + 1));
        if (index < 0) {
            return kResultRefusedKey;
        }
        const std::string value = piece.substr(equals + 1);
        const ProfileKey& key = keys[index];
        if (key.kind == ProfileValueKind::Number ? !ParseCount(value).has_value()
                                                 : !IsPrintableText(value, kMaxProfileTextBytes)) {
            return kResultBadValue;
        }
        // This test comes after the value check, so a key the server keeps is ignored only when
        // its value is well formed.
        if (key.writer == ProfileWriter::Client) {
            latest[index] = value;
        }
    }
    // The map hands the changes over in key-table order, one per key. The early returns above
    // leave out untouched, so a refused request changes nothing.
    out->assign(latest.begin(), latest.end());
    return nullptr;
}

}  // namespace

std::string HandleAccountInsert(const ServerRequest& request, HandlerContext& context) {
    NewPlayer player{request.fields[0], request.fields[1], request.fields[2], request.fields[3]};
    if (!IsPlayerId(player.id) || !IsHexName(player.name) || !IsLanguage(player.language) ||
        !IsPrintableText(player.pushId, kMaxProfileTextBytes)) {
        return StatusReply(kResultBadValue);
    }
    // The cut works on pairs of digits, so it must follow the IsHexName check above.
    player.name = CutHexName(player.name);
    const StoreStatus status = context.store.InsertPlayer(player, DateKey(context.clock.Now()));
    return StatusReply(StatusResult(status, kResultNoAccount));
}

std::string HandleAccountChange(const ServerRequest& request, HandlerContext& context) {
    const std::string& id = request.fields[0];
    if (!IsPlayerId(id)) {
        return StatusReply(kResultBadValue);
    }
    std::vector<ProfileChange> changes;
    // Field 0 is the id; the pieces are whatever follows it, possibly none.
    const std::vector<std::string> pieces(request.fields.begin() + 1, request.fields.end());
    if (const char* refused = ParseChanges(pieces, &changes)) {
        return StatusReply(refused);
    }
    return StatusReply(StatusResult(context.store.ChangePlayer(id, changes), kResultNoAccount));
}

std::string HandleAccountQuery(const ServerRequest& request, HandlerContext& context) {
    const std::string& id = request.fields[0];
    if (!IsPlayerId(id)) {
        return StatusReply(kResultBadValue);
    }
    // One reading of the clock serves both the day passed to the store and the stamp in the reply,
    // so the two agree even around midnight.
    const CivilTime now = context.clock.Now();
    Profile profile;
    const StoreStatus status = context.store.QueryPlayerForDay(id, DateKey(now), &profile);
    if (status != StoreStatus::Ok) {
        return StatusReply(StatusResult(status, kResultNoAccount));
    }
    return ProfileReply(profile, FormatStamp(now), WeekHighText(context, id));
}

// The time needs no account: any player id is answered, also none (a tool asking the time),
// but an id that is not printable text within the id limit is still refused.
std::string HandleAccountTime(const ServerRequest& request, HandlerContext& context) {
    if (!request.fields[0].empty() && !IsPlayerId(request.fields[0])) {
        return StatusReply(kResultBadValue);
    }
    return JoinReply({kResultOk, kSecondStatus, FormatStamp(context.clock.Now())});
}

}  // namespace server
