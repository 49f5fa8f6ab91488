/*
 * Gives the loopback server a handler that returns the current reply text, guarded by one mutex
 * because the test's thread sets what the server's thread reads.
 */
#include "support/SettableReplyServer.h"

namespace quorvane::test {

// m_reply is declared before m_server, so it exists when the handler copies the pointer; keep that
// order.
SettableReplyServer::SettableReplyServer(LoopbackServer::RequestComplete complete)
    : m_server(
          [reply = m_reply](const std::string&) {
              std::lock_guard<std::mutex> lock(reply->mutex);
              return reply->text;
          },
          std::move(complete)) {}

void SettableReplyServer::Answer(const std::string& reply) {
    std::lock_guard<std::mutex> lock(m_reply->mutex);
    m_reply->text = reply;
}

std::string SettableReplyServer::LastRequest() const {
    const std::vector<std::string> requests = m_server.Requests();
    return requests.empty() ? std::string("(none)") : requests.back();
}

}  // namespace quorvane::test
