#pragma once

namespace server {

// The result codes of the server's replies (field 0). The client accepts "0000" and, for
// the notice and reward queries, "9907"; every other code is a refusal it treats like a lost
// connection, so the numbers below tell an operator reading the log what went wrong. Every
// code is a decision about the request: a passing failure of the server (full, or its
// storage failing) is answered with no reply at all, the connection closed.
inline constexpr const char* kResultOk = "0000";
inline constexpr const char* kResultMalformed = "9901";    // not a request of the protocol
inline constexpr const char* kResultUnknownCode = "9902";  // no such request code
inline constexpr const char* kResultBadValue = "9903";     // a field's value is not valid
inline constexpr const char* kResultNoAccount = "9904";    // no profile for the player id
inline constexpr const char* kResultDuplicate = "9905";    // the profile exists already
inline constexpr const char* kResultNotFound = "9906";     // no such reward
inline constexpr const char* kResultNothing = "9907";      // no notice / no pending reward
inline constexpr const char* kResultRefusedKey = "9908";   // a change names an unknown key

// Field 1 of every reply is a second status the client keeps but does not read.
inline constexpr const char* kSecondStatus = "0";

}  // namespace server
