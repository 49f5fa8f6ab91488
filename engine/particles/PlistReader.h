#pragma once

// Reads an XML property list (the format of the field's particle definitions):
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <!DOCTYPE plist ...>
//   <plist version="1.0"><dict><key>angle</key><real>90</real> ... </dict></plist>
//
// Elements: dict, key, array, string, real, integer, true, false, date, data; empty forms
// (<string/>, <dict/>, <array/>) too. Text may use the five named entities (&amp; &lt;
// &gt; &quot; &apos;), decimal and hexadecimal character references and CDATA sections;
// comments and processing instructions are skipped anywhere between elements. A bare <dict>
// without the <plist> wrapper is accepted. Anything else (an unknown element, a tag that
// does not close, a dict value without its key, a bad number, text after the root) is an
// error with the line it was found on. Nesting is limited so hostile files cannot exhaust
// the stack.

#include <string>
#include <string_view>

#include "engine/particles/PlistValue.h"

namespace engine {

struct PlistError {
    std::string message;
    int line = 0;  // 1-based

    // "line L: message"
    std::string describe() const;
};

class PlistReader {
public:
    static constexpr int kMaxDepth = 64;

    // On success fills `out` with the root value and returns true.
    static bool parse(std::string_view text, PlistValue& out, PlistError* error = nullptr);
};

}  // namespace engine
