/*
 * Turns a request's bytes into an outcome holding the reply, the code and the result, by way of
 * the decoder and the handler of the request's table row.
 */
#include "server/RequestDispatcher.h"

#include "server/ResultCodes.h"

namespace server {

namespace {

std::string CodeOf(std::string_view bytes) {
    std::string code(bytes.substr(0, 4));
    for (char& c : code) {
        if (c < '0' || c > '9') {
            c = '?';
        }
    }
    return code.size() == 4 ? code : std::string("????");
}

DispatchOutcome Outcome(std::string_view bytes, std::string reply) {
    DispatchOutcome outcome;
    outcome.code = CodeOf(bytes);
    // Copied out before reply is moved from; without an "&" the whole reply is the result.
    outcome.result = reply.substr(0, reply.find('&'));
    outcome.reply = std::move(reply);
    return outcome;
}

}  // namespace

DispatchOutcome RejectRequest(std::string_view bytes, const char* result) {
    const RequestRow* row = bytes.size() >= 4 ? FindRequestRow(bytes.substr(0, 4)) : nullptr;
    const bool numbered = CodeOf(bytes).find('?') == std::string::npos;
    return Outcome(bytes,
                   FailureReply(row, row == nullptr && numbered ? kResultUnknownCode : result));
}

DispatchOutcome DispatchRequest(std::string_view bytes, RequestDecoder& decoder,
                                HandlerContext& context) {
    const RequestRow* row = bytes.size() >= 4 ? FindRequestRow(bytes.substr(0, 4)) : nullptr;
    try {
        const char* problem = nullptr;
        const std::optional<ServerRequest> request = decoder.Decode(bytes, &problem);
        if (!request) {
            return Outcome(bytes, FailureReply(row, problem));
        }
        // row is not null here: Decode looks up the same four bytes and refuses a code without a
        // row.
        return Outcome(bytes, row->handler(*request, context));
    } catch (const std::exception&) {
        // The store failed (StorageFailure) or memory ran out: nothing the request decided.
        DispatchOutcome outcome;
        outcome.code = CodeOf(bytes);
        outcome.replied = false;
        return outcome;
    }
}

}  // namespace server
