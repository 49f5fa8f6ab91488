#pragma once

#include <stdexcept>

namespace server {

// Thrown by a handler when the store failed. A passing failure must never read as a decision
// (a profile query answered "no account" makes the client create the player anew), so the
// dispatcher answers it with no reply at all: the server closes the connection and the
// client sees what it sees when the network fails.
class StorageFailure : public std::runtime_error {
public:
    StorageFailure() : std::runtime_error("the storage failed") {}
};

}  // namespace server
