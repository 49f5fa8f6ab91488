/*
 * Decides when the bytes gathered on one connection are ready to answer, malformed, or not worth
 * waiting for. AfterReceive judges the framing after a read and opens or clears the quiet window;
 * AtTime applies the deadlines between reads, and NextDeadlineMicros gives the next moment worth
 * waking for. Callers pass the time in, and it must come from the same clock as arrivedMicros.
 */
#include "server/net/IncomingRequest.h"

#include <algorithm>

namespace server {

IncomingRequest::IncomingRequest(std::int64_t arrivedMicros, const RequestTiming& timing)
    : m_silentDeadline(arrivedMicros + static_cast<std::int64_t>(timing.silentMs) * 1000),
      m_receiveDeadline(arrivedMicros + static_cast<std::int64_t>(timing.receiveMs) * 1000),
      m_quietMicros(static_cast<std::int64_t>(timing.quietMs) * 1000) {}

std::size_t IncomingRequest::Room() const {
    // Leaves room for one byte beyond the maximum, so an oversized request shows itself by its
    // size.
    return m_bytes.size() > kMaxRequestBytes ? 0 : kMaxRequestBytes + 1 - m_bytes.size();
}

RequestVerdict IncomingRequest::AfterReceive(std::int64_t nowMicros, bool peerClosed,
                                             RequestDecoder& decoder) {
    // Size comes before framing: an oversized request is refused even if its form is complete.
    if (m_bytes.size() > kMaxRequestBytes) {
        return RequestVerdict::AnswerMalformed;
    }
    const Framing framing = decoder.Assess(m_bytes);
    if (framing == Framing::Complete) {
        return RequestVerdict::Answer;
    }
    if (framing == Framing::Malformed) {
        return RequestVerdict::AnswerMalformed;
    }
    if (peerClosed) {
        // Nothing more can come: answer what there is, or just close.
        if (m_bytes.empty()) {
            return RequestVerdict::Close;
        }
        // NeedMore was cut short, but an open last field is ended by the close itself.
        return framing == Framing::NeedMore ? RequestVerdict::AnswerMalformed
                                            : RequestVerdict::Answer;
    }
    // Every new byte restarts the quiet window of an open last field.
    m_quietUntil = framing == Framing::CompleteWhenQuiet ? nowMicros + m_quietMicros : 0;
    return RequestVerdict::Wait;
}

RequestVerdict IncomingRequest::AtTime(std::int64_t nowMicros) const {
    if (m_quietUntil != 0 && m_quietUntil <= nowMicros) {
        return RequestVerdict::Answer;
    }
    if (m_bytes.empty()) {
        return nowMicros >= std::min(m_silentDeadline, m_receiveDeadline) ? RequestVerdict::Close
                                                                          : RequestVerdict::Wait;
    }
    // This deadline is fixed at arrival, so a peer sending byte by byte cannot extend it.
    if (nowMicros >= m_receiveDeadline) {
        // A request whose open last field was still arriving is whole by its form.
        return m_quietUntil != 0 ? RequestVerdict::Answer : RequestVerdict::AnswerMalformed;
    }
    return RequestVerdict::Wait;
}

std::int64_t IncomingRequest::NextDeadlineMicros() const {
    const std::int64_t deadline =
        m_bytes.empty() ? std::min(m_silentDeadline, m_receiveDeadline) : m_receiveDeadline;
    // The quiet window can only bring the wake-up forward: a deadline of 5000000 with quiet ending
    // at 1200000 gives 1200000.
    return m_quietUntil != 0 ? std::min(deadline, m_quietUntil) : deadline;
}

}  // namespace server
