/*
 * Turns the configured server text into a dotted IPv4 address with a port, and picks the field
 * key. The public Read functions create the setting sources and pass them to the two static
 * helpers, which look up the raw value, validate it and fall back to the default with a log line
 * when it is unfit. Server text is checked for form first and resolved last, so a malformed value
 * costs no lookup.
 */
#include "util/LinkSettings.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>

#include "base/Log.h"
#include "base/SettingsFile.h"

namespace game {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Accepts 1 to 63 letters, digits or hyphens, with no hyphen at either end. The empty test comes
// first because front() and back() need a character.
bool IsHostLabel(std::string_view label) {
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
        return false;
    }
    return std::all_of(label.begin(), label.end(), [](char c) {
        return IsDigit(c) || c == '-' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

// A syntactically valid host name (letters, digits and hyphens in dot-separated labels, the
// last label not all digits). Checked before any lookup, so that a mistyped address such as
// "256.1.1.1" or "my host" is rejected at once instead of going to the resolver.
bool IsHostName(std::string_view name) {
    if (name.empty() || name.size() > 253) {
        return false;
    }
    std::string_view lastLabel;
    size_t start = 0;
    // The <= lets a trailing dot yield one more, empty label, so "host." is refused. After the
    // last label, min() turns "not found" into the name's length, so start becomes length + 1 and
    // the loop ends.
    while (start <= name.size()) {
        const size_t dot = std::min(name.find('.', start), name.size());
        lastLabel = name.substr(start, dot - start);
        if (!IsHostLabel(lastLabel)) {
            return false;
        }
        start = dot + 1;
    }
    return !std::all_of(lastLabel.begin(), lastLabel.end(), IsDigit);
}

ServerEndpoint DefaultServer() {
    // Dereferenced unchecked, so kDefaultServer must stay parseable; as dotted text it needs no
    // resolver that could fail.
    return *ParseServerEndpoint(kDefaultServer);
}

}  // namespace

std::optional<ServerEndpoint> ParseServerEndpoint(std::string_view text, std::string* why) {
    // Each refusal says what a person should fix.
    const auto refuse = [why](std::string reason) -> std::optional<ServerEndpoint> {
        if (why != nullptr) {
            *why = std::move(reason);
        }
        return std::nullopt;
    };
    // Splits at the last colon; a colon at position 0 would leave an empty host and is refused.
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return refuse("it is not HOST:PORT");
    }
    const std::string_view portText = text.substr(colon + 1);
    const std::string portWord(portText);
    // Five digits at most keep the sum below at 99999 or less, so it cannot overflow. "70000"
    // passes here and is refused by the range check after the loop.
    if (portText.empty() || portText.size() > 5) {
        return refuse("the port \"" + portWord + "\" is not 1 to 65535");
    }
    int port = 0;
    for (const char c : portText) {
        if (!IsDigit(c)) {
            return refuse("the port \"" + portWord + "\" is not 1 to 65535");
        }
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) {
        return refuse("the port \"" + portWord + "\" is not 1 to 65535");
    }
    const std::string host(text.substr(0, colon));
    in_addr dotted = {};
    if (::inet_pton(AF_INET, host.c_str(), &dotted) != 1 && !IsHostName(host)) {
        return refuse("\"" + host + "\" is neither an IPv4 address nor a host name");
    }
    // May block while the resolver works, unless the host is already dotted.
    std::string address = ResolveIPv4(host.c_str());
    if (address.empty()) {
        return refuse("the host name \"" + host + "\" does not resolve to an IPv4 address");
    }
    return ServerEndpoint{std::move(address), port};
}

std::string ResolveIPv4(const char* name) {
    if (name == nullptr || *name == '\0') {
        return {};
    }
    in_addr dotted = {};
    char text[INET_ADDRSTRLEN] = {};
    // Dotted text needs no lookup (and no resolver during start-up).
    if (::inet_pton(AF_INET, name, &dotted) == 1) {
        ::inet_ntop(AF_INET, &dotted, text, sizeof(text));
        return text;
    }
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) {
        return {};
    }
    // The AF_INET hint makes this cast valid. The address must be turned into text before
    // freeaddrinfo releases the list it points into.
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text));
    ::freeaddrinfo(found);
    return text;
}

static ServerEndpoint ServerSetting(base::SettingSources& sources) {
    const auto raw = sources.lookUp(kServerEnvVar, kServerFileKey);
    if (!raw) {
        return DefaultServer();
    }
    // This reason stands when the value is not a string; otherwise a failed parse overwrites it
    // with its own.
    std::string why = "it is not a text";
    if (raw->value.isString()) {
        if (auto endpoint = ParseServerEndpoint(raw->value.asString(), &why)) {
            return *endpoint;
        }
    }
    base::log("LinkSettings server from %s rejected: %s; using %s", raw->source.c_str(),
              why.c_str(), kDefaultServer);
    return DefaultServer();
}

static std::string FieldKeySetting(base::SettingSources& sources) {
    const auto raw = sources.lookUp(kFieldKeyEnvVar, kFieldKeyFileKey);
    if (!raw) {
        return kDefaultFieldKey;
    }
    // The key is a secret: the message tells what is wrong with it, never the key itself.
    if (raw->value.isString()) {
        const std::string& text = raw->value.asString();
        // The length counts bytes, so 16 characters with one two-byte UTF-8 letter among them make
        // 17 and are rejected.
        if (text.size() == kFieldKeyLength && text.find('\0') == std::string::npos) {
            return text;
        }
        base::log(
            "LinkSettings field key from %s rejected: %zu bytes where exactly %zu characters "
            "are needed; using the built-in key",
            raw->source.c_str(), text.size(), kFieldKeyLength);
    } else {
        base::log("LinkSettings field key from %s rejected: not a text; using the built-in key",
                  raw->source.c_str());
    }
    return kDefaultFieldKey;
}

ServerEndpoint ReadServerSetting() {
    base::SettingSources sources;
    return ServerSetting(sources);
}

std::string ReadFieldKeySetting() {
    base::SettingSources sources;
    return FieldKeySetting(sources);
}

LinkSettings ReadLinkSettings() {
    base::SettingSources sources;
    LinkSettings settings;
    settings.server = ServerSetting(sources);
    settings.fieldKey = FieldKeySetting(sources);
    return settings;
}

}  // namespace game
