#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "support/LoopbackServer.h"

namespace quorvane::test {

// Between the game and the real server: forwards every request, except that while armed the
// requests the test picks are cut without a reply, refused with a result code, or stored by
// the server with their reply lost on the way back. The server's side is always the real one,
// so what it holds afterwards is read through the protocol.
class BreakingProxy {
public:
    enum class Fault { None, Cut, Refuse, LoseReply };
    // Says whether a request (as received: "code&payload") is one to break.
    using Picks = std::function<bool(const std::string& request)>;

    // The refusal's reply: a result code that is not a success, no fields.
    static constexpr const char* kRefusal = "9903&0";

    BreakingProxy(int serverPort, Picks picks);

    void Break(Fault fault) { m_fault = fault; }
    // How many picked requests were broken so far.
    int Broken() const { return m_broken; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_proxy.Port()); }

    // Sends the request to the server on the loopback port and returns its whole reply (""
    // when it closed without one).
    static std::string Forward(int port, const std::string& request);

private:
    std::string Handle(int serverPort, const std::string& request);

    Picks m_picks;
    std::atomic<Fault> m_fault{Fault::None};
    std::atomic<int> m_broken{0};
    // Last: its thread calls Handle, which uses the members above.
    LoopbackServer m_proxy;
};

}  // namespace quorvane::test
