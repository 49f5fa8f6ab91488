#include "util/LinkSettings.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "base/JsonReader.h"
#include "util/Log.h"

namespace game {

using base::JsonValue;

namespace {

// One member of the settings object as the settings keep it; nothing for a nested object
// or array, whose keys are not settings.
std::optional<SettingValue> FlatValue(const JsonValue& value) {
    switch (value.type()) {
        case JsonValue::Type::Null:
            return SettingValue(nullptr);
        case JsonValue::Type::Bool:
            return SettingValue(value.asBool());
        case JsonValue::Type::Number:
            return SettingValue(SettingNumber{value.numberText()});
        case JsonValue::Type::String:
            return SettingValue(value.asString());
        case JsonValue::Type::Array:
        case JsonValue::Type::Object:
            break;
    }
    return std::nullopt;
}

// A non-empty environment variable; an empty one counts as not set.
std::optional<std::string> EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return std::string(value);
}

// A setting's raw value and where it came from, for the rejection message.
struct RawSetting {
    SettingValue value;
    std::string source;
};

// The sources of the settings; the file is read at most once, and only when a variable
// leaves a setting to it.
class SettingSources {
public:
    // The environment variable, else the settings file's key; nothing when neither holds a
    // value (a null in the file counts as not set).
    std::optional<RawSetting> LookUp(const char* envVar, const char* fileKey) {
        if (auto value = EnvironmentValue(envVar)) {
            return RawSetting{std::move(*value), envVar};
        }
        const auto& settings = File();
        if (!settings) {
            return std::nullopt;
        }
        const auto found = settings->find(fileKey);
        if (found == settings->end() || std::holds_alternative<std::nullptr_t>(found->second)) {
            return std::nullopt;
        }
        return RawSetting{found->second, std::string("settings file key \"") + fileKey + "\""};
    }

private:
    const std::optional<FlatSettings>& File() {
        if (!m_fileRead) {
            m_file = ReadSettingsFile();
            m_fileRead = true;
        }
        return m_file;
    }

    bool m_fileRead = false;
    std::optional<FlatSettings> m_file;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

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
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return refuse("it is not HOST:PORT");
    }
    const std::string_view portText = text.substr(colon + 1);
    const std::string portWord(portText);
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
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text));
    ::freeaddrinfo(found);
    return text;
}

static ServerEndpoint ServerSetting(SettingSources& sources) {
    const auto raw = sources.LookUp(kServerEnvVar, kServerFileKey);
    if (!raw) {
        return DefaultServer();
    }
    std::string why = "it is not a text";
    if (const auto* text = std::get_if<std::string>(&raw->value)) {
        if (auto endpoint = ParseServerEndpoint(*text, &why)) {
            return *endpoint;
        }
    }
    QLog("LinkSettings server from %s rejected: %s; using %s", raw->source.c_str(), why.c_str(),
         kDefaultServer);
    return DefaultServer();
}

static std::string FieldKeySetting(SettingSources& sources) {
    const auto raw = sources.LookUp(kFieldKeyEnvVar, kFieldKeyFileKey);
    if (!raw) {
        return kDefaultFieldKey;
    }
    // The key is a secret: the message tells what is wrong with it, never the key itself.
    if (const auto* text = std::get_if<std::string>(&raw->value)) {
        if (text->size() == kFieldKeyLength && text->find('\0') == std::string::npos) {
            return *text;
        }
        QLog(
            "LinkSettings field key from %s rejected: %zu bytes where exactly %zu characters "
            "are needed; using the built-in key",
            raw->source.c_str(), text->size(), kFieldKeyLength);
    } else {
        QLog("LinkSettings field key from %s rejected: not a text; using the built-in key",
             raw->source.c_str());
    }
    return kDefaultFieldKey;
}

ServerEndpoint ReadServerSetting() {
    SettingSources sources;
    return ServerSetting(sources);
}

std::string ReadFieldKeySetting() {
    SettingSources sources;
    return FieldKeySetting(sources);
}

LinkSettings ReadLinkSettings() {
    SettingSources sources;
    LinkSettings settings;
    settings.server = ServerSetting(sources);
    settings.fieldKey = FieldKeySetting(sources);
    return settings;
}

std::string SettingsFilePath() {
    if (auto home = EnvironmentValue("QUORVANE_HOME")) {
        return *home + "/settings.json";
    }
    if (auto config = EnvironmentValue("XDG_CONFIG_HOME")) {
        return *config + "/quorvane/settings.json";
    }
    if (auto home = EnvironmentValue("HOME")) {
        return *home + "/.config/quorvane/settings.json";
    }
    return {};
}

std::optional<FlatSettings> ParseFlatSettings(std::string_view json) {
    const std::optional<JsonValue> document =
        base::readJson(json, nullptr, {.duplicateKeys = base::DuplicateKeys::LastWins});
    if (!document || !document->isObject()) {
        return std::nullopt;
    }
    // The reader has already kept each key's last value, so a nested value that came last
    // leaves its key out altogether, as the settings store would read it.
    FlatSettings settings;
    for (const auto& [key, value] : document->asObject()) {
        if (std::optional<SettingValue> flat = FlatValue(value)) {
            settings.emplace(key, std::move(*flat));
        }
    }
    return settings;
}

std::optional<FlatSettings> ReadSettingsFile() {
    // No settings file is the normal case (nothing was ever saved): the environment and the
    // defaults apply, and nothing is logged. Only a file that exists and is bad is worth a line.
    const std::string path = SettingsFilePath();
    if (path.empty()) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto settings = ParseFlatSettings(text);
    if (!settings) {
        QLog("LinkSettings settings file %s is malformed; its values are ignored", path.c_str());
    }
    return settings;
}

}  // namespace game
