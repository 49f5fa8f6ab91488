#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "support/LoopbackServer.h"

namespace quorvane::test {

// A relay in front of a server on this machine that forwards every request and, as each
// request it picks arrives, reads the settings file and notes whether the file holds the key:
// whether the record that request counts on was on disk before the request went out.
class KeptOnArrivalRelay {
public:
    using Picks = std::function<bool(const std::string& request)>;

    KeptOnArrivalRelay(int serverPort, std::string settingsPath, std::string key, Picks picks);

    int Port() const { return m_relay.Port(); }
    // One entry a picked request, in the order they arrived.
    std::vector<bool> Kept() const;

private:
    const std::string m_settingsPath;
    const std::string m_key;
    mutable std::mutex m_mutex;
    std::vector<bool> m_kept;
    LoopbackServer m_relay;  // last: it stops before what its handler uses goes
};

}  // namespace quorvane::test
