#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/LoopbackServer.h"

namespace quorvane::test {

// A loopback server that answers every request with the reply the test set last, for
// fixtures that change the answer from one exchange to the next. Safe to change while the
// server thread answers.
class SettableReplyServer {
public:
    // A success with the field count of the longest reply (the profile's 34 fields), so it
    // is a whole reply to any request; the client takes a shorter success for a cut one.
    static constexpr const char* kFirstReply = "0000&0&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&";

    explicit SettableReplyServer(LoopbackServer::RequestComplete complete = {});

    void Answer(const std::string& reply);

    int Port() const { return m_server.Port(); }
    std::vector<std::string> Requests() const { return m_server.Requests(); }
    // The last request received; "(none)" before the first.
    std::string LastRequest() const;

private:
    struct Reply {
        std::mutex mutex;
        std::string text = kFirstReply;
    };
    // Shared with the server thread's handler, so it outlives every answer.
    std::shared_ptr<Reply> m_reply = std::make_shared<Reply>();
    LoopbackServer m_server;
};

}  // namespace quorvane::test
