/*
 * Keeps weekly rankings in Redis sorted sets and answers nothing or false whenever Redis cannot,
 * so the caller can fall back to its table. Calls that need Redis borrow a connection through
 * Acquire, run a script or plain command on it and hand it back through Release. A rebuild must
 * run BeginRebuild, then RecordBatch, then MarkWhole, because Top and AroundOf give no answer for
 * a week without its marker. The mutex guards the idle connections and the retry time, and is not
 * held while connecting or running a command.
 */
#include "server/store/RedisRanking.h"

#include <hiredis/hiredis.h>

#include <cstdio>
#include <cstdlib>

#include "base/Log.h"

namespace server {

namespace {

// The largest value that prints in 18 digits. kRecordScript compares characters 1 to 18, so this
// value, kMemberDigits and the width in MemberText must change together.
constexpr std::int64_t kMemberDigitsTop = 999999999999999999;  // 18 nines
constexpr std::size_t kMemberDigits = 18;
// A dead Redis is tried again after this long; meanwhile the table answers.
constexpr auto kRetryDelay = std::chrono::milliseconds(1000);

// Moves the player's member forward to ARGV[3] unless the hash already names a member
// reached later (fewer inverted digits... i.e. bytewise smaller or equal digits).
const char* kRecordScript =
    "local old = redis.call('HGET', KEYS[2], ARGV[1]) "
    "if old then "
    "  if string.sub(old, 1, 18) <= string.sub(ARGV[3], 1, 18) then return 0 end "
    "  redis.call('ZREM', KEYS[1], old) "
    "end "
    "redis.call('ZADD', KEYS[1], ARGV[2], ARGV[3]) "
    "redis.call('HSET', KEYS[2], ARGV[1], ARGV[3]) "
    "return 1";

// Redis runs a script without letting other commands in, so a rebuild cannot empty the set between
// the marker test and the range. A Lua false arrives as a nil reply, which Top takes as no answer.
// The range end is inclusive: a limit of 10 asks for ranks 0 to 9.
const char* kTopScript =
    "if redis.call('EXISTS', KEYS[3]) == 0 then return false end "
    "return redis.call('ZREVRANGE', KEYS[1], 0, tonumber(ARGV[1]) - 1, 'WITHSCORES')";

// Fetches the member with its neighbours. Rank 5 gives ranks 4 to 6; rank 0 gives 0 to 1, so the
// player's own member then comes first instead of second.
const char* kAroundScript =
    "if redis.call('EXISTS', KEYS[3]) == 0 then return false end "
    "local r = redis.call('ZREVRANK', KEYS[1], ARGV[1]) "
    "if not r then return false end "
    "local from = r - 1 "
    "if from < 0 then from = 0 end "
    "return {r, redis.call('ZREVRANGE', KEYS[1], from, r + 1, 'WITHSCORES')}";

// One week's keys, in one hash slot (the braces) so that a Redis cluster keeps them
// together for the scripts.
struct WeekKeys {
    std::string set, members, whole;
    explicit WeekKeys(int weekKey) {
        const std::string base = "quorvane:{week:" + std::to_string(weekKey) + "}";
        set = base + ":set";
        members = base + ":members";
        whole = base + ":whole";
    }
};

struct ReplyDeleter {
    void operator()(redisReply* reply) const { freeReplyObject(reply); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

// WITHSCORES gives a flat list of member and score pairs, so index 1 reads elements 2 and 3. An
// index past the end yields nothing, which is how AroundOf learns that nobody is below.
std::optional<RedisRanking::Member> MemberAt(const redisReply* list, std::size_t index) {
    if (list->type != REDIS_REPLY_ARRAY || index * 2 + 1 >= list->elements) {
        return std::nullopt;
    }
    const redisReply* member = list->element[index * 2];
    const redisReply* score = list->element[index * 2 + 1];
    if (member->type != REDIS_REPLY_STRING || score->type != REDIS_REPLY_STRING ||
        member->len <= kMemberDigits + 1) {
        return std::nullopt;
    }
    RedisRanking::Member out;
    out.id = std::string(member->str + kMemberDigits + 1, member->len - kMemberDigits - 1);
    out.score = std::strtoll(score->str, nullptr, 10);
    return out;
}

}  // namespace

// One connection; a command that fails (Redis away, a timeout) leaves it unhealthy and
// it is dropped.
class RedisRanking::Session {
public:
    explicit Session(redisContext* context) : m_context(context) {}
    ~Session() { redisFree(m_context); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The reply, or null when the connection failed (an error reply is returned as such).
    Reply Command(const std::vector<std::string>& words) {
        // Explicit lengths keep an id with spaces or zero bytes as one argument. The pointers
        // borrow from words, which must live until the call returns.
        std::vector<const char*> pointers;
        std::vector<std::size_t> lengths;
        for (const std::string& word : words) {
            pointers.push_back(word.data());
            lengths.push_back(word.size());
        }
        return Reply(static_cast<redisReply*>(redisCommandArgv(
            m_context, static_cast<int>(words.size()), pointers.data(), lengths.data())));
    }
    // Many commands in one round trip; false when any failed.
    bool Pipeline(const std::vector<std::vector<std::string>>& commands) {
        for (const std::vector<std::string>& words : commands) {
            std::vector<const char*> pointers;
            std::vector<std::size_t> lengths;
            for (const std::string& word : words) {
                pointers.push_back(word.data());
                lengths.push_back(word.size());
            }
            // This copies the command into the connection's output buffer, so the pointer lists
            // need not outlive the loop turn.
            if (redisAppendCommandArgv(m_context, static_cast<int>(words.size()), pointers.data(),
                                       lengths.data()) != REDIS_OK) {
                return false;
            }
        }
        // Reading goes on after an error reply, because a reply left unread would be taken as the
        // answer to the next command on this connection.
        bool ok = true;
        for (std::size_t i = 0; i < commands.size(); ++i) {
            void* raw = nullptr;
            if (redisGetReply(m_context, &raw) != REDIS_OK) {
                return false;
            }
            Reply reply(static_cast<redisReply*>(raw));
            ok = ok && reply->type != REDIS_REPLY_ERROR;
        }
        return ok;
    }
    bool Broken() const { return m_context->err != 0; }

private:
    redisContext* m_context;
};

RedisRanking::RedisRanking(RedisTarget target, int connections)
    : m_target(std::move(target)), m_capacity(std::max(1, connections)) {}

RedisRanking::~RedisRanking() = default;

// A reached of 5 gives 999999999999999994 and 7 gives 999999999999999992, so the later one sorts
// lower. reached must stay between 0 and kMemberDigitsTop, or the text is no longer 18 plain
// digits and the order breaks.
std::string RedisRanking::MemberText(std::int64_t reached, const std::string& id) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%018lld",
                  static_cast<long long>(kMemberDigitsTop - reached));
    return std::string(digits) + ":" + id;
}

// The caller owns the returned session and must pass it to Release once. Idle sessions are handed
// out even during the retry delay, which holds back only new connections.
RedisRanking::Session* RedisRanking::Acquire() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_idle.empty()) {
            Session* session = m_idle.back().release();
            m_idle.pop_back();
            return session;
        }
        if (std::chrono::steady_clock::now() < m_retryAfter) {
            return nullptr;
        }
        ++m_open;
    }
    // Connecting happens outside the lock, so other threads can still take idle sessions during
    // the wait of up to 300 ms.
    const timeval connectTimeout{0, 300 * 1000};
    redisContext* context =
        redisConnectWithTimeout(m_target.host.c_str(), m_target.port, connectTimeout);
    bool ready = context != nullptr && context->err == 0;
    if (ready) {
        const timeval commandTimeout{1, 0};
        redisSetTimeout(context, commandTimeout);
    }
    std::unique_ptr<Session> session(ready ? new Session(context) : nullptr);
    // No Session owns the context yet, so it is freed by hand; redisFree accepts null.
    if (!ready) {
        redisFree(context);
    }
    if (session && !m_target.password.empty()) {
        Reply auth = session->Command({"AUTH", m_target.password});
        ready = auth && auth->type != REDIS_REPLY_ERROR;
    }
    if (session && ready && m_target.database != 0) {
        Reply select = session->Command({"SELECT", std::to_string(m_target.database)});
        ready = select && select->type != REDIS_REPLY_ERROR;
    }
    if (!ready) {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_open;
        m_retryAfter = std::chrono::steady_clock::now() + kRetryDelay;
        return nullptr;
    }
    return session.release();
}

// owned is declared before the lock, so a session that is not kept is closed after the mutex is
// released. m_capacity limits the idle sessions, not those lent out.
void RedisRanking::Release(Session* session, bool healthy) {
    std::unique_ptr<Session> owned(session);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (healthy && !owned->Broken() && static_cast<int>(m_idle.size()) < m_capacity) {
        m_idle.push_back(std::move(owned));
        return;
    }
    --m_open;
    if (!healthy || owned->Broken()) {
        // The others are likely broken too: drop them and wait before trying again.
        m_open -= static_cast<int>(m_idle.size());
        m_idle.clear();
        m_retryAfter = std::chrono::steady_clock::now() + kRetryDelay;
    }
}

bool RedisRanking::Check(std::string* error) {
    Session* session = Acquire();
    if (session == nullptr) {
        *error = "Redis at " + m_target.host + ":" + std::to_string(m_target.port) +
                 " does not answer (or refused the password)";
        return false;
    }
    // A Redis that demands a password when none is set answers with an error reply, so that counts
    // as a failure too.
    Reply pong = session->Command({"PING"});
    const bool ok = pong && pong->type != REDIS_REPLY_ERROR;
    Release(session, ok);
    if (!ok) {
        *error = "Redis did not answer PING";
    }
    return ok;
}

bool RedisRanking::Record(int weekKey, const std::string& id, std::int64_t score,
                          std::int64_t reached) {
    Session* session = Acquire();
    if (session == nullptr) {
        return false;
    }
    const WeekKeys keys(weekKey);
    Reply reply = session->Command({"EVAL", kRecordScript, "2", keys.set, keys.members, id,
                                    std::to_string(score), MemberText(reached, id)});
    // The script's 0 (an equal or later member is already held) is success as well as its 1. An
    // error reply returns false but keeps the connection, which did answer.
    const bool ok = reply && reply->type == REDIS_REPLY_INTEGER;
    Release(session, reply != nullptr);
    return ok;
}

std::optional<std::vector<RedisRanking::Member>> RedisRanking::Top(int weekKey, int limit) {
    Session* session = Acquire();
    if (session == nullptr) {
        return std::nullopt;
    }
    const WeekKeys keys(weekKey);
    Reply reply = session->Command(
        {"EVAL", kTopScript, "3", keys.set, keys.members, keys.whole, std::to_string(limit)});
    Release(session, reply != nullptr);
    if (!reply || reply->type != REDIS_REPLY_ARRAY) {
        return std::nullopt;
    }
    // A whole week without members gives an empty list, not nothing. One malformed pair discards
    // the entire answer, so no rank is silently skipped.
    std::vector<Member> members;
    for (std::size_t i = 0; i * 2 + 1 < reply->elements; ++i) {
        std::optional<Member> member = MemberAt(reply.get(), i);
        if (!member) {
            return std::nullopt;
        }
        members.push_back(std::move(*member));
    }
    return members;
}

std::optional<RedisRanking::Around> RedisRanking::AroundOf(int weekKey, const std::string& id,
                                                           std::int64_t score,
                                                           std::int64_t reached) {
    Session* session = Acquire();
    if (session == nullptr) {
        return std::nullopt;
    }
    const WeekKeys keys(weekKey);
    Reply reply = session->Command(
        {"EVAL", kAroundScript, "3", keys.set, keys.members, keys.whole, MemberText(reached, id)});
    Release(session, reply != nullptr);
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements != 2 ||
        reply->element[0]->type != REDIS_REPLY_INTEGER) {
        return std::nullopt;
    }
    Around around;
    around.place = reply->element[0]->integer;
    const redisReply* list = reply->element[1];
    std::size_t own = around.place > 0 ? 1 : 0;
    if (own == 1) {
        around.above = MemberAt(list, 0);
    }
    // The member text fixes the id and the reached order but not the score, so the score is
    // checked against the caller's; on a mismatch there is no answer.
    std::optional<Member> self = MemberAt(list, own);
    if (!self || self->id != id || self->score != score) {
        return std::nullopt;
    }
    around.below = MemberAt(list, own + 1);
    return around;
}

std::optional<bool> RedisRanking::Whole(int weekKey) {
    Session* session = Acquire();
    if (session == nullptr) {
        return std::nullopt;
    }
    Reply reply = session->Command({"EXISTS", WeekKeys(weekKey).whole});
    Release(session, reply != nullptr);
    if (!reply || reply->type != REDIS_REPLY_INTEGER) {
        return std::nullopt;
    }
    return reply->integer == 1;
}

bool RedisRanking::BeginRebuild(int weekKey) {
    Session* session = Acquire();
    if (session == nullptr) {
        return false;
    }
    const WeekKeys keys(weekKey);
    // The marker goes first: from here on every reader asks the table.
    const bool ok =
        session->Pipeline({{"DEL", keys.whole}, {"DEL", keys.set}, {"DEL", keys.members}});
    // An error reply leaves the connection usable, so it returns to the pool; a connection error
    // drops it.
    Release(session, ok || !session->Broken());
    return ok;
}

bool RedisRanking::RecordBatch(int weekKey, const std::vector<Entry>& entries) {
    if (entries.empty()) {
        return true;
    }
    Session* session = Acquire();
    if (session == nullptr) {
        return false;
    }
    const WeekKeys keys(weekKey);
    std::vector<std::vector<std::string>> commands;
    commands.reserve(entries.size());
    for (const Entry& entry : entries) {
        commands.push_back({"EVAL", kRecordScript, "2", keys.set, keys.members, entry.id,
                            std::to_string(entry.score), MemberText(entry.reached, entry.id)});
    }
    // A failure may leave part of the batch recorded. Sending it again is harmless, because the
    // script skips a member whose digits equal the held ones.
    const bool ok = session->Pipeline(commands);
    Release(session, ok || !session->Broken());
    return ok;
}

bool RedisRanking::MarkWhole(int weekKey) {
    Session* session = Acquire();
    if (session == nullptr) {
        return false;
    }
    // Readers test only that the key exists, so set it only after the last batch succeeded.
    Reply reply = session->Command({"SET", WeekKeys(weekKey).whole, "1"});
    const bool ok = reply && reply->type != REDIS_REPLY_ERROR;
    Release(session, reply != nullptr);
    return ok;
}

}  // namespace server
