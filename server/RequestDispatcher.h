#pragma once

#include <string>
#include <string_view>

#include "server/RequestFraming.h"
#include "server/RequestTable.h"

namespace server {

struct DispatchOutcome {
    // False for a passing failure (the storage failed): the connection is closed with no
    // reply, so the client takes it for a network failure and nothing for a decision.
    bool replied = true;
    std::string reply;   // empty when not replied
    std::string code;    // the request code as read ("????" when there was none)
    std::string result;  // field 0 of the reply
};

// Decodes one whole request and runs its handler. A request the server refuses gets the
// refusal's reply, however malformed it is; a failure of the server itself gets none. Never
// throws.
DispatchOutcome DispatchRequest(std::string_view bytes, RequestDecoder& decoder,
                                HandlerContext& context);
// The failure reply for bytes that framing judged malformed (or that never completed).
DispatchOutcome RejectRequest(std::string_view bytes, const char* result);

}  // namespace server
