/*
 * Relays requests to the real server or breaks them in the way the test armed. Handle chooses, and
 * Forward does the relaying over a new connection each time. A lost reply goes through Forward
 * too, so the server has acted on the request although the caller gets nothing.
 */
#include "support/BreakingProxy.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace quorvane::test {

BreakingProxy::BreakingProxy(int serverPort, Picks picks)
    : m_picks(std::move(picks)), m_proxy([this, serverPort](const std::string& request) {
          return Handle(serverPort, request);
      }) {}

std::string BreakingProxy::Handle(int serverPort, const std::string& request) {
    // Read once, so a Break call during the request cannot change the fault between the check and
    // the switch.
    const Fault fault = m_fault.load();
    if (fault == Fault::None || !m_picks(request)) {
        return Forward(serverPort, request);
    }
    ++m_broken;
    switch (fault) {
        case Fault::Refuse:
            return kRefusal;
        case Fault::LoseReply:
            Forward(serverPort, request);
            return std::string();
        default:
            return std::string();
    }
}

std::string BreakingProxy::Forward(int port, const std::string& request) {
    const int fd = ConnectToLoopback(port);
    std::string reply;
    if (fd >= 0 && ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                       static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        pollfd readable{fd, POLLIN, 0};
        // The reply ends when the server closes; the ten seconds limit each wait, not the whole
        // reply.
        while (::poll(&readable, 1, 10000) > 0) {
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            reply.append(buffer, static_cast<std::size_t>(got));
        }
    }
    if (fd >= 0) {
        ::close(fd);
    }
    return reply;
}

}  // namespace quorvane::test
