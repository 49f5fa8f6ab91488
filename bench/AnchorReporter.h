#pragma once

// What a figure means is clearest beside the figure it should be compared with, measured in
// the same run on the same machine: the field cipher beside OpenSSL, a frame beside the
// 16.7 ms a 60 Hz display gives it. A bench program's main passes its anchors to this
// reporter, which prints the usual table and then one line per anchor with the ratio, so a
// regression shows as a ratio whatever the machine.
//
//   int main(int argc, char** argv) {
//       return quorvane_bench::RunWithAnchors(argc, argv,
//           {{"BM_Ours/64", "BM_OpenSsl/64"}}, {{"BM_Frame", 16.7e-3, "the 60 Hz frame"}});
//   }

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace quorvane_bench {

// A benchmark measured beside another of the same run.
struct PeerAnchor {
    std::string name;    // the figure, e.g. "BM_FieldCipherEncrypt/64"
    std::string anchor;  // what it is measured against
};

// A benchmark measured against a fixed budget, in seconds per iteration.
struct BudgetAnchor {
    std::string name;
    double seconds;
    std::string what;  // "the 60 Hz frame"
};

class AnchorReporter : public benchmark::ConsoleReporter {
public:
    AnchorReporter(std::vector<PeerAnchor> peers, std::vector<BudgetAnchor> budgets)
        : m_peers(std::move(peers)), m_budgets(std::move(budgets)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.iterations > 0) {
                m_seconds[run.benchmark_name()] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n");
        for (const PeerAnchor& peer : m_peers) {
            const double* ours = Find(peer.name);
            const double* theirs = Find(peer.anchor);
            if (ours != nullptr && theirs != nullptr && *theirs > 0.0) {
                std::printf("anchor: %-40s %10s = %6.3g x %s (%s)\n", peer.name.c_str(),
                            Time(*ours).c_str(), *ours / *theirs, peer.anchor.c_str(),
                            Time(*theirs).c_str());
            }
        }
        for (const BudgetAnchor& budget : m_budgets) {
            if (const double* ours = Find(budget.name)) {
                std::printf("anchor: %-40s %10s = %6.3g x %s (%s)\n", budget.name.c_str(),
                            Time(*ours).c_str(), *ours / budget.seconds, budget.what.c_str(),
                            Time(budget.seconds).c_str());
            }
        }
        std::fflush(stdout);
    }

private:
    const double* Find(const std::string& name) const {
        const auto found = m_seconds.find(name);
        return found != m_seconds.end() ? &found->second : nullptr;
    }

    static std::string Time(double seconds) {
        char text[32];
        if (seconds >= 1e-3) {
            std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
        } else if (seconds >= 1e-6) {
            std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
        } else {
            std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
        }
        return text;
    }

    std::vector<PeerAnchor> m_peers;
    std::vector<BudgetAnchor> m_budgets;
    std::map<std::string, double> m_seconds;  // real time per iteration, by benchmark name
};

// The standard main of a bench program, with its anchors printed after the table.
inline int RunWithAnchors(int argc, char** argv, std::vector<PeerAnchor> peers,
                          std::vector<BudgetAnchor> budgets = {}) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    AnchorReporter reporter(std::move(peers), std::move(budgets));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace quorvane_bench
