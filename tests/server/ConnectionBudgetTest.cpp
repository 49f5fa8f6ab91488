#include <gtest/gtest.h>

#include "server/net/ConnectionBudget.h"

using server::BudgetConnections;
using server::ConnectionBudget;

namespace {

struct BudgetCase {
    int wanted;
    long limit;
    int inUse;
    int connections;
    bool clamped;
};

TEST(ConnectionBudgetTest, TheBoundFitsTheDescriptorLimit) {
    const BudgetCase cases[] = {
        {512, 20000, 20, 512, false},
        {1000, 1024, 20, 1024 - 20 - server::kSpareDescriptors, true},
        {512, 128, 20, 128 - 20 - server::kSpareDescriptors, true},
        {512, 30, 20, 1, true},  // never below one connection
    };
    for (const BudgetCase& c : cases) {
        const ConnectionBudget budget = BudgetConnections(c.wanted, c.limit, c.inUse);
        EXPECT_EQ(budget.connections, c.connections) << c.wanted << " in " << c.limit;
        EXPECT_EQ(budget.clamped, c.clamped) << c.wanted << " in " << c.limit;
    }
}

TEST(ConnectionBudgetTest, OneAddressGetsAnEighthOfTheBound) {
    EXPECT_EQ(server::DefaultShareOf(512), 64);
    EXPECT_EQ(server::DefaultShareOf(4), 1);
}

}  // namespace
