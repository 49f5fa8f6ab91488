#pragma once

// A port on 127.0.0.1 on which every connect is refused: a socket bound to a free port (so
// that nobody else takes it while the test runs) that never listens.
namespace quorvane::test {

class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    // The port; 0 when no socket could be bound (tests assert on it before use).
    int Port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

}  // namespace quorvane::test
