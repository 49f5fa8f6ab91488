#include "net/ExchangeMeaning.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/BaseProcess.h"
#include "net/ServerEnv.h"

namespace game {

namespace {

struct CodeMeaning {
    const char* code;
    const char* meaning;
};

// The reference server's codes (server/ResultCodes.h) as a client reads them.
constexpr CodeMeaning kMeanings[] = {
    {"0000", "success"},
    {"9901", "the server did not read it as a request of the protocol"},
    {"9902", "the server knows no such request code"},
    {"9903", "a field's value is not valid"},
    {"9904", "no profile for this player id"},
    {"9905", "the profile exists already"},
    {"9906", "no such reward"},
    {"9907", "nothing to report (no notice, no pending reward)"},
    {"9908", "the change names a key the server does not know"},
};

// The number in "... code(N)"; 0 when there is none.
int ErrorNumberOf(std::string_view text) {
    const std::size_t open = text.find("code(");
    if (open == std::string_view::npos) {
        return 0;
    }
    return std::atoi(std::string(text.substr(open + 5)).c_str());
}

bool Contains(std::string_view text, const char* word) {
    return text.find(word) != std::string_view::npos;
}

}  // namespace

const char* ResultCodeMeaning(std::string_view code) {
    for (const CodeMeaning& row : kMeanings) {
        if (code == row.code) {
            return row.meaning;
        }
    }
    return "a code this client does not know";
}

std::string TransportErrorMeaning(std::string_view errorText, std::string_view address) {
    const int number = ErrorNumberOf(errorText);
    const std::string at(address);
    const std::string cause = number > 0 ? std::string(" (") + std::strerror(number) + ")" : "";
    if (Contains(errorText, "Connect")) {
        switch (number) {
            case ECONNREFUSED:
                return "no server answers at " + at + cause;
            case ETIMEDOUT:
                return "no answer from " + at + " within the connect time limit" + cause;
            case EHOSTUNREACH:
            case ENETUNREACH:
                return at + " cannot be reached" + cause;
            default:
                return "cannot connect to " + at + cause;
        }
    }
    if (Contains(errorText, "Send")) {
        return "the connection to " + at + " failed while sending the request" + cause;
    }
    if (Contains(errorText, "Recv")) {
        switch (number) {
            case EAGAIN:
                return "no whole reply from the server at " + at + " within the time limit";
            case ECONNRESET:
                // How the server says it could not answer: full, or its storage failed.
                return "the server at " + at +
                       " closed the connection without a reply (busy or failing; try again)";
            default:
                return "no reply from the server at " + at + cause;
        }
    }
    if (Contains(errorText, "Create")) {
        return "no socket could be made for " + at;
    }
    return std::string(errorText);
}

std::string ExchangeFailureMeaning(const CBaseProcess& process, bool transportFailed) {
    if (transportFailed) {
        if (process.GetErrorText().empty()) {
            return "the request could not be started";
        }
        const std::string address =
            g_pSrvEnv->GetServerAddress() + ":" + std::to_string(g_pSrvEnv->GetServerPort());
        return TransportErrorMeaning(process.GetErrorText(), address);
    }
    const std::string& code = process.GetResultCode();
    return "the server answered \"" + code + "\" (" + ResultCodeMeaning(code) + ")";
}

}  // namespace game
