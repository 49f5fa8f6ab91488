package org.quorvane.host;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * The strict JSON reader of the settings file, by the same rules as the native reader
 * (base/JsonReader.h), so that the host and the game read every file alike: one value with
 * nothing but white space around it; no comments, no trailing commas, no leading zeros, no
 * byte order mark; strings of well-formed UTF-8 without raw control characters, \\u escapes
 * pairing their surrogates; at most {@link #MAX_DEPTH} levels of nesting. A key written twice
 * in one object keeps its first place and its last value. A number keeps its text, so that a
 * value no Java type holds (1e400) is read, not refused.
 */
final class SettingsJson {
    static final int MAX_DEPTH = 256;

    enum Kind { NULL, BOOL, NUMBER, STRING, ARRAY, OBJECT }

    /** One JSON value. */
    static final class Value {
        final Kind kind;
        final boolean bool;
        /** A string's text or a number's literal; empty otherwise. */
        final String text;
        final List<Value> items;
        final Map<String, Value> members;

        private Value(Kind kind, boolean bool, String text, List<Value> items,
                      Map<String, Value> members) {
            this.kind = kind;
            this.bool = bool;
            this.text = text;
            this.items = items;
            this.members = members;
        }

        static Value scalar(Kind kind, boolean bool, String text) {
            return new Value(kind, bool, text, Collections.emptyList(), Collections.emptyMap());
        }

        /** A number written without fraction or exponent whose value fits a long. */
        boolean isInteger() {
            if (kind != Kind.NUMBER || text.indexOf('.') >= 0 || text.indexOf('e') >= 0
                || text.indexOf('E') >= 0) {
                return false;
            }
            try {
                Long.parseLong(text);
                return true;
            } catch (NumberFormatException tooLarge) {
                return false;
            }
        }
    }

    /** Why and where a text was refused. */
    static final class ParseException extends Exception {
        private static final long serialVersionUID = 1L;

        ParseException(String message, int offset) {
            super("byte " + (offset + 1) + ": " + message);
        }
    }

    private final byte[] text;
    private int pos;

    private SettingsJson(byte[] text) {
        this.text = text;
    }

    static Value parse(byte[] text) throws ParseException {
        SettingsJson reader = new SettingsJson(text);
        reader.skipSpace();
        Value value = reader.value(0);
        reader.skipSpace();
        if (reader.pos != text.length) {
            throw reader.fail("unexpected text after the value");
        }
        return value;
    }

    private ParseException fail(String message) {
        return new ParseException(message, pos);
    }

    private boolean atEnd() {
        return pos >= text.length;
    }

    private int peek() {
        return atEnd() ? -1 : text[pos] & 0xFF;
    }

    private void skipSpace() {
        while (!atEnd()) {
            int c = peek();
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                return;
            }
            ++pos;
        }
    }

    private Value value(int depth) throws ParseException {
        int c = peek();
        if (c == '{') {
            return object(depth + 1);
        }
        if (c == '[') {
            return array(depth + 1);
        }
        if (c == '"') {
            return Value.scalar(Kind.STRING, false, string());
        }
        if (c == 't') {
            word("true");
            return Value.scalar(Kind.BOOL, true, "");
        }
        if (c == 'f') {
            word("false");
            return Value.scalar(Kind.BOOL, false, "");
        }
        if (c == 'n') {
            word("null");
            return Value.scalar(Kind.NULL, false, "");
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            return Value.scalar(Kind.NUMBER, false, number());
        }
        throw fail(c < 0 ? "unexpected end of input, a value was expected"
                         : "unexpected character");
    }

    private void word(String word) throws ParseException {
        for (int i = 0; i < word.length(); ++i) {
            if (pos + i >= text.length || text[pos + i] != word.charAt(i)) {
                throw fail("invalid literal (expected '" + word + "')");
            }
        }
        pos += word.length();
    }

    private Value object(int depth) throws ParseException {
        if (depth > MAX_DEPTH) {
            throw fail("nesting deeper than " + MAX_DEPTH);
        }
        ++pos;
        Map<String, Value> members = new LinkedHashMap<>();
        skipSpace();
        if (peek() == '}') {
            ++pos;
            return new Value(Kind.OBJECT, false, "", Collections.emptyList(), members);
        }
        while (true) {
            skipSpace();
            if (peek() != '"') {
                throw fail("an object key (a string) was expected");
            }
            String key = string();
            skipSpace();
            if (peek() != ':') {
                throw fail("':' was expected after the object key");
            }
            ++pos;
            skipSpace();
            // put() on a key already present keeps its place and takes the new value.
            members.put(key, value(depth));
            skipSpace();
            if (peek() == ',') {
                ++pos;
                continue;
            }
            if (peek() == '}') {
                ++pos;
                return new Value(Kind.OBJECT, false, "", Collections.emptyList(), members);
            }
            throw fail("',' or '}' was expected in the object");
        }
    }

    private Value array(int depth) throws ParseException {
        if (depth > MAX_DEPTH) {
            throw fail("nesting deeper than " + MAX_DEPTH);
        }
        ++pos;
        List<Value> items = new ArrayList<>();
        skipSpace();
        if (peek() == ']') {
            ++pos;
            return new Value(Kind.ARRAY, false, "", items, Collections.emptyMap());
        }
        while (true) {
            skipSpace();
            items.add(value(depth));
            skipSpace();
            if (peek() == ',') {
                ++pos;
                continue;
            }
            if (peek() == ']') {
                ++pos;
                return new Value(Kind.ARRAY, false, "", items, Collections.emptyMap());
            }
            throw fail("',' or ']' was expected in the array");
        }
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    private String number() throws ParseException {
        int start = pos;
        if (peek() == '-') {
            ++pos;
        }
        if (peek() == '0') {
            ++pos;
            if (peek() >= '0' && peek() <= '9') {
                throw fail("a number must not have leading zeros");
            }
        } else if (!digits()) {
            throw fail("a digit was expected in the number");
        }
        if (peek() == '.') {
            ++pos;
            if (!digits()) {
                throw fail("a digit was expected after the decimal point");
            }
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos;
            if (peek() == '+' || peek() == '-') {
                ++pos;
            }
            if (!digits()) {
                throw fail("a digit was expected in the exponent");
            }
        }
        return new String(text, start, pos - start, StandardCharsets.US_ASCII);
    }

    private boolean digits() {
        int start = pos;
        while (peek() >= '0' && peek() <= '9') {
            ++pos;
        }
        return pos > start;
    }

    private String string() throws ParseException {
        ++pos;  // opening quote
        StringBuilder out = new StringBuilder();
        while (true) {
            if (atEnd()) {
                throw fail("unexpected end of input inside a string");
            }
            int c = peek();
            if (c == '"') {
                ++pos;
                return out.toString();
            }
            if (c == '\\') {
                escape(out);
            } else if (c < 0x20) {
                throw fail("control character in a string (it must be escaped)");
            } else if (c < 0x80) {
                out.append((char) c);
                ++pos;
            } else {
                utf8Sequence(out);
            }
        }
    }

    private void escape(StringBuilder out) throws ParseException {
        int escapeStart = pos;
        ++pos;
        int c = peek();
        ++pos;
        switch (c) {
            case '"': out.append('"'); return;
            case '\\': out.append('\\'); return;
            case '/': out.append('/'); return;
            case 'b': out.append('\b'); return;
            case 'f': out.append('\f'); return;
            case 'n': out.append('\n'); return;
            case 'r': out.append('\r'); return;
            case 't': out.append('\t'); return;
            case 'u': break;
            default:
                pos = escapeStart;
                throw fail(c < 0 ? "unexpected end of input inside a string" : "invalid escape");
        }
        int unit = hex4(escapeStart);
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            pos = escapeStart;
            throw fail("a low surrogate without a high surrogate before it");
        }
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (peek() != '\\' || pos + 1 >= text.length || text[pos + 1] != 'u') {
                pos = escapeStart;
                throw fail("a high surrogate must be followed by a low one");
            }
            pos += 2;
            int low = hex4(escapeStart);
            if (low < 0xDC00 || low > 0xDFFF) {
                pos = escapeStart;
                throw fail("a high surrogate must be followed by a low one");
            }
            out.append((char) unit).append((char) low);
            return;
        }
        out.append((char) unit);
    }

    private int hex4(int escapeStart) throws ParseException {
        if (pos + 4 > text.length) {
            pos = escapeStart;
            throw fail("\\u must be followed by four hexadecimal digits");
        }
        int value = 0;
        for (int i = 0; i < 4; ++i) {
            int digit = Character.digit(text[pos + i] & 0xFF, 16);
            if (digit < 0 || (text[pos + i] & 0xFF) >= 0x80) {
                pos = escapeStart;
                throw fail("\\u must be followed by four hexadecimal digits");
            }
            value = value * 16 + digit;
        }
        pos += 4;
        return value;
    }

    // One well-formed multi-byte sequence: 2 to 4 bytes, not overlong, not a surrogate, at
    // most U+10FFFF (the rule of base/Utf8.h).
    private void utf8Sequence(StringBuilder out) throws ParseException {
        int lead = peek();
        int length;
        int codePoint;
        int minimum;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
            minimum = 0x10000;
        } else {
            throw fail("invalid UTF-8 in a string");
        }
        if (pos + length > text.length) {
            throw fail("invalid UTF-8 in a string (truncated sequence)");
        }
        for (int k = 1; k < length; ++k) {
            int next = text[pos + k] & 0xFF;
            if ((next & 0xC0) != 0x80) {
                throw fail("invalid UTF-8 in a string");
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (codePoint < minimum || codePoint > 0x10FFFF
            || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            throw fail("invalid UTF-8 in a string");
        }
        out.appendCodePoint(codePoint);
        pos += length;
    }
}
