// The bitmap-font descriptions (the text form of BMFont files) on any bytes: parsed or
// refused with a reason, and every glyph of a parsed font looked up.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/text/BMFontConfiguration.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::BMFontConfiguration font;
    std::string error;
    if (!font.parse(text, "", &error)) {
        if (error.empty()) {
            std::abort();  // a refusal always says why
        }
        return 0;
    }
    for (char32_t id = 0; id < 128; ++id) {
        if (const engine::BMFontGlyph* glyph = font.getGlyph(id)) {
            if (glyph->id != id) {
                std::abort();
            }
        }
    }
    return 0;
}
