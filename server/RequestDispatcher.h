#pragma once

#include <string>
#include <string_view>

#include "server/RequestFraming.h"
#include "server/RequestTable.h"

namespace server {

struct DispatchOutcome {
    std::string reply;
    std::string code;    // the request code as read ("????" when there was none)
    std::string result;  // field 0 of the reply
};

// Decodes one whole request and runs its handler; any failure becomes a failure reply, so
// every input, however malformed, gets an answer. Never throws.
DispatchOutcome DispatchRequest(std::string_view bytes, RequestDecoder& decoder,
                                HandlerContext& context);
// The failure reply for bytes that framing judged malformed (or that never completed).
DispatchOutcome RejectRequest(std::string_view bytes, const char* result);

}  // namespace server
