// A player's place this week (what "0103" asks after every game and on the ranking screen)
// for the last of 1,000, 100,000 and 1,000,000 entries: from the store's rank index (the two
// newest weeks) and, for the same entries in an older week, by counting in the table, the
// way every week was answered before. Goal: the indexed place costs the same at a million
// entries as at a thousand.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <string>

#include "AnchorReporter.h"
#include "server/store/SqliteStore.h"

namespace {

using server::Neighbourhood;
using server::SqliteStore;
using server::StoreStatus;

constexpr int kOldWeek = 20141006;   // outside the index: two newer weeks exist
constexpr int kLastWeek = 20141013;  // one entry
constexpr int kThisWeek = 20141020;  // the same entries as the old week

void SeedWeek(sqlite3* db, int week, int entries) {
    sqlite3_stmt* score = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO week_scores (week, player_id, name, score, reached_seq) "
                       "VALUES (?1, ?2, '4B696D', ?3, ?4)",
                       -1, &score, nullptr);
    for (int i = 0; i < entries; ++i) {
        const std::string id = "weekly" + std::to_string(i);
        sqlite3_bind_int(score, 1, week);
        sqlite3_bind_text(score, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(score, 3, entries - i);  // the last seeded is the last placed
        sqlite3_bind_int64(score, 4, static_cast<sqlite3_int64>(week) * 10000000 + i);
        sqlite3_step(score);
        sqlite3_reset(score);
    }
    sqlite3_finalize(score);
}

// One store per size, seeded straight into its file in one transaction (the store's own
// writes sync one change at a time, far too slow for a million rows), then opened again so
// that the index is built from the table as at a start.
SqliteStore& StoreWith(int entries) {
    static std::map<int, std::unique_ptr<SqliteStore>> stores;
    std::unique_ptr<SqliteStore>& store = stores[entries];
    if (!store) {
        char folder[] = "/tmp/bench-week-rank-XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            std::abort();
        }
        const std::string path = std::string(folder) + "/server.db";
        std::string error;
        SqliteStore::Open(path, &error).reset();  // the schema
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        SeedWeek(db, kOldWeek, entries);
        SeedWeek(db, kLastWeek, 1);
        SeedWeek(db, kThisWeek, entries);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        store = SqliteStore::Open(path, &error);
        if (!store) {
            std::abort();
        }
    }
    return *store;
}

void PlaceOfTheLast(benchmark::State& state, int week) {
    const int entries = static_cast<int>(state.range(0));
    SqliteStore& store = StoreWith(entries);
    const std::string last = "weekly" + std::to_string(entries - 1);
    for (auto _ : state) {
        Neighbourhood around;
        if (store.NeighbourhoodOf(week, last, &around) != StoreStatus::Ok || !around.own ||
            around.own->rank != entries) {
            state.SkipWithError("wrong place");
            return;
        }
        benchmark::DoNotOptimize(around);
    }
}

void BM_PlaceIndexed(benchmark::State& state) {
    PlaceOfTheLast(state, kThisWeek);
}
void BM_PlaceCountedInTheTable(benchmark::State& state) {
    PlaceOfTheLast(state, kOldWeek);
}
BENCHMARK(BM_PlaceIndexed)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlaceCountedInTheTable)
    ->Arg(1000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return quorvane_bench::RunWithAnchors(
        argc, argv,
        {{"BM_PlaceIndexed/1000000", "BM_PlaceIndexed/1000"},
         {"BM_PlaceIndexed/1000000", "BM_PlaceCountedInTheTable/1000000"},
         {"BM_PlaceCountedInTheTable/1000000", "BM_PlaceCountedInTheTable/1000"}});
}
