/*
 * Runs one operator command against the store and turns the outcome into an exit code. RunAdmin
 * takes the store addresses off the front of the arguments, Split sorts the rest into words and
 * options, and Dispatch picks a handler from the first two words. Handlers check their options and
 * values before they call the store, so bad input is refused before the command changes anything.
 * Two ways out are kept apart: a thrown UsageError ends as code 2 with the usage text, while a
 * failure found at the store goes through Fail and ends as code 1.
 */
#include "server/Admin.h"

#include <map>
#include <optional>
#include <ostream>

#include "server/Catalogue.h"
#include "server/ProfileKeys.h"
#include "server/ServerCommandLine.h"
#include "server/StoreSettings.h"
#include "server/handlers/Fields.h"
#include "server/store/PostgresStore.h"
#include "util/MyEncoding.h"

namespace server {

namespace {

// The types, ranges and command words here are repeated by hand in the handlers' checks, so a
// change to one has to be made in the other too.
const char* kAdminUsage =
    "usage: quorvane-server admin [--db PATH | --store ADDRESS] [--ranking ADDRESS] COMMAND\n"
    "  notice set --id ID --ko TEXT --en TEXT [--type 01|02|11|12|99] [--amount N]\n"
    "             [--item 1-9] [--lang LANG] [--from YYYYMMDD] [--until YYYYMMDD]\n"
    "  notice clear [--lang LANG]   (without --lang: the notices of every language;\n"
    "                                --lang '*': only the one for every language)\n"
    "  notice show\n"
    "  reward grant PLAYER --money N [--message TEXT]\n"
    "  reward grant PLAYER --item 1-9 --count N [--message TEXT]\n"
    "  version accept VERSION | version refuse VERSION\n"
    "  version unlisted accept|refuse | version list\n"
    "  player show PLAYER\n"
    "  ranking show [this|last|YYYYMMDD]\n"
    "  ranking rebuild [this|last|YYYYMMDD|all]   (PostgreSQL with --ranking: the week's Redis\n"
    "                                              copy built again from the database)\n"
    "  stats show\n";

// Does not derive from std::exception, so a catch of that type would let it pass; RunAdmin catches
// it by name.
struct UsageError {
    std::string what;
};

// Words and "--name value" options after the command's fixed words.
struct Arguments {
    std::vector<std::string> words;
    // Keyed by the name without its dashes. A repeated option keeps its last value, because Split
    // assigns over the earlier one.
    std::map<std::string, std::string> options;

    std::optional<std::string> Option(const std::string& name) const {
        const auto found = options.find(name);
        return found == options.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    // Absence is the error here. An option given with an empty value passes, so a command that
    // needs text has to test for that itself, as NoticeSet does for --id.
    std::string Required(const std::string& name) const {
        const std::optional<std::string> value = Option(name);
        if (!value) {
            throw UsageError{"missing --" + name};
        }
        return *value;
    }
    // Makes a misspelt option an error instead of letting it be dropped silently. An empty list
    // refuses every option. The map is sorted, so of several unknown options the alphabetically
    // first is named.
    void AllowOnly(std::initializer_list<const char*> names) const {
        for (const auto& [name, value] : options) {
            bool known = false;
            for (const char* allowed : names) {
                known = known || name == allowed;
            }
            if (!known) {
                throw UsageError{"unknown option --" + name};
            }
        }
    }
};

// An argument beginning with -- takes the next one as its value, whatever that looks like: "--ko
// --en X" gives ko the value "--en" and leaves X as a word. There are therefore no options without
// a value.
Arguments Split(const std::vector<std::string>& args, std::size_t from) {
    Arguments parsed;
    for (std::size_t i = from; i < args.size(); ++i) {
        if (args[i].rfind("--", 0) == 0) {
            if (i + 1 >= args.size()) {
                throw UsageError{"missing value after " + args[i]};
            }
            parsed.options[args[i].substr(2)] = args[i + 1];
            ++i;
        } else {
            parsed.words.push_back(args[i]);
        }
    }
    return parsed;
}

// Compares in 64 bits before narrowing, so 4294967297 is refused instead of wrapping to 1 in the
// cast.
int Number(const std::string& text, const char* what, int minimum, int maximum) {
    const std::optional<std::int64_t> value = ParseCount(text);
    if (!value || *value < minimum || *value > maximum) {
        throw UsageError{std::string(what) + " must be a whole number from " +
                         std::to_string(minimum) + " to " + std::to_string(maximum)};
    }
    return static_cast<int>(*value);
}

// Returns the int that the eight digits spell, or 0 when the option is absent. The day count from
// ParseDateKey is not used further; the call serves as the check.
int DateOption(const Arguments& arguments, const char* name) {
    const std::optional<std::string> text = arguments.Option(name);
    if (!text) {
        return 0;
    }
    std::int64_t days = 0;
    if (!ParseDateKey(*text, &days)) {
        throw UsageError{std::string("--") + name + " must be a date YYYYMMDD"};
    }
    // Without the check above, std::stoi would throw std::invalid_argument on text such as "soon",
    // which RunAdmin does not catch.
    return std::stoi(*text);
}

// Returns the text unchanged, still in UTF-8, so the check can wrap a value where it is assigned.
// The limit counts UTF-8 bytes, three for a Hangul syllable, so 1500 bytes hold 500 of them. Empty
// text passes.
std::string ReplyText(const std::string& text, const char* what, std::size_t maxBytes) {
    if (!IsReplyText(text, maxBytes)) {
        throw UsageError{std::string(what) + " must be at most " + std::to_string(maxBytes) +
                         " bytes of CP949-representable text without '&', '^' or control "
                         "characters"};
    }
    return text;
}

std::string DecodedName(const std::string& hexName) {
    return game::CMyEncoding::HexStr2CharStr(hexName.c_str());
}

// Returns the exit code, so a handler can report and leave in one statement.
int Fail(std::ostream& err, const std::string& what) {
    err << "quorvane-server admin: " << what << "\n";
    return 1;
}

// Fills the whole notice before the single SetNotice call, so a refused option leaves the stored
// notices alone.
int NoticeSet(Store& store, const Arguments& a, std::ostream& out, std::ostream& err) {
    a.AllowOnly({"id", "ko", "en", "type", "amount", "item", "lang", "from", "until"});
    Notice notice;
    notice.id = ReplyText(a.Required("id"), "--id", 32);
    if (notice.id.empty()) {
        throw UsageError{"--id must not be empty"};
    }
    notice.textKo = ReplyText(a.Required("ko"), "--ko", 1500);
    notice.textEn = ReplyText(a.Required("en"), "--en", 1500);
    notice.rewardType = a.Option("type").value_or("99");
    if (notice.rewardType != "01" && notice.rewardType != "02" && notice.rewardType != "11" &&
        notice.rewardType != "12" && notice.rewardType != "99") {
        throw UsageError{"--type must be 01 or 02 (money), 11 or 12 (items) or 99 (none)"};
    }
    const bool items = notice.rewardType == "11" || notice.rewardType == "12";
    const bool money = notice.rewardType == "01" || notice.rewardType == "02";
    // Required is called inside the condition, so a missing --amount is an error just for the
    // types that pay something out. Type 99 gets 0 for both fields without reading the options; 01
    // and 02 get 0 for the item.
    notice.amount = (items || money) ? Number(a.Required("amount"), "--amount", 1, 100000000) : 0;
    notice.itemNumber = items ? Number(a.Required("item"), "--item", 1, 9) : 0;
    notice.language = a.Option("lang").value_or("");
    if (!notice.language.empty() && !IsLanguage(notice.language)) {
        throw UsageError{"--lang must be a language code such as ko or en"};
    }
    notice.fromDate = DateOption(a, "from");
    notice.untilDate = DateOption(a, "until");
    if (store.SetNotice(notice) != StoreStatus::Ok) {
        return Fail(err, "cannot store the notice");
    }
    out << "notice " << notice.id << " set for "
        << (notice.language.empty() ? "every language" : notice.language) << "\n";
    return 0;
}

// An absent --lang clears every notice, while "*" becomes the empty string that stands for the
// notice for every language. Finding nothing to clear is a failure on both paths, so a script sees
// code 1.
int NoticeClear(Store& store, const Arguments& a, std::ostream& out, std::ostream& err) {
    a.AllowOnly({"lang"});
    const std::optional<std::string> lang = a.Option("lang");
    if (!lang) {
        int cleared = 0;
        if (store.ClearAllNotices(&cleared) != StoreStatus::Ok) {
            return Fail(err, "cannot clear the notices");
        }
        if (cleared == 0) {
            return Fail(err, "there is no notice");
        }
        out << cleared << (cleared == 1 ? " notice" : " notices") << " cleared\n";
        return 0;
    }
    // "*" names the notice for every language, as notice show prints it.
    const std::string language = *lang == "*" ? std::string() : *lang;
    const StoreStatus status = store.ClearNotice(language);
    if (status == StoreStatus::NotFound) {
        return Fail(err, "there is no notice for " +
                             (language.empty() ? std::string("every language") : language));
    }
    if (status != StoreStatus::Ok) {
        return Fail(err, "cannot clear the notice");
    }
    out << "notice cleared\n";
    return 0;
}

int NoticeShow(Store& store, std::ostream& out, std::ostream& err) {
    std::vector<Notice> notices;
    if (store.ListNotices(&notices) != StoreStatus::Ok) {
        return Fail(err, "cannot read the notices");
    }
    if (notices.empty()) {
        out << "no notice\n";
    }
    // An empty language is printed as "*", the form that notice clear accepts back. With no
    // notices the loop prints nothing and the command still succeeds.
    for (const Notice& n : notices) {
        out << "notice " << n.id << " language " << (n.language.empty() ? "*" : n.language)
            << " type " << n.rewardType << " amount " << n.amount << " item " << n.itemNumber
            << " from " << n.fromDate << " until " << n.untilDate << "\n  ko: " << n.textKo
            << "\n  en: " << n.textEn << "\n";
    }
    return 0;
}

int RewardGrant(Store& store, const Clock& clock, const Arguments& a, std::ostream& out,
                std::ostream& err) {
    a.AllowOnly({"money", "item", "count", "message"});
    // The words still include the two command words, so the player is words[2] and a complete
    // command has three.
    if (a.words.size() != 3) {
        throw UsageError{"reward grant needs one PLAYER"};
    }
    const std::string& player = a.words[2];
    Reward reward;
    // The two forms exclude each other: with --money, an --item or --count is refused; without it,
    // both are required.
    if (a.Option("money")) {
        if (a.Option("item") || a.Option("count")) {
            throw UsageError{"give either --money or --item with --count"};
        }
        // Reward types are not notice types: here 01 is money and 02 an item, while in NoticeSet
        // both 01 and 02 are money.
        reward.type = "01";
        reward.amount = Number(*a.Option("money"), "--money", 1, 100000000);
    } else {
        reward.type = "02";
        reward.itemNumber = Number(a.Required("item"), "--item", 1, 9);
        reward.amount = Number(a.Required("count"), "--count", 1, 10000);
    }
    reward.message = ReplyText(a.Option("message").value_or(""), "--message", 200);
    reward.grantedDate = DateKey(clock.Now());
    std::int64_t sequence = 0;
    const StoreStatus status = store.GrantReward(player, reward, &sequence);
    if (status == StoreStatus::NotFound) {
        return Fail(err, "no player " + player);
    }
    if (status != StoreStatus::Ok) {
        return Fail(err, "cannot store the reward");
    }
    out << "reward " << sequence << " granted to " << player << "\n";
    return 0;
}

// The order of the tests matters: list has two words and the other forms three. "version list x"
// passes the first test by, has three words, and ends as an unknown version command.
int Version(Store& store, const Arguments& a, std::ostream& out, std::ostream& err) {
    a.AllowOnly({});
    const std::string verb = a.words.size() > 1 ? a.words[1] : "";
    if (verb == "list" && a.words.size() == 2) {
        std::vector<std::pair<std::string, bool>> versions;
        std::optional<std::string> unlisted;
        // Both reads must succeed before anything is printed, so a failure does not leave half a
        // list on out.
        if (store.ListVersions(&versions) != StoreStatus::Ok ||
            store.GetSetting("unlisted_versions", &unlisted) != StoreStatus::Ok) {
            return Fail(err, "cannot read the versions");
        }
        for (const auto& [version, accepted] : versions) {
            out << version << (accepted ? " accepted\n" : " refused\n");
        }
        // A setting that was never stored is shown as accept.
        out << "unlisted versions: " << unlisted.value_or("accept") << "\n";
        return 0;
    }
    if (a.words.size() != 3) {
        throw UsageError{
            "version needs accept VERSION, refuse VERSION, unlisted accept|refuse "
            "or list"};
    }
    const std::string& target = a.words[2];
    if (verb == "unlisted") {
        if (target != "accept" && target != "refuse") {
            throw UsageError{"version unlisted takes accept or refuse"};
        }
        if (store.SetSetting("unlisted_versions", target) != StoreStatus::Ok) {
            return Fail(err, "cannot store the setting");
        }
        out << "unlisted versions: " << target << "\n";
        return 0;
    }
    if (verb != "accept" && verb != "refuse") {
        throw UsageError{"unknown version command " + verb};
    }
    if (target.empty() || !IsPrintableText(target, 64)) {
        throw UsageError{"a version is 1 to 64 printable bytes"};
    }
    if (store.SetVersion(target, verb == "accept") != StoreStatus::Ok) {
        return Fail(err, "cannot store the version");
    }
    out << target << (verb == "accept" ? " accepted\n" : " refused\n");
    return 0;
}

// The player must load, but the week's score and the pending rewards are extras: if either read
// fails, its line is left out and the command still returns 0.
int PlayerShow(Store& store, const Clock& clock, const Arguments& a, std::ostream& out,
               std::ostream& err) {
    a.AllowOnly({});
    if (a.words.size() != 3) {
        throw UsageError{"player show needs one PLAYER"};
    }
    Profile profile;
    const StoreStatus status = store.LoadPlayer(a.words[2], &profile);
    if (status == StoreStatus::NotFound) {
        return Fail(err, "no player " + a.words[2]);
    }
    if (status != StoreStatus::Ok) {
        return Fail(err, "cannot read the player");
    }
    out << "player " << profile.id << "\nname " << DecodedName(profile.name) << " (" << profile.name
        << ")\nlanguage " << profile.language << "\n";
    std::size_t count = 0;
    const ProfileKey* keys = GetProfileKeys(&count);
    // The profile's values run parallel to the key table, so one index serves both. Keys without a
    // column are skipped, not removed, which keeps the two in step.
    for (std::size_t i = 0; i < count; ++i) {
        if (keys[i].column != nullptr) {
            out << keys[i].key << profile.values[i] << "\n";
        }
    }
    std::optional<std::int64_t> week;
    // A successful read can leave week empty, so the optional is tested before it is dereferenced.
    if (store.WeekScore(WeekKey(clock.Now()), profile.id, &week) == StoreStatus::Ok && week) {
        out << "this week's best " << *week << "\n";
    }
    std::vector<Reward> rewards;
    if (store.PendingRewards(profile.id, &rewards) == StoreStatus::Ok) {
        out << "pending rewards " << rewards.size() << "\n";
    }
    return 0;
}

// The week a ranking command names: this, last, all (0, when allowed) or any date in it.
int WeekArgument(const Clock& clock, const Arguments& a, const char* verb, bool allowAll) {
    a.AllowOnly({});
    const std::string which = a.words.size() > 2 ? a.words[2] : "this";
    if (a.words.size() > 3) {
        throw UsageError{std::string("ranking ") + verb + " takes one week"};
    }
    int week = WeekKey(clock.Now());
    if (which == "last") {
        week = PreviousWeekKey(week);
    } else if (which == "all" && allowAll) {
        // 0 is a marker, not a week key; RankingRebuild passes it on and prints it as "every
        // week". Where all is not allowed, the word falls through to the date branch instead.
        week = 0;
    } else if (which != "this") {
        std::int64_t days = 0;
        if (!ParseDateKey(which, &days)) {
            throw UsageError{std::string("ranking ") + verb + " takes this, last" +
                             (allowAll ? ", all" : "") + " or a date YYYYMMDD"};
        }
        week = WeekKey(CivilFromDays(days));
    }
    return week;
}

// Rebuilding is reached through the concrete class, so the cast finds out whether this store is a
// PostgresStore and gives null if not. The week is parsed first, so a bad week is reported before
// an unsuitable store.
int RankingRebuild(Store& store, const Clock& clock, const Arguments& a, std::ostream& out,
                   std::ostream& err) {
    const int week = WeekArgument(clock, a, "rebuild", true);
    auto* postgres = dynamic_cast<PostgresStore*>(&store);
    if (postgres == nullptr || postgres->Ranking() == nullptr) {
        throw UsageError{"ranking rebuild needs --store postgres://... and --ranking redis://..."};
    }
    std::string error;
    if (!postgres->RebuildRanking(week, &error)) {
        return Fail(err, "the ranking was not rebuilt: " + error);
    }
    out << (week == 0 ? std::string("every week") : "the week of " + std::to_string(week))
        << " rebuilt in Redis from the database\n";
    return 0;
}

int RankingShow(Store& store, const Clock& clock, const Arguments& a, std::ostream& out,
                std::ostream& err) {
    // Passing false keeps the marker 0 out of TopScores, which is asked for at most 50 entries.
    const int week = WeekArgument(clock, a, "show", false);
    std::vector<RankEntry> top;
    if (store.TopScores(week, 50, &top) != StoreStatus::Ok) {
        return Fail(err, "cannot read the ranking");
    }
    out << "week of " << week << ": " << top.size() << " entries\n";
    for (const RankEntry& entry : top) {
        out << entry.rank << "\t" << entry.score << "\t" << DecodedName(entry.name) << "\n";
    }
    return 0;
}

int StatsShow(Store& store, std::ostream& out, std::ostream& err) {
    StatisticsSummary summary;
    if (store.SummariseStatistics(&summary) != StoreStatus::Ok) {
        return Fail(err, "cannot read the statistics");
    }
    for (const auto& [code, count] : summary.storedByCode) {
        out << code << "\t" << count << "\n";
    }
    out << "malformed\t" << summary.malformed << "\n";
    return 0;
}

// Commands matched with a size of 2 take no further words, so an extra word makes them unknown.
// The others are matched without a count; their handlers check it and give a message of their own.
int Dispatch(Store& store, const Clock& clock, const Arguments& a, std::ostream& out,
             std::ostream& err) {
    const std::string group = a.words.empty() ? "" : a.words[0];
    const std::string verb = a.words.size() > 1 ? a.words[1] : "";
    if (group == "notice" && verb == "set" && a.words.size() == 2) {
        return NoticeSet(store, a, out, err);
    }
    if (group == "notice" && verb == "clear" && a.words.size() == 2) {
        return NoticeClear(store, a, out, err);
    }
    if (group == "notice" && verb == "show" && a.words.size() == 2) {
        a.AllowOnly({});
        return NoticeShow(store, out, err);
    }
    if (group == "reward" && verb == "grant") {
        return RewardGrant(store, clock, a, out, err);
    }
    if (group == "version") {
        return Version(store, a, out, err);
    }
    if (group == "player" && verb == "show") {
        return PlayerShow(store, clock, a, out, err);
    }
    if (group == "ranking" && verb == "show") {
        return RankingShow(store, clock, a, out, err);
    }
    if (group == "ranking" && verb == "rebuild") {
        return RankingRebuild(store, clock, a, out, err);
    }
    if (group == "stats" && verb == "show" && a.words.size() == 2) {
        a.AllowOnly({});
        return StatsShow(store, out, err);
    }
    throw UsageError{group.empty() ? "no command given" : "unknown command " + group + " " + verb};
}

}  // namespace

int RunAdmin(const std::vector<std::string>& args, const Clock& clock, std::ostream& out,
             std::ostream& err) {
    // Where the data is: the options right after "admin", as the server takes them.
    std::string database, storeAddress, rankingAddress;
    std::size_t from = 0;
    // Needs two arguments left, so a trailing --db without a value ends the loop and Split reports
    // the missing value.
    while (args.size() >= from + 2 &&
           (args[from] == "--db" || args[from] == "--store" || args[from] == "--ranking")) {
        std::string& target = args[from] == "--db"      ? database
                              : args[from] == "--store" ? storeAddress
                                                        : rankingAddress;
        target = args[from + 1];
        from += 2;
    }
    // Comes before Split, which would demand a value after --help, and before the store is opened,
    // so the usage can be read with no database at hand.
    if (args.size() > from && (args[from] == "help" || args[from] == "--help")) {
        out << kAdminUsage;
        return 0;
    }
    try {
        const Arguments arguments = Split(args, from);
        // A late --db would otherwise be refused only after the store chosen without it had been
        // opened.
        for (const char* option : {"db", "store", "ranking"}) {
            if (arguments.Option(option)) {
                throw UsageError{std::string("--") + option + " goes right after admin"};
            }
        }
        std::string error;
        const std::optional<StoreSettings> settings =
            ResolveStoreSettings(storeAddress, database, rankingAddress, &error);
        if (!settings) {
            throw UsageError{error};
        }
        // Opened before Dispatch looks at the command, so even an unknown command gets this far.
        // The unique_ptr releases the store on a normal return and also when a handler throws.
        std::unique_ptr<Store> store = OpenConfiguredStore(*settings, 2, &error);
        if (!store) {
            return Fail(err, error);
        }
        return Dispatch(*store, clock, arguments, out, err);
    } catch (const UsageError& usage) {
        err << "quorvane-server admin: " << usage.what << "\n" << kAdminUsage;
        return 2;
    }
}

}  // namespace server
