#include "tools/cli/CliCommands.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>

#include "base/JsonWriter.h"
#include "cipher/AESEncrypt.h"
#include "net/AccountProcess.h"
#include "net/ArchieveProcess.h"
#include "net/CompensateProcess.h"
#include "net/ExchangeMeaning.h"
#include "net/ItemProcess.h"
#include "net/LevelProcess.h"
#include "net/NotifyProcess.h"
#include "net/PayItemProcess.h"
#include "net/RankingProcess.h"
#include "net/RequestCodes.h"
#include "net/ServerEnv.h"
#include "net/StatisProcess.h"
#include "net/VersionProcess.h"
#include "state/Globals.h"
#include "util/MyEncoding.h"

using namespace game;

using base::JsonValue;

namespace quorvane::cli {

namespace {

constexpr const char* kResultOk = "0000";
constexpr const char* kNothingToReport = "9907";

// ---- argument checks -------------------------------------------------------------------

// A text that travels as a field of a request must not hold the field separator: it would
// split into two fields and shift every field after it.
const std::string& FieldText(const char* what, const std::string& text) {
    if (text.find('&') != std::string::npos) {
        throw UsageError(std::string(what) + " must not contain \"&\"");
    }
    // The reference is to the caller's own text, so the result may be used only as long as that
    // text lives.
    return text;
}

// A missing --player reads as empty text, which matters for time and stat, where the option is not
// required.
const std::string& PlayerOption(const CommandLine& line) {
    return FieldText("--player", line.Option("--player"));
}

// Checks the form before converting, because strtoll alone would accept leading blanks, a plus
// sign and trailing text. "-12" gives -12; an empty text and a lone "-" are refused, since at
// least one digit must follow the optional sign.
int ParseInt(const char* what, const std::string& text) {
    // An optional minus sign and decimal digits only: no spaces, no plus sign, no grouping.
    const std::size_t digits = (!text.empty() && text[0] == '-') ? 1 : 0;
    const bool wellFormed =
        text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
    // strtoll reports overflow through errno but does not reset it on success, so an old ERANGE
    // would otherwise make a good number fail.
    errno = 0;
    const long long value = wellFormed ? std::strtoll(text.c_str(), nullptr, 10) : 0;
    // Both range checks are needed: ERANGE catches what does not fit in long long, the comparisons
    // what does not fit in int, such as 3000000000.
    if (!wellFormed || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        throw UsageError(std::string(what) + " must be a whole number, not \"" + text + "\"");
    }
    return static_cast<int>(value);
}

// The display name travels as the upper-case hexadecimal of its UTF-8 bytes.
std::string HexName(const std::string& name) {
    return CMyEncoding::CharStr2HexStr(name.c_str());
}

// A Korean text of a reply, converted from CP949 for printing; a text that is not CP949
// is printed as it came (the JSON writer escapes its bytes).
std::string Korean(const std::string& cp949) {
    if (cp949.empty()) {
        return cp949;
    }
    std::string utf8 = CMyEncoding::a2u(cp949.c_str());
    // An empty result for a text that was not empty is taken as a failed conversion.
    return utf8.empty() ? cp949 : utf8;
}

// ---- the JSON of one exchange ------------------------------------------------------------

// For an enciphered request, the payload it carried (deciphered with the same cipher).
void AddPayload(JsonValue& top, const CBaseProcess& process) {
    const RequestCodeRow* row = FindRequestCode(process.GetRequestCode().c_str());
    if (row == nullptr || row->form != RequestForm::Enciphered) {
        return;
    }
    const std::string& text = process.GetRequestText();
    const std::size_t separator = text.find('&');
    if (separator == std::string::npos || separator + 1 >= text.size()) {
        return;  // the cipher failed and nothing was enciphered
    }
    try {
        CAESEncrypt* cipher = g_pSrvEnv->GetAESEncrypt();
        const std::string padded = cipher->Decrypt(text.c_str() + separator + 1);
        top.set("payload", JsonValue(cipher->TrimRight(padded.c_str())));
    } catch (const std::exception&) {
        // A request the cipher cannot read back is still shown as sent.
    }
}

// The second code counts as success only where the caller allows it: notice and rewards pass true,
// since having nothing to report is a normal answer there. In the other exchanges the same code
// leads to kExitResult.
bool IsAcceptedCode(const std::string& code, bool nothingToReportAllowed) {
    return code == kResultOk || (nothingToReportAllowed && code == kNothingToReport);
}

// The outcome of one family operation: the request text, then either the transport error
// or the status fields and the family's reply (built only when a reply arrived).
Outcome ExchangeOutcome(const CommandLine& line, const CBaseProcess& process, bool exchanged,
                        const std::function<JsonValue()>& reply,
                        bool nothingToReportAllowed = false) {
    JsonValue top = JsonValue::makeObject();
    top.set("command", JsonValue(line.command));
    top.set("request", JsonValue(process.GetRequestText()));
    AddPayload(top, process);
    if (!exchanged) {
        top.set("error", JsonValue(process.GetErrorText()));
        const std::string address =
            g_pSrvEnv->GetServerAddress() + ":" + std::to_string(g_pSrvEnv->GetServerPort());
        return {kExitTransport,
                TransportErrorMeaning(process.GetErrorText(), address) + " [" +
                    process.GetErrorText() + "]",
                base::writeJsonCompact(top)};
    }
    const std::string& code = process.GetResultCode();
    top.set("result_code", JsonValue(code));
    top.set("second_status", JsonValue(process.GetSecondStatus()));
    top.set("reply", reply());
    if (!IsAcceptedCode(code, nothingToReportAllowed)) {
        return {kExitResult, "result code \"" + code + "\" (" + ResultCodeMeaning(code) + ")",
                base::writeJsonCompact(top)};
    }
    return {kExitOk, "", base::writeJsonCompact(top)};
}

JsonValue NoReplyFields() {
    return JsonValue::makeObject();
}

// ---- account -------------------------------------------------------------------------------

// The profile keys as the command line names them: the key without its "=".
std::map<std::string, ProfileKey> ProfileKeysByName() {
    std::map<std::string, ProfileKey> keys;
    for (const ProfileKeyRow& row : GetProfileKeyTable()) {
        std::string name = row.name;
        if (!name.empty() && name.back() == '=') {
            name.pop_back();
        }
        if (!name.empty()) {
            keys.emplace(name, row.key);
        }
    }
    return keys;
}

// In the output a nameless row still needs a key, so it is called by its place in the reply:
// replyField 7 gives "FIELD_7".
std::string ProfileKeyName(const ProfileKeyRow& row) {
    std::string name = row.name;
    if (!name.empty() && name.back() == '=') {
        name.pop_back();
    }
    return name.empty() ? "FIELD_" + std::to_string(row.replyField) : name;
}

JsonValue ProfileJson(const CAccountProcess& account) {
    const CAccountInfo& info = account.GetAccountInfo();
    JsonValue profile = JsonValue::makeObject();
    for (const ProfileKeyRow& row : GetProfileKeyTable()) {
        if (row.replyField >= 0) {
            profile.set(ProfileKeyName(row), JsonValue(info.GetProfileValue(row.key)));
        }
    }
    JsonValue reply = JsonValue::makeObject();
    reply.set("server_time", JsonValue(info.GetServerTime()));
    reply.set("user_name_hex", JsonValue(info.GetUserName()));
    reply.set("user_name", JsonValue(CMyEncoding::HexStr2CharStr(info.GetUserName().c_str())));
    reply.set("profile", std::move(profile));
    return reply;
}

// Both arguments are worked out before the call starts, so a "&" in --player throws before a
// request is made.
Outcome RunUserInsert(const CommandLine& line) {
    CAccountProcess account;
    const bool exchanged = account.UserInsert(PlayerOption(line), HexName(line.Option("--name")));
    return ExchangeOutcome(line, account, exchanged, NoReplyFields);
}

Outcome RunUserQuery(const CommandLine& line) {
    CAccountProcess account;
    const bool exchanged = account.UserQuery(PlayerOption(line));
    return ExchangeOutcome(line, account, exchanged, [&] { return ProfileJson(account); });
}

// Collects the assignments in the account object and sends them as one request. They are all
// checked first: an unknown key, a repeated key or a text without "=" throws out of the loop, and
// then nothing is sent, not even the valid assignments before it.
Outcome RunUserChange(const CommandLine& line) {
    const std::map<std::string, ProfileKey> keys = ProfileKeysByName();
    CAccountProcess account;
    account.Clear();
    std::map<std::string, bool> seen;
    for (const std::string& assignment : line.positionals) {
        const std::size_t equals = assignment.find('=');
        if (equals == std::string::npos) {
            throw UsageError("\"" + assignment + "\" is not KEY=VALUE");
        }
        // Splits at the first "=", so a value may contain further ones: "FREE_MONEY=1500" gives
        // the key FREE_MONEY and the value 1500, and "FREE_MONEY=" gives an empty value.
        const std::string name = assignment.substr(0, equals);
        const auto key = keys.find(name);
        if (key == keys.end()) {
            throw UsageError("unknown profile key \"" + name + "\"");
        }
        // operator[] creates the entry as false on the first look, so only a second mention of the
        // key is refused.
        if (seen[name]) {
            throw UsageError("profile key " + name + " given twice");
        }
        seen[name] = true;
        // FieldText returns a reference to the temporary made by substr, which lives until this
        // whole call is finished.
        account.SetProfileValue(key->second,
                                FieldText(name.c_str(), assignment.substr(equals + 1)));
    }
    const bool exchanged = account.UserChange(PlayerOption(line));
    return ExchangeOutcome(line, account, exchanged, NoReplyFields);
}

Outcome RunTime(const CommandLine& line) {
    CAccountProcess account;
    const bool exchanged = account.QueryTime(PlayerOption(line));
    return ExchangeOutcome(line, account, exchanged, [&] {
        return JsonValue::makeObject().set("server_time",
                                           JsonValue(account.GetAccountInfo().GetServerTime()));
    });
}

// ---- catalogue -----------------------------------------------------------------------------

Outcome RunVersion(const CommandLine& line) {
    CVersionProcess version;
    const bool exchanged = version.GetVersionInfo(FieldText("the version", line.positionals.at(0)));
    return ExchangeOutcome(line, version, exchanged, [&] {
        JsonValue reply = JsonValue::makeObject();
        reply.set("version_flag", JsonValue(version.GetVersionFlag()));
        reply.set("update_required", JsonValue(version.IsUpdateRequired()));
        return reply;
    });
}

Outcome RunItems(const CommandLine& line) {
    CItemProcess items;
    const bool exchanged = items.Query();
    return ExchangeOutcome(line, items, exchanged, [&] {
        JsonValue list = JsonValue::makeArray();
        for (const CItem& item : items.GetItemList()) {
            JsonValue entry = JsonValue::makeObject();
            entry.set("code", JsonValue(item.GetItemCode()));
            entry.set("reserved", JsonValue(item.GetReserved()));
            entry.set("price", JsonValue(item.GetPrice()));
            entry.set("name_korean", JsonValue(Korean(item.GetNameKorean())));
            entry.set("name_english", JsonValue(Korean(item.GetNameEnglish())));
            entry.set("explanation_korean", JsonValue(Korean(item.GetExplanationKorean())));
            entry.set("explanation_english", JsonValue(Korean(item.GetExplanationEnglish())));
            list.push(std::move(entry));
        }
        return JsonValue::makeObject().set("items", std::move(list));
    });
}

Outcome RunLevels(const CommandLine& line) {
    CLevelProcess levels;
    const bool exchanged = levels.Query();
    return ExchangeOutcome(line, levels, exchanged, [&] {
        JsonValue list = JsonValue::makeArray();
        for (const CLevel& level : levels.GetLevelList()) {
            JsonValue entry = JsonValue::makeObject();
            entry.set("level", JsonValue(level.GetLevel()));
            entry.set("exp", JsonValue(level.GetExp()));
            entry.set("score_base", JsonValue(level.GetScoreBase()));
            entry.set("score_rate", JsonValue(level.GetScoreRate()));
            entry.set("money_base", JsonValue(level.GetMoneyBase()));
            entry.set("money_rate", JsonValue(level.GetMoneyRate()));
            list.push(std::move(entry));
        }
        return JsonValue::makeObject().set("levels", std::move(list));
    });
}

Outcome RunNotice(const CommandLine& line) {
    CNotifyProcess notice;
    const bool exchanged = notice.Query(PlayerOption(line));
    return ExchangeOutcome(
        line, notice, exchanged,
        [&] {
            const CNotifyInfo& info = notice.GetNotifyInfo();
            const auto field = [&](std::size_t replyField) {
                return JsonValue(info.GetNoticeField(replyField));
            };
            JsonValue reply = JsonValue::makeObject();
            reply.set("field_2", field(2));
            reply.set("notice_id", field(3));
            reply.set("reward_type", field(4));
            for (std::size_t kept = 5; kept <= 9; ++kept) {
                reply.set("field_" + std::to_string(kept), field(kept));
            }
            reply.set("amount", field(10));
            reply.set("item_number", field(11));
            reply.set("text_korean", JsonValue(Korean(info.GetTextKorean())));
            reply.set("text_english", JsonValue(Korean(info.GetTextEnglish())));
            return reply;
        },
        true);
}

Outcome RunRewards(const CommandLine& line) {
    CCompensateProcess rewards;
    const bool exchanged = rewards.Query(PlayerOption(line));
    return ExchangeOutcome(
        line, rewards, exchanged,
        [&] {
            JsonValue list = JsonValue::makeArray();
            for (const CCompensate& reward : rewards.GetCompensateList()) {
                JsonValue entry = JsonValue::makeObject();
                entry.set("sequence", JsonValue(reward.GetSequence()));
                entry.set("kept_1", JsonValue(reward.GetKept1()));
                entry.set("kept_2", JsonValue(reward.GetKept2()));
                entry.set("type", JsonValue(reward.GetType()));
                entry.set("item_number", JsonValue(reward.GetItemNumber()));
                entry.set("amount", JsonValue(reward.GetAmount()));
                entry.set("message", JsonValue(Korean(reward.GetMessage())));
                list.push(std::move(entry));
            }
            JsonValue reply = JsonValue::makeObject();
            reply.set("kept", JsonValue(rewards.GetCompensateInfo().GetKeptField()));
            reply.set("rewards", std::move(list));
            return reply;
        },
        true);
}

// The sequence goes out as text and not through ParseInt, so leading zeros are kept.
Outcome RunRewardAck(const CommandLine& line) {
    CCompensateProcess rewards;
    const bool exchanged =
        rewards.Update(PlayerOption(line), FieldText("--seq", line.Option("--seq")));
    return ExchangeOutcome(line, rewards, exchanged, NoReplyFields);
}

Outcome RunPacks(const CommandLine& line) {
    CPayItemProcess packs;
    const bool exchanged = packs.Query();
    return ExchangeOutcome(line, packs, exchanged, [&] {
        JsonValue list = JsonValue::makeArray();
        for (const CPayItem& pack : packs.GetPayItemList()) {
            JsonValue entry = JsonValue::makeObject();
            entry.set("pack_number", JsonValue(pack.GetPackNumber()));
            entry.set("price", JsonValue(pack.GetPrice()));
            entry.set("money", JsonValue(pack.GetMoney()));
            entry.set("replace_switch", JsonValue(pack.GetReplaceSwitch()));
            entry.set("product_id", JsonValue(pack.GetProductID()));
            list.push(std::move(entry));
        }
        return JsonValue::makeObject().set("packs", std::move(list));
    });
}

Outcome RunAchievements(const CommandLine& line) {
    CArchieveProcess achievements;
    const bool exchanged = achievements.Query(PlayerOption(line));
    return ExchangeOutcome(line, achievements, exchanged, [&] {
        JsonValue list = JsonValue::makeArray();
        for (const std::string& achievement : achievements.GetArchieveList()) {
            list.push(JsonValue(achievement));
        }
        return JsonValue::makeObject().set("achievements", std::move(list));
    });
}

Outcome RunAchievementAdd(const CommandLine& line) {
    CArchieveProcess achievements;
    const bool exchanged =
        achievements.Insert(PlayerOption(line), FieldText("--id", line.Option("--id")));
    return ExchangeOutcome(line, achievements, exchanged, NoReplyFields);
}

// ---- ranking -------------------------------------------------------------------------------

JsonValue RankingJson(const CRankingProcess& ranking, const std::vector<CRanking>& entries) {
    JsonValue list = JsonValue::makeArray();
    for (const CRanking& entry : entries) {
        JsonValue item = JsonValue::makeObject();
        item.set("name_hex", JsonValue(entry.GetUserName()));
        item.set("name", JsonValue(CMyEncoding::HexStr2CharStr(entry.GetUserName().c_str())));
        item.set("rank", JsonValue(entry.GetRank()));
        item.set("score", JsonValue(entry.GetScore()));
        list.push(std::move(item));
    }
    JsonValue reply = JsonValue::makeObject();
    reply.set("stamp", JsonValue(ranking.GetStamp()));
    reply.set("entries", std::move(list));
    return reply;
}

Outcome RunRankUpdate(const CommandLine& line) {
    const int score = ParseInt("--score", line.Option("--score"));
    CRankingProcess ranking;
    const bool exchanged =
        ranking.Update(PlayerOption(line), HexName(line.Option("--name")), score);
    return ExchangeOutcome(line, ranking, exchanged, [&] {
        return JsonValue::makeObject().set("stamp", JsonValue(ranking.GetStamp()));
    });
}

// The four ranking views differ only in their operation and the list they fill.
template <bool (CRankingProcess::*Query)(const std::string&), bool WholeList>
Outcome RunRankQuery(const CommandLine& line) {
    CRankingProcess ranking;
    // The parentheses around ranking.*Query are needed, because a call binds tighter than the
    // member pointer operator.
    const bool exchanged = (ranking.*Query)(PlayerOption(line));
    return ExchangeOutcome(line, ranking, exchanged, [&] {
        return RankingJson(ranking,
                           WholeList ? ranking.GetRankingList() : ranking.GetMyRankingList());
    });
}

// ---- statistics and the cipher --------------------------------------------------------------

// "--items 1,4" names item indices 0 to 8 (the slots' numbering); each is sent as its item
// code, index + 1 in four digits.
std::vector<std::string> ItemCodes(const std::string& list) {
    std::vector<std::string> codes;
    if (list.empty()) {
        return codes;
    }
    std::size_t start = 0;
    // The test is <= so that a trailing comma is noticed: for "1," the second round starts at 2,
    // the size of the text, and ParseInt refuses the empty piece. After a last item without a
    // comma, start is size + 1 and the loop ends.
    while (start <= list.size()) {
        // find gives npos for the last piece; min turns that into the end of the text.
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const int index = ParseInt("an item index", list.substr(start, comma - start));
        if (index < 0 || index > 8) {
            throw UsageError("item index " + std::to_string(index) + " is not 0 to 8");
        }
        // The range check leaves 1 to 9 for index + 1, so four digits and the closing zero fit.
        char code[8];
        std::snprintf(code, sizeof code, "%04d", index + 1);
        codes.emplace_back(code);
        start = comma + 1;
    }
    return codes;
}

Outcome RunStat(const CommandLine& line) {
    const std::string& code = line.positionals.at(0);
    if (code.size() != 4 || code.find_first_not_of("0123456789") != std::string::npos) {
        throw UsageError("the statistic code must be four digits, not \"" + code + "\"");
    }
    if (code == CStatisProcess::kTransactionCode) {
        // Its datagram is the kind and the text of a transaction, never two values: sent
        // from here it would carry neither and the server would count it as malformed.
        throw UsageError(std::string("the code ") + CStatisProcess::kTransactionCode +
                         " is a transaction, not a statistic with two values");
    }
    const int value1 = ParseInt("V1", line.positionals.at(1));
    const int value2 = ParseInt("V2", line.positionals.at(2));
    const std::vector<std::string> items = ItemCodes(line.Option("--items"));

    g_statisSrv.SetUserID(PlayerOption(line));
    g_statisSrv.ClearItems();
    for (const std::string& item : items) {
        g_statisSrv.AddItem(item);
    }
    const bool sent = g_statisSrv.SendStatis(code, value1, value2);
    g_statisSrv.ClearItems();  // an unsent statistic's items must not reach the next run

    JsonValue top = JsonValue::makeObject();
    top.set("command", JsonValue(line.command));
    top.set("request", JsonValue(g_statisSrv.GetDatagram()));
    top.set("sent", JsonValue(sent));
    if (!sent) {
        return {kExitTransport, "the statistics datagram could not be sent",
                base::writeJsonCompact(top)};
    }
    return {kExitOk, "", base::writeJsonCompact(top)};
}

Outcome RunEncrypt(const CommandLine& line) {
    const std::string& plain = line.positionals.at(0);
    JsonValue top = JsonValue::makeObject();
    top.set("command", JsonValue(line.command));
    top.set("plain", JsonValue(plain));
    try {
        top.set("hex", JsonValue(g_pSrvEnv->GetAESEncrypt()->Encrypt(plain.c_str())));
    } catch (const std::exception& error) {
        throw UsageError(std::string("cannot encipher: ") + error.what());
    }
    return {kExitOk, "", base::writeJsonCompact(top)};
}

Outcome RunDecrypt(const CommandLine& line) {
    const std::string& hex = line.positionals.at(0);
    if (hex.empty() || hex.size() % 32 != 0 ||
        hex.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
        throw UsageError("HEX must be upper-case hexadecimal of whole 16-byte blocks");
    }
    JsonValue top = JsonValue::makeObject();
    top.set("command", JsonValue(line.command));
    top.set("hex", JsonValue(hex));
    try {
        CAESEncrypt* cipher = g_pSrvEnv->GetAESEncrypt();
        const std::string padded = cipher->Decrypt(hex.c_str());
        top.set("padded", JsonValue(padded));
        top.set("plain", JsonValue(cipher->TrimRight(padded.c_str())));
    } catch (const std::exception& error) {
        throw UsageError(std::string("cannot decipher: ") + error.what());
    }
    return {kExitOk, "", base::writeJsonCompact(top)};
}

// Named once because many rows share it: time uses it as its optional list, the others as their
// required one. It is a namespace-scope object, so CommandTable must not be called before the
// statics here are initialised.
const std::vector<std::string> kPlayer = {"--player"};

}  // namespace

// A row lists the name, argument text, summary, details, required options, optional options, least
// and greatest number of positionals, and the function. user-change has 0 and -1, so it has no
// upper limit; stat has 3 and 3. Checking, dispatch and help read these rows, but a new option
// with a value must also be added to kValueOptions, or the parser refuses it before the row is
// consulted. The table is built on the first call and lives until the program ends.
const std::vector<CommandRow>& CommandTable() {
    static const std::vector<CommandRow> table = {
        {"version",
         "V",
         "version check of application version V (0001)",
         "",
         {},
         {},
         1,
         1,
         RunVersion},
        {"user-insert",
         "--player P --name N",
         "create the profile of player P named N (0202)",
         "N is UTF-8 and is sent as the hexadecimal of its bytes; the language and push id "
         "come from --lang and --push-id.",
         {"--player", "--name"},
         {},
         0,
         0,
         RunUserInsert},
        {"user-query",
         "--player P",
         "read the profile of player P (0204)",
         "",
         kPlayer,
         {},
         0,
         0,
         RunUserQuery},
        {"user-change",
         "--player P KEY=VALUE...",
         "store changed profile values (0203)",
         "KEY is a profile key without its \"=\": PAID_MONEY FREE_MONEY USER_LEVEL HIGH_SCORE "
         "PLAY_COUNT MAX_COMBO ITEM_BUY_COUNT CONTINUE_DAYS SAVED_DAYS IL_IS_COMPENSATE "
         "EVENT_COMPENSATE_ID GCM_ID LAST_USE_DATE NOW_EXP WEEK_HIGH_JUMSU_DT ITEM1..ITEM9 "
         "MAX_OBTAIN_MONEY MAX_MAKE_BOMB MISSION_INDEX ADD_LV_1 ADD_LV_2 ADD_LV_3. Values are "
         "in shown units, e.g. FREE_MONEY=1500.",
         kPlayer,
         {},
         0,
         -1,
         RunUserChange},
        {"time", "[--player P]", "read the server's time (0299)", "", {}, kPlayer, 0, 0, RunTime},
        {"items", "", "read the item catalogue (0601)", "", {}, {}, 0, 0, RunItems},
        {"levels", "", "read the level table (0701)", "", {}, {}, 0, 0, RunLevels},
        {"notice",
         "--player P",
         "read the current notice (0301; 9907: none)",
         "",
         kPlayer,
         {},
         0,
         0,
         RunNotice},
        {"rewards",
         "--player P",
         "read the pending rewards (0501; 9907: none)",
         "",
         kPlayer,
         {},
         0,
         0,
         RunRewards},
        {"reward-ack",
         "--player P --seq S",
         "acknowledge reward S (0504)",
         "",
         {"--player", "--seq"},
         {},
         0,
         0,
         RunRewardAck},
        {"packs", "", "read the store's game-money packs (0801)", "", {}, {}, 0, 0, RunPacks},
        {"rank-update",
         "--player P --name N --score S",
         "submit score S (shown points) for player P named N (0199)",
         "N is UTF-8 and is sent as the hexadecimal of its bytes.",
         {"--player", "--name", "--score"},
         {},
         0,
         0,
         RunRankUpdate},
        {"rank-all",
         "--player P",
         "this week's ranking (0101)",
         "",
         kPlayer,
         {},
         0,
         0,
         RunRankQuery<&CRankingProcess::QueryAll, true>},
        {"rank-my",
         "--player P",
         "the player's neighbourhood this week (0103)",
         "",
         kPlayer,
         {},
         0,
         0,
         RunRankQuery<&CRankingProcess::QueryMy, false>},
        {"rank-last-all",
         "--player P",
         "last week's ranking (0181)",
         "",
         kPlayer,
         {},
         0,
         0,
         RunRankQuery<&CRankingProcess::QueryLastAll, true>},
        {"rank-last-my",
         "--player P",
         "the player's neighbourhood last week (0183)",
         "",
         kPlayer,
         {},
         0,
         0,
         RunRankQuery<&CRankingProcess::QueryLastMy, false>},
        {"achievements",
         "--player P",
         "read the player's achievements (0401)",
         "",
         kPlayer,
         {},
         0,
         0,
         RunAchievements},
        {"achievement-add",
         "--player P --id A",
         "record achievement A (0404)",
         "",
         {"--player", "--id"},
         {},
         0,
         0,
         RunAchievementAdd},
        {"stat",
         "CODE V1 V2 [--items I,...] [--player P]",
         "send usage statistic CODE with values V1 and V2 (UDP, no reply)",
         "I are item indices 0 to 8, sent as the item codes 0001 to 0009; P is the user id "
         "of the datagram (empty by default). Exit 3 when the datagram could not be sent.",
         {},
         {"--items", "--player"},
         3,
         3,
         RunStat},
        {"encrypt",
         "TEXT",
         "encipher TEXT with the field cipher (upper-case hexadecimal)",
         "",
         {},
         {},
         1,
         1,
         RunEncrypt},
        {"decrypt", "HEX", "decipher HEX with the field cipher", "", {}, {}, 1, 1, RunDecrypt},
    };
    return table;
}

// Compares whole names, case included, row by row, and gives null for an unknown one, which the
// caller must test for. The pointer leads into the static table, so it stays valid and must not be
// freed.
const CommandRow* FindCommand(const std::string& name) {
    for (const CommandRow& row : CommandTable()) {
        if (name == row.name) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace quorvane::cli
