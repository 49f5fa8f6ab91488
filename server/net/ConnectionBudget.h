#pragma once

namespace server {

// How many connections the server may hold open at once within the process's descriptor
// limit. Each open connection costs one descriptor; the server also needs those it holds
// already (its sockets, the database and its journals) and a few to spare for accepting a
// connection only to close it when the server is full, and for the database's temporary
// files.
struct ConnectionBudget {
    int connections;       // the bound the server works with
    bool clamped;          // true when the bound asked for did not fit the limit
    long descriptorLimit;  // the soft descriptor limit after raising it as far as allowed
};

// Descriptors kept free beyond those in use at start.
inline constexpr int kSpareDescriptors = 16;

// The bound for a wanted one, given the soft descriptor limit and the descriptors open now.
ConnectionBudget BudgetConnections(int wanted, long descriptorLimit, int descriptorsInUse);

// Raises the soft descriptor limit toward the hard one as far as the wanted bound needs,
// then budgets against what the process really has.
ConnectionBudget BudgetConnectionsForThisProcess(int wanted);

// A host's share of the bound when none is set: an eighth, so that one address (a slow or
// hostile host, or many players behind one gateway) can never hold every connection.
int DefaultShareOf(int connections);

}  // namespace server
