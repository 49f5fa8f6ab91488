#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/store/Store.h"

struct redisContext;

namespace server {

// Where the rankings' Redis is: redis://HOST:PORT[/DB]; the password (AUTH) from its own
// setting, never from the address.
struct RedisTarget {
    std::string host = "127.0.0.1";
    int port = 6379;
    int database = 0;
    std::string password;
};

// The weekly rankings' copy in Redis: one sorted set per week whose members order exactly
// as the ranking does. A member is "<18 digits>:<player id>", the digits being
// 999999999999999999 minus the order in which the player reached the score: among equal
// scores Redis orders members bytewise, so in descending order whoever reached the score
// first comes first. A hash per week names each player's current member, and a marker key
// says the week's set is whole (built from the table since Redis last lost it).
//
// The database stays the source of truth: every answer here is optional, and the caller
// asks the table when Redis is away, the week is not marked whole, or Redis does not hold
// the member the table names. Safe from any thread.
class RedisRanking {
public:
    explicit RedisRanking(RedisTarget target, int connections = 4);
    ~RedisRanking();
    RedisRanking(const RedisRanking&) = delete;
    RedisRanking& operator=(const RedisRanking&) = delete;

    struct Member {
        std::string id;
        std::int64_t score = 0;
    };

    // Connects once; the error text when Redis does not answer.
    bool Check(std::string* error);

    // A committed new best: the player's member moves to (score, reached) unless Redis
    // already holds a later one (another process's, arrived first). False when Redis is
    // away (the caller keeps it pending).
    bool Record(int weekKey, const std::string& id, std::int64_t score, std::int64_t reached);

    // The first `limit` members of a whole week.
    std::optional<std::vector<Member>> Top(int weekKey, int limit);
    // The 0-based place of the player's member (score, reached) and the members above and
    // below; nothing when the week is not whole or the member is not there.
    struct Around {
        std::int64_t place = 0;
        std::optional<Member> above, below;
    };
    std::optional<Around> AroundOf(int weekKey, const std::string& id, std::int64_t score,
                                   std::int64_t reached);

    // Whether the week's set is marked whole; nothing when Redis is away.
    std::optional<bool> Whole(int weekKey);
    // A rebuild: the set, its hash and its marker are removed, the table's entries are
    // recorded (in batches), then the week is marked whole.
    bool BeginRebuild(int weekKey);
    struct Entry {
        std::string id;
        std::int64_t score = 0;
        std::int64_t reached = 0;
    };
    bool RecordBatch(int weekKey, const std::vector<Entry>& entries);
    bool MarkWhole(int weekKey);

    // The member text of (reached, id).
    static std::string MemberText(std::int64_t reached, const std::string& id);

private:
    class Session;
    // A session to run commands on, or null when Redis is away (and was tried within the
    // last second: a dead Redis costs a request nothing but this check).
    Session* Acquire();
    void Release(Session* session, bool healthy);

    RedisTarget m_target;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Session>> m_idle;
    int m_capacity;
    int m_open = 0;
    std::chrono::steady_clock::time_point m_retryAfter{};
};

}  // namespace server
