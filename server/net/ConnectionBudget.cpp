/*
 * Works out how many connections fit under the process's descriptor limit. It counts the
 * descriptors open now, raises the soft limit if the wanted number would not fit, and passes both
 * figures to BudgetConnections for the arithmetic.
 */
#include "server/net/ConnectionBudget.h"

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>

namespace server {

namespace {

// The descriptors this process has open now.
int CountOpenDescriptors() {
    DIR* directory = opendir("/proc/self/fd");
    if (directory == nullptr) {
        return 64;  // no /proc: assume a generous number in use
    }
    int count = 0;
    while (const dirent* entry = readdir(directory)) {
        if (entry->d_name[0] != '.') {
            ++count;
        }
    }
    closedir(directory);
    return count - 1;  // the directory's own descriptor
}

}  // namespace

ConnectionBudget BudgetConnections(int wanted, long descriptorLimit, int descriptorsInUse) {
    const long available = descriptorLimit - descriptorsInUse - kSpareDescriptors;
    // With a limit of 1024 and 40 in use, 968 are available, so 2000 wanted becomes 968 and counts
    // as clamped. The floor of 1 holds even when nothing is left.
    const int connections = static_cast<int>(std::max<long>(1, std::min<long>(wanted, available)));
    return ConnectionBudget{connections, connections < wanted, descriptorLimit};
}

ConnectionBudget BudgetConnectionsForThisProcess(int wanted) {
    const int inUse = CountOpenDescriptors();
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        // The limit is unknown, so pass one that leaves exactly 1 available.
        return BudgetConnections(wanted, inUse + kSpareDescriptors + 1, inUse);
    }
    const rlim_t needed = static_cast<rlim_t>(wanted) + static_cast<rlim_t>(inUse) +
                          static_cast<rlim_t>(kSpareDescriptors);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
        rlimit raised = limit;
        raised.rlim_cur =
            limit.rlim_max == RLIM_INFINITY ? needed : std::min(needed, limit.rlim_max);
        // If raising fails, limit keeps its old value and the budget shrinks to that.
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit = raised;
        }
    }
    const long soft = limit.rlim_cur == RLIM_INFINITY ? static_cast<long>(needed)
                                                      : static_cast<long>(limit.rlim_cur);
    return BudgetConnections(wanted, soft, inUse);
}

int DefaultShareOf(int connections) {
    // Below 8 connections the division gives 0, which would admit nobody.
    return std::max(1, connections / 8);
}

}  // namespace server
