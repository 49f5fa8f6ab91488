// Splitting and parsing the largest reply the ranking screen reads: this week's top 50.
// The whole-list parse logs every field, so the log goes to a sink that drops the lines
// (the formatting cost stays in the figure, as it does with the engine's log).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "base/Log.h"
#include "net/RankingProcess.h"
#include "util/MyFormat.h"

using namespace game;

namespace {

// Stamp, then 50 entries of a 21-byte UTF-8 name in hexadecimal, a rank and a score.
std::string FullRankingReply() {
    std::string reply = "0000&0&20141001093000";
    for (int rank = 1; rank <= 50; ++rank) {
        reply += "&EAB980EC9AB0EBB984EAB980EC9AB0EBB984EAB980^" + std::to_string(rank) + "^" +
                 std::to_string(2000000 - rank * 137);
    }
    return reply;
}

// Selects the whole-list view without an exchange, so DoParse can run on a given reply.
class RankingReplyParser : public CRankingProcess {
public:
    explicit RankingReplyParser(Request view) { SetRequest(view); }
    bool Parse(const char* reply) {
        GetRankingInfo().CBasicInfo::DoParse(reply);
        return DoParse();
    }
};

void BM_ExplodeRankingReply(benchmark::State& state) {
    const std::string reply = FullRankingReply();
    std::vector<std::string> fields;
    for (auto _ : state) {
        CMyFormat::Explode(fields, "&", reply.c_str(), true);
        benchmark::DoNotOptimize(fields.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ExplodeRankingReply);

void BM_ParseFullRankingReply(benchmark::State& state) {
    const std::string reply = FullRankingReply();
    base::setLogSink([](const std::string&) {});
    RankingReplyParser parser(Request::RankingAll);
    for (auto _ : state) {
        parser.Parse(reply.c_str());
        benchmark::DoNotOptimize(parser.GetRankingList().data());
    }
    if (parser.GetRankingList().size() != 50) {
        state.SkipWithError("the reply did not parse into 50 entries");
    }
    base::setLogSink({});
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ParseFullRankingReply);

// The same 50 entries through the neighbourhood view, which parses without logging: the
// difference to the figure above is the cost of the 52 log lines.
void BM_ParseRankingReplyUnlogged(benchmark::State& state) {
    const std::string reply = FullRankingReply();
    RankingReplyParser parser(Request::RankingMy);
    for (auto _ : state) {
        parser.Parse(reply.c_str());
        benchmark::DoNotOptimize(parser.GetMyRankingList().data());
    }
    if (parser.GetMyRankingList().size() != 50) {
        state.SkipWithError("the reply did not parse into 50 entries");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ParseRankingReplyUnlogged);

}  // namespace

BENCHMARK_MAIN();
