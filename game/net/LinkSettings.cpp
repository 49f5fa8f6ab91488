#include "net/LinkSettings.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "util/Log.h"

namespace {

// Strict recursive-descent reader of one JSON object whose own values are kept and whose
// nested values are checked and dropped.
class FlatJsonReader {
public:
    explicit FlatJsonReader(std::string_view text) : m_text(text) {}

    std::optional<FlatSettings> Read() {
        FlatSettings settings;
        SkipSpace();
        if (!Consume('{')) {
            return std::nullopt;
        }
        SkipSpace();
        if (!Consume('}')) {
            do {
                if (!ReadMember(settings)) {
                    return std::nullopt;
                }
                SkipSpace();
            } while (Consume(','));
            if (!Consume('}')) {
                return std::nullopt;
            }
        }
        SkipSpace();
        if (m_pos != m_text.size()) {
            return std::nullopt;
        }
        return settings;
    }

private:
    static constexpr int kMaxDepth = 64;

    bool ReadMember(FlatSettings& settings) {
        SkipSpace();
        std::string key;
        if (!ReadString(key)) {
            return false;
        }
        SkipSpace();
        if (!Consume(':')) {
            return false;
        }
        SkipSpace();
        if (Peek() == '{' || Peek() == '[') {
            settings.erase(key);   // a nested value replaces an earlier flat one: not kept
            return SkipNested(2);  // the settings object itself is level 1
        }
        SettingValue value;
        if (!ReadScalar(value)) {
            return false;
        }
        settings[key] = std::move(value);
        return true;
    }

    bool ReadScalar(SettingValue& value) {
        switch (Peek()) {
            case '"': {
                std::string text;
                if (!ReadString(text)) {
                    return false;
                }
                value = std::move(text);
                return true;
            }
            case 't':
                value = true;
                return ConsumeWord("true");
            case 'f':
                value = false;
                return ConsumeWord("false");
            case 'n':
                value = nullptr;
                return ConsumeWord("null");
            default: {
                SettingNumber number;
                if (!ReadNumber(number.literal)) {
                    return false;
                }
                value = std::move(number);
                return true;
            }
        }
    }

    // Reads one object or array (the opening bracket is next) and discards it.
    bool SkipNested(int depth) {
        if (depth > kMaxDepth) {
            return false;
        }
        const char open = m_text[m_pos++];
        const char close = open == '{' ? '}' : ']';
        SkipSpace();
        if (Consume(close)) {
            return true;
        }
        do {
            SkipSpace();
            if (open == '{') {
                std::string ignoredKey;
                if (!ReadString(ignoredKey)) {
                    return false;
                }
                SkipSpace();
                if (!Consume(':')) {
                    return false;
                }
                SkipSpace();
            }
            if (Peek() == '{' || Peek() == '[') {
                if (!SkipNested(depth + 1)) {
                    return false;
                }
            } else {
                SettingValue ignored;
                if (!ReadScalar(ignored)) {
                    return false;
                }
            }
            SkipSpace();
        } while (Consume(','));
        return Consume(close);
    }

    bool ReadString(std::string& out) {
        if (!Consume('"')) {
            return false;
        }
        while (m_pos < m_text.size()) {
            const auto c = static_cast<unsigned char>(m_text[m_pos++]);
            if (c == '"') {
                return true;
            }
            if (c < 0x20) {
                return false;
            }
            if (c == '\\') {
                if (!ReadEscape(out)) {
                    return false;
                }
            } else if (c < 0x80) {
                out.push_back(static_cast<char>(c));
            } else if (!CopyUtf8Sequence(c, out)) {
                return false;
            }
        }
        return false;  // unterminated
    }

    bool ReadEscape(std::string& out) {
        if (m_pos >= m_text.size()) {
            return false;
        }
        const char c = m_text[m_pos++];
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out.push_back(c);
                return true;
            case 'b':
                out.push_back('\b');
                return true;
            case 'f':
                out.push_back('\f');
                return true;
            case 'n':
                out.push_back('\n');
                return true;
            case 'r':
                out.push_back('\r');
                return true;
            case 't':
                out.push_back('\t');
                return true;
            case 'u':
                return ReadUnicodeEscape(out);
            default:
                return false;
        }
    }

    bool ReadHex4(unsigned& value) {
        if (m_text.size() - m_pos < 4) {
            return false;
        }
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_pos++];
            unsigned digit;
            if (c >= '0' && c <= '9') {
                digit = static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                digit = static_cast<unsigned>(c - 'A' + 10);
            } else {
                return false;
            }
            value = value * 16 + digit;
        }
        return true;
    }

    // \uXXXX, with a surrogate pair for characters beyond the basic plane; a lone surrogate
    // is malformed.
    bool ReadUnicodeEscape(std::string& out) {
        unsigned code;
        if (!ReadHex4(code)) {
            return false;
        }
        if (code >= 0xDC00 && code <= 0xDFFF) {
            return false;
        }
        if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low;
            if (!Consume('\\') || !Consume('u') || !ReadHex4(low) || low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(code, out);
        return true;
    }

    static void AppendUtf8(unsigned code, std::string& out) {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    // Copies one well-formed UTF-8 sequence whose lead byte was just read; overlong forms,
    // surrogates and code points beyond U+10FFFF are malformed.
    bool CopyUtf8Sequence(unsigned char lead, std::string& out) {
        int continuation;
        unsigned code;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuation = 1;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuation = 2;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuation = 3;
            code = lead & 0x07;
        } else {
            return false;
        }
        if (m_text.size() - m_pos < static_cast<size_t>(continuation)) {
            return false;
        }
        out.push_back(static_cast<char>(lead));
        for (int i = 0; i < continuation; ++i) {
            const auto c = static_cast<unsigned char>(m_text[m_pos++]);
            if ((c & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (c & 0x3F);
            out.push_back(static_cast<char>(c));
        }
        const unsigned minimum[] = {0, 0x80, 0x800, 0x10000};
        return code >= minimum[continuation] && code <= 0x10FFFF &&
               !(code >= 0xD800 && code <= 0xDFFF);
    }

    bool ReadNumber(std::string& literal) {
        const size_t start = m_pos;
        Consume('-');
        if (Consume('0')) {
            // a leading zero stands alone
        } else if (!ConsumeDigits()) {
            return false;
        }
        if (Consume('.') && !ConsumeDigits()) {
            return false;
        }
        if (Consume('e') || Consume('E')) {
            if (!Consume('+')) {
                Consume('-');
            }
            if (!ConsumeDigits()) {
                return false;
            }
        }
        literal.assign(m_text.substr(start, m_pos - start));
        return true;
    }

    bool ConsumeDigits() {
        const size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            ++m_pos;
        }
        return m_pos > start;
    }

    bool ConsumeWord(std::string_view word) {
        if (m_text.substr(m_pos, word.size()) != word) {
            return false;
        }
        m_pos += word.size();
        return true;
    }

    char Peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }

    bool Consume(char c) {
        if (Peek() != c || m_pos >= m_text.size()) {
            return false;
        }
        ++m_pos;
        return true;
    }

    void SkipSpace() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' ||
                                         m_text[m_pos] == '\n' || m_text[m_pos] == '\r')) {
            ++m_pos;
        }
    }

    std::string_view m_text;
    size_t m_pos = 0;
};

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

std::optional<ServerEndpoint> ParseServerEndpoint(std::string_view text) {
    const size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    const std::string_view portText = text.substr(colon + 1);
    if (portText.empty() || portText.size() > 5) {
        return std::nullopt;
    }
    int port = 0;
    for (const char c : portText) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) {
        return std::nullopt;
    }
    const std::string host(text.substr(0, colon));
    in_addr dotted = {};
    if (::inet_pton(AF_INET, host.c_str(), &dotted) != 1 && !IsHostName(host)) {
        return std::nullopt;
    }
    std::string address = ResolveIPv4(host.c_str());
    if (address.empty()) {
        return std::nullopt;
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
    if (const auto* text = std::get_if<std::string>(&raw->value)) {
        if (auto endpoint = ParseServerEndpoint(*text)) {
            return *endpoint;
        }
    }
    QLog(
        "LinkSettings server from %s rejected: not \"host:port\" with an IPv4 address or "
        "resolvable host name and a port 1..65535; using %s",
        raw->source.c_str(), kDefaultServer);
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
    return FlatJsonReader(json).Read();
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
