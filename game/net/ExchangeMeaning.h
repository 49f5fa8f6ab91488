#pragma once

#include <string>
#include <string_view>

// What a server exchange's outcome means, in words a person at a terminal can act on: the
// result code of a reply, and the transport error of an exchange that got none. The codes and
// the error texts themselves stay as the protocol and the socket layer write them; these are
// shown beside them.

namespace game {

class CBaseProcess;

// "0000" -> "success", "9904" -> "no profile for this player id", ...; an unknown code gives
// "a code this client does not know".
const char* ResultCodeMeaning(std::string_view code);

// The socket layer's error text ("NetWork Connect Error code(111)") for a server at
// `address` ("127.0.0.1:7101") -> "no server answers at 127.0.0.1:7101 (connection refused)".
std::string TransportErrorMeaning(std::string_view errorText, std::string_view address);

// Why the family's last exchange failed, for a screen's failure line: with no reply
// (`transportFailed`) the transport error's meaning at the request server of g_pSrvEnv, else
// the refused result code beside its meaning ("the server answered \"9904\" (no profile for
// this player id)").
std::string ExchangeFailureMeaning(const CBaseProcess& process, bool transportFailed);

}  // namespace game
