/*
 * The constructor binds a TCP socket to loopback without calling listen and the destructor closes
 * it, so the port stays reserved for the object's lifetime.
 */
#include "support/RefusingPort.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace quorvane::test {

RefusingPort::RefusingPort() {
    m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_socket < 0) {
        return;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    // Port 0 lets the kernel choose, so only getsockname after bind can tell the number.
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        m_port = ntohs(address.sin_port);
    }
}

RefusingPort::~RefusingPort() {
    if (m_socket >= 0) {
        ::close(m_socket);
    }
}

}  // namespace quorvane::test
