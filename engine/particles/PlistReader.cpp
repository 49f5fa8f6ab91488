/*
 * Turns the text of an XML property list into a PlistValue tree in one forward pass.
 * PlistReader::parse hands the text to a Parser, which reads one tag at a time; parseValue chooses
 * how to read each element, and parseDict and parseArray call it back one level deeper for what
 * they contain. The methods share the read position, the line count and a note of any construct
 * that ran off the end, so each must leave the position just after what it consumed. The first
 * failure is recorded by fail() and travels up as false, and nothing after it overwrites the
 * message.
 */
#include "engine/particles/PlistReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace engine {

std::string PlistError::describe() const {
    return "line " + std::to_string(line) + ": " + message;
}

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// ASCII only. readTag ends a name at the first other character, such as '/', '>' or white space.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == ':';
}

// The result is a view into the caller's characters, so they must outlive it. Text that is all
// white space gives an empty view.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Does no checking of its own: readEntity has already refused zero, surrogates and anything above
// 0x10FFFF. For example 0xE9 takes the two-byte branch and gives C3 A9, and 0x20AC takes the
// three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// After a successful readTag at most one of the two flags is set, because a tag that is both
// closing and self-closing is refused there.
struct Tag {
    std::string name;
    bool closing = false;      // </name>
    bool selfClosing = false;  // <name/>
};

// Good for one document, since the position only moves forward. It keeps a view of the text and a
// pointer to the error, so both must outlive the parser.
class Parser {
public:
    Parser(std::string_view text, PlistError* error) : _text(text), _error(error) {}

    // The plist wrapper is optional: a bare value element such as <dict> is accepted as the root
    // too. Either way the root value counts as depth 1.
    bool parseDocument(PlistValue& out) {
        skipMisc();
        Tag tag;
        if (!readTag(tag)) {
            return false;
        }
        if (tag.closing) {
            return fail("unexpected </" + tag.name + ">");
        }
        if (tag.name == "plist") {
            if (tag.selfClosing) {
                return fail("<plist/> holds no value");
            }
            skipMisc();
            Tag inner;
            if (!readTag(inner)) {
                return false;
            }
            if (inner.closing) {
                return fail("<plist> holds no value");
            }
            if (!parseValue(inner, out, 1) || !expectClose("plist")) {
                return false;
            }
        } else if (!parseValue(tag, out, 1)) {
            return false;
        }
        skipMisc();
        // A second root element or stray text stops skipMisc early and leaves the position short
        // of the end.
        if (_pos != _text.size()) {
            return fail("text after the end of the property list");
        }
        return true;
    }

private:
    // Returns false in every case so that callers can write "return fail(...)". The line reported
    // is the one reading has reached, which may be well below the start of the faulty element. The
    // error pointer may be null.
    bool fail(const std::string& message) {
        if (_error) {
            _error->message = message;
            _error->line = _line;
        }
        return false;
    }

    bool atEnd() const { return _pos >= _text.size(); }
    bool startsWith(std::string_view prefix) const {
        // substr throws when the position is past the end. That cannot happen because advance
        // stops at the end, where the comparison is simply with an empty view.
        return _text.substr(_pos, prefix.size()) == prefix;
    }
    // Moving through here is what keeps the line count right; changing the position directly would
    // skip the newlines in between.
    void advance(size_t count) {
        for (size_t i = 0; i < count && _pos < _text.size(); ++i, ++_pos) {
            if (_text[_pos] == '\n') {
                ++_line;
            }
        }
    }
    // Moves past the next `terminator`; false when there is none.
    bool skipPast(std::string_view terminator) {
        const size_t found = _text.find(terminator, _pos);
        if (found == std::string_view::npos) {
            return false;
        }
        advance(found + terminator.size() - _pos);
        return true;
    }

    // White space, comments, processing instructions and the document type declaration.
    void skipMisc() {
        while (!atEnd()) {
            if (isSpace(_text[_pos])) {
                advance(1);
            } else if (startsWith("<!--")) {
                if (!skipPast("-->")) {
                    // Jumping to the end without advance keeps the line count where the comment
                    // opened, so the error that readTag raises next points there and not at the
                    // last line.
                    _pos = _text.size();
                    _unterminated = "comment";
                }
            } else if (startsWith("<?")) {
                if (!skipPast("?>")) {
                    _pos = _text.size();
                    _unterminated = "processing instruction";
                }
            } else if (startsWith("<!DOCTYPE")) {
                skipDoctype();
            } else {
                return;
            }
        }
    }

    // Declarations inside the square brackets have their own '>', so only one outside the brackets
    // ends the whole. In <!DOCTYPE plist [<!ELEMENT a ANY>]> the first '>' is met at depth 1 and
    // passed over.
    void skipDoctype() {
        int bracketDepth = 0;
        while (!atEnd()) {
            const char c = _text[_pos];
            advance(1);
            if (c == '[') {
                ++bracketDepth;
            } else if (c == ']') {
                --bracketDepth;
            } else if (c == '>' && bracketDepth <= 0) {
                return;
            }
        }
        _unterminated = "document type declaration";
    }

    bool readTag(Tag& tag) {
        // skipMisc cannot report failure itself, so its note is checked here first. Otherwise a
        // comment that is never closed would show up as a plain end of file.
        if (!_unterminated.empty()) {
            return fail("unterminated " + _unterminated);
        }
        if (atEnd()) {
            return fail("unexpected end of file");
        }
        if (_text[_pos] != '<') {
            return fail("expected an element, found text");
        }
        advance(1);
        tag = Tag{};
        if (!atEnd() && _text[_pos] == '/') {
            tag.closing = true;
            advance(1);
        }
        while (!atEnd() && isNameChar(_text[_pos])) {
            tag.name += _text[_pos];
            advance(1);
        }
        if (tag.name.empty()) {
            return fail("element without a name");
        }
        // Attributes (plist version="1.0") are skipped; quoted values may hold '>'.
        char quote = 0;
        while (!atEnd()) {
            const char c = _text[_pos];
            if (quote) {
                if (c == quote) {
                    quote = 0;
                }
            } else if (c == '"' || c == '\'') {
                // A slash counts as self-closing only outside quotes and directly before '>', so
                // one inside a quoted attribute value is skipped like any other character.
                quote = c;
            } else if (c == '/' && _pos + 1 < _text.size() && _text[_pos + 1] == '>') {
                advance(2);
                tag.selfClosing = true;
                return !tag.closing || fail("malformed </" + tag.name + "/>");
            } else if (c == '>') {
                advance(1);
                return true;
            }
            advance(1);
        }
        return fail("unterminated <" + tag.name + ">");
    }

    // Allows white space and comments before the closing tag, so <true> </true> passes, while text
    // or a child element there fails.
    bool expectClose(const std::string& name) {
        skipMisc();
        Tag tag;
        if (!readTag(tag)) {
            return false;
        }
        if (!tag.closing || tag.name != name) {
            return fail("expected </" + name + ">, found <" + (tag.closing ? "/" : "") + tag.name +
                        ">");
        }
        return true;
    }

    // The character data up to </name>, with entities, character references and CDATA
    // sections decoded and comments dropped.
    bool readText(const std::string& name, std::string& out) {
        // Without the '>' this is only a prefix, so that </string > still matches. A longer name
        // such as </strings> matches as well, and expectCloseHere then refuses it after reading
        // the whole name.
        const std::string close = "</" + name;
        while (!atEnd()) {
            const char c = _text[_pos];
            if (c == '<') {
                if (startsWith("<![CDATA[")) {
                    advance(9);
                    const size_t end = _text.find("]]>", _pos);
                    if (end == std::string_view::npos) {
                        return fail("unterminated CDATA section");
                    }
                    // Copied as it stands, without decoding: &amp; inside CDATA stays five
                    // characters.
                    out.append(_text.substr(_pos, end - _pos));
                    advance(end + 3 - _pos);
                } else if (startsWith("<!--")) {
                    // The text on both sides of a comment is joined, so ab<!-- x -->cd reads as
                    // abcd.
                    if (!skipPast("-->")) {
                        return fail("unterminated comment");
                    }
                } else if (startsWith(close)) {
                    return expectCloseHere(name);
                } else {
                    return fail("unexpected element inside <" + name + ">");
                }
            } else if (c == '&') {
                if (!readEntity(out)) {
                    return false;
                }
            } else {
                // White space is kept, which matters for strings; makeScalar trims it for numbers.
                out += c;
                advance(1);
            }
        }
        return fail("unterminated <" + name + ">");
    }

    // Unlike expectClose it skips nothing first, because readText calls it with the position
    // already on the closing tag.
    bool expectCloseHere(const std::string& name) {
        Tag tag;
        return readTag(tag) &&
               (tag.closing && tag.name == name ? true : fail("expected </" + name + ">"));
    }

    bool readEntity(std::string& out) {
        const size_t semicolon = _text.find(';', _pos);
        // At most 11 characters may stand between '&' and ';'. The longest plain form needed,
        // &#x10FFFF;, has 8. The limit keeps a lone '&' from pairing with a semicolon far away in
        // the text.
        if (semicolon == std::string_view::npos || semicolon - _pos > 12) {
            return fail("unterminated character reference");
        }
        const std::string_view entity = _text.substr(_pos + 1, semicolon - _pos - 1);
        static constexpr struct {
            std::string_view name;
            char value;
        } kNamed[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& named : kNamed) {
            if (entity == named.name) {
                out += named.value;
                advance(semicolon + 1 - _pos);
                return true;
            }
        }
        if (entity.size() >= 2 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            // &#x41; leaves the digits 41 read in base 16, and &#65; leaves 65 read in base 10;
            // both give 'A'.
            const std::string_view digits = entity.substr(hex ? 2 : 1);
            uint32_t codePoint = 0;
            const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(),
                                                   codePoint, hex ? 16 : 10);
            // from_chars stops quietly at the first character it cannot use, so the end must be
            // compared to refuse input like 12z. Overflow is reported through ec.
            const bool valid = !digits.empty() && ec == std::errc() &&
                               end == digits.data() + digits.size() && codePoint != 0 &&
                               codePoint <= 0x10FFFF &&
                               !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
            if (!valid) {
                return fail("bad character reference &" + std::string(entity) + ";");
            }
            appendUtf8(out, codePoint);
            advance(semicolon + 1 - _pos);
            return true;
        }
        return fail("unknown entity &" + std::string(entity) + ";");
    }

    // Expects the opening tag to be consumed already, and on success leaves the position after the
    // element's end. The depth limit bounds the recursion through parseDict and parseArray, and
    // with it the stack used by deeply nested input.
    bool parseValue(const Tag& tag, PlistValue& out, int depth) {
        if (depth > PlistReader::kMaxDepth) {
            return fail("nesting too deep");
        }
        if (tag.closing) {
            return fail("unexpected </" + tag.name + ">");
        }
        if (tag.name == "dict") {
            // The comma expression stores an empty dictionary and then yields true; a self-closing
            // tag has no closing tag for parseDict to find.
            return tag.selfClosing ? (out = PlistValue(PlistValue::Dict{}), true)
                                   : parseDict(out, depth);
        }
        if (tag.name == "array") {
            return tag.selfClosing ? (out = PlistValue(PlistValue::Array{}), true)
                                   : parseArray(out, depth);
        }
        if (tag.name == "true" || tag.name == "false") {
            out = PlistValue(tag.name == "true");
            return tag.selfClosing || expectClose(tag.name);
        }
        if (tag.name == "string" || tag.name == "date" || tag.name == "data" ||
            tag.name == "real" || tag.name == "integer") {
            std::string text;
            // A self-closing element goes on with empty text: <string/> becomes an empty string,
            // while <integer/> and <real/> are refused by makeScalar.
            if (!tag.selfClosing && !readText(tag.name, text)) {
                return false;
            }
            return makeScalar(tag.name, std::move(text), out);
        }
        return fail("unknown element <" + tag.name + ">");
    }

    bool makeScalar(const std::string& name, std::string text, PlistValue& out) {
        // Dates are stored as the text found, with no check of their format.
        if (name == "string" || name == "date") {
            out = PlistValue(std::move(text));
            return true;
        }
        // The content stays in its encoded form; only the white space used to wrap it over lines
        // is dropped.
        if (name == "data") {
            std::string packed;
            for (char c : text) {
                if (!isSpace(c)) {
                    packed += c;
                }
            }
            out = PlistValue(std::move(packed));
            return true;
        }
        std::string_view digits = trimmed(text);
        // from_chars does not accept a leading '+', so it is removed here and +5 reads as 5.
        if (!digits.empty() && digits.front() == '+') {
            digits.remove_prefix(1);
        }
        if (name == "integer") {
            int64_t value = 0;
            const auto [end, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), value);
            // Refuses empty text, values outside 64 bits and leftovers: 3.5 stops at the '.' and
            // fails here.
            if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
                return fail("bad integer \"" + text + "\"");
            }
            out = PlistValue(value);
            return true;
        }
        double value = 0.0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // from_chars accepts words such as inf and nan for a double, hence the separate test that
        // the value is finite.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
            !std::isfinite(value)) {
            return fail("bad real \"" + text + "\"");
        }
        out = PlistValue(value);
        return true;
    }

    // Reads key and value pairs until the closing tag, keeping them in file order. The result is
    // written only once that tag is found.
    bool parseDict(PlistValue& out, int depth) {
        PlistValue::Dict dict;
        for (;;) {
            skipMisc();
            Tag tag;
            if (!readTag(tag)) {
                return false;
            }
            if (tag.closing && tag.name == "dict") {
                out = PlistValue(std::move(dict));
                return true;
            }
            if (tag.closing || tag.name != "key") {
                return fail("expected <key> in <dict>, found <" +
                            std::string(tag.closing ? "/" : "") + tag.name + ">");
            }
            std::string key;
            if (!tag.selfClosing && !readText("key", key)) {
                return false;
            }
            // A repeated key is an error; neither value silently wins. The search is linear, so
            // the cost grows with the square of the number of keys in one dictionary.
            for (const PlistValue::Member& member : dict) {
                if (member.first == key) {
                    return fail("duplicate key \"" + key + "\"");
                }
            }
            skipMisc();
            Tag valueTag;
            if (!readTag(valueTag)) {
                return false;
            }
            // parseValue would refuse a closing tag too, but checking here lets the message name
            // the key.
            if (valueTag.closing) {
                return fail("key \"" + key + "\" has no value");
            }
            PlistValue value;
            if (!parseValue(valueTag, value, depth + 1)) {
                return false;
            }
            dict.emplace_back(std::move(key), std::move(value));
        }
    }

    bool parseArray(PlistValue& out, int depth) {
        PlistValue::Array array;
        for (;;) {
            skipMisc();
            Tag tag;
            if (!readTag(tag)) {
                return false;
            }
            if (tag.closing && tag.name == "array") {
                out = PlistValue(std::move(array));
                return true;
            }
            PlistValue value;
            // A closing tag other than the array's own also ends up here, and parseValue refuses
            // it.
            if (!parseValue(tag, value, depth + 1)) {
                return false;
            }
            array.push_back(std::move(value));
        }
    }

    std::string_view _text;
    PlistError* _error;
    size_t _pos = 0;
    int _line = 1;
    // Once set it is never cleared, so every later readTag fails.
    std::string _unterminated;  // set by skipMisc when a comment or declaration runs to the end
};

}  // namespace

// The caller's value is untouched on failure, and the error, which may be null, is written only on
// failure.
bool PlistReader::parse(std::string_view text, PlistValue& out, PlistError* error) {
    // A UTF-8 byte order mark is allowed before the declaration.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    // Parsing goes into a local value because parseValue can store a result before its closing tag
    // has been checked, as it does for <true>.
    PlistValue value;
    Parser parser(text, error);
    if (!parser.parseDocument(value)) {
        return false;
    }
    out = std::move(value);
    return true;
}

}  // namespace engine
