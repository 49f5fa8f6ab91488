// The JSON reader on any bytes: it either refuses them with a position inside the text or
// gives a value that the writer turns into text the reader reads back as the same value,
// compact and pretty alike.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/JsonReader.h"
#include "base/JsonWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    base::JsonError error;
    const std::optional<base::JsonValue> value = base::readJson(text, &error);
    if (!value) {
        if (error.line < 1 || error.column < 1 || error.message.empty()) {
            std::abort();  // a refusal always says where and why
        }
        return 0;
    }
    for (const std::string& written :
         {base::writeJsonCompact(*value), base::writeJsonPretty(*value)}) {
        const std::optional<base::JsonValue> again = base::readJson(written);
        if (!again || !(*again == *value)) {
            std::abort();
        }
    }
    // The settings file's rule for a repeated key reads every text the strict rule reads.
    if (!base::readJson(text, nullptr, {.duplicateKeys = base::DuplicateKeys::LastWins})) {
        std::abort();
    }
    return 0;
}
