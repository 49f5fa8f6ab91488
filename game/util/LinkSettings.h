#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

// Run-time settings of the server link, read by the one rule of base/SettingsFile.h: the
// environment variable (when not empty), else the settings file's key (when not null), else
// the built-in default. A present but invalid value is rejected with one log line and the
// next source is NOT consulted: the default is used, so that a typo never silently picks a
// half-valid server.
// The client and the reference server read the field key through the same function, so both
// ends agree on it by construction.

// Where the game server answers requests (TCP) and receives statistics (UDP).
inline constexpr const char* kServerEnvVar = "QUORVANE_SERVER";
inline constexpr const char* kServerFileKey = "server";
inline constexpr const char* kDefaultServer = "127.0.0.1:7101";
inline constexpr int kDefaultServerPort = 7101;

// The 16-character field cipher key (the characters are the key bytes as they stand).
inline constexpr const char* kFieldKeyEnvVar = "QUORVANE_FIELD_KEY";
inline constexpr const char* kFieldKeyFileKey = "field_key";
inline constexpr const char* kDefaultFieldKey = "2014092619870512";
inline constexpr size_t kFieldKeyLength = 16;

// A server endpoint: the address is always dotted IPv4 text (a host name is resolved when
// the setting is parsed), the port is 1..65535.
struct ServerEndpoint {
    std::string address;
    int port = 0;

    bool operator==(const ServerEndpoint&) const = default;
};

// Parses "host:port" where host is a dotted IPv4 address or a host name (letters, digits,
// hyphens, dot-separated labels, last label not all digits) that resolves to one. Returns
// nothing for a missing colon, a port outside 1..65535 or with stray characters, a host that
// is neither, or an unresolvable name; `why` (optional) then says which, for a person ("the
// host name \"x\" does not resolve to an IPv4 address"). Does not log: callers (the settings
// reader, the CLI's --server) report.
std::optional<ServerEndpoint> ParseServerEndpoint(std::string_view text,
                                                  std::string* why = nullptr);

// The first IPv4 address of a host name (or dotted text) in dotted form; empty when the name
// does not resolve to an IPv4 address.
std::string ResolveIPv4(const char* name);

// The server setting (QUORVANE_SERVER, file key "server", default 127.0.0.1:7101).
ServerEndpoint ReadServerSetting();

// The field key setting (QUORVANE_FIELD_KEY, file key "field_key", built-in default);
// always exactly 16 characters.
std::string ReadFieldKeySetting();

// Both settings at once, reading the settings file at most once (the server environment
// record's construction uses this).
struct LinkSettings {
    ServerEndpoint server;
    std::string fieldKey;
};
LinkSettings ReadLinkSettings();

}  // namespace game
