#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "server/RequestFraming.h"

namespace server {

// The times that bound how one connection is read, in milliseconds.
struct RequestTiming {
    // A connection that has sent nothing is closed after this long: the client writes its
    // request as soon as it is connected, so only an idle or hostile peer stays silent.
    int silentMs = 2000;
    // A request must be whole within this time of the connection's arrival.
    int receiveMs = 5000;
    // How long an open last field must stay quiet before the request counts as whole. The
    // client sends no terminator, and a mobile network may deliver the last segment well
    // after the first, so the window is wide; it is also what each such request waits.
    int quietMs = 300;
};

// What to do with a connection after its latest bytes or the passing of time.
enum class RequestVerdict {
    Wait,             // keep reading
    Answer,           // the bytes are a whole request: dispatch them
    AnswerMalformed,  // no more bytes can make a request of them: answer with the refusal
    Close,            // the peer sent nothing: close without a reply
};

// The bytes one connection has sent so far and the deadlines that decide when they are a
// request. Time is handed in (microseconds on any steady clock), so the rules can be driven
// by a test's clock as well as by the server's.
class IncomingRequest {
public:
    IncomingRequest(std::int64_t arrivedMicros, const RequestTiming& timing);

    // The longest read that keeps the bytes within one past the request bound, so that an
    // oversized request is noticed without reading it all.
    std::size_t Room() const;
    void Append(std::string_view bytes) { m_bytes.append(bytes); }
    // The verdict after bytes arrived at nowMicros; peerClosed when the peer has shut its
    // side, so that nothing more can come.
    RequestVerdict AfterReceive(std::int64_t nowMicros, bool peerClosed, RequestDecoder& decoder);
    // The verdict when no bytes came by nowMicros.
    RequestVerdict AtTime(std::int64_t nowMicros) const;
    // The earliest time at which AtTime may give something other than Wait.
    std::int64_t NextDeadlineMicros() const;

    bool SentNothing() const { return m_bytes.empty(); }
    std::string TakeBytes() { return std::move(m_bytes); }

private:
    std::string m_bytes;
    std::int64_t m_silentDeadline;
    std::int64_t m_receiveDeadline;
    std::int64_t m_quietMicros;
    std::int64_t m_quietUntil = 0;  // 0 while the bytes are not a request with an open field
};

}  // namespace server
