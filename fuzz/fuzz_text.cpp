// The text utilities on any bytes: splitting, trimming, cutting and the number and date
// forms. Every result must stay inside its input (no byte read past the NUL, no buffer
// written past its end: the buffers are exactly the input's size, so the sanitizer sees it).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "util/MyFormat.h"

using game::CMyFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first byte is a count or a limit, the rest the text (cut at any NUL it holds).
    const int n = static_cast<int>(static_cast<int8_t>(data[0]));
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const char* c = text.c_str();
    const std::size_t length = std::strlen(c);

    std::vector<std::string> pieces;
    const char separator[] = {static_cast<char>(data[0]), '\0'};
    for (bool trim : {false, true}) {
        CMyFormat::Explode(pieces, "&", c, trim);
        CMyFormat::Explode(pieces, separator, c, trim);
        CMyFormat::Explode(pieces, "", c, trim);
    }
    std::vector<char> buffer(c, c + length + 1);
    CMyFormat::TrimRight(CMyFormat::TrimLeft(buffer.data()));
    if (CMyFormat::Left(c, n).size() > length || CMyFormat::Mid(c, n, n / 2).size() > length) {
        std::abort();
    }
    // Whole characters only: at most three bytes past the limit, never past the text.
    const std::string cut = CMyFormat::UTF8_Cut(c, n);
    if (cut.size() > length || (n >= 0 && cut.size() > static_cast<std::size_t>(n) + 3)) {
        std::abort();
    }
    CMyFormat::FormatComma(c);
    CMyFormat::FormatComma(c, n);
    CMyFormat::Round(c, n);
    CMyFormat::FormatDate(c, "-");
    CMyFormat::FormatTime(c, ":");
    return 0;
}
