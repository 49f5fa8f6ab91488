// What a person reads beside a result code or a transport error.
#include <gtest/gtest.h>

#include <string>

#include "net/ExchangeMeaning.h"

using game::ResultCodeMeaning;
using game::TransportErrorMeaning;

namespace {

// Codes outside the known set, the empty one included, share one fallback text and do not give
// null. EXPECT_STREQ compares the characters; EXPECT_EQ on two C strings would compare their
// addresses.
TEST(ExchangeMeaningTest, EachResultCodeHasItsMeaning) {
    const std::pair<const char*, const char*> codes[] = {
        {"0000", "success"},
        {"9904", "no profile for this player id"},
        {"9907", "nothing to report (no notice, no pending reward)"},
        {"9910", "a code this client does not know"},
        {"1234", "a code this client does not know"},
        {"", "a code this client does not know"},
    };
    for (const auto& [code, meaning] : codes) {
        EXPECT_STREQ(ResultCodeMeaning(code), meaning) << code;
    }
}

// The number in parentheses is a Linux errno value, so 111 reads as "Connection refused". The
// stage named in the text matters as much as the number, since connect, send and receive are
// worded differently. Receive codes 11 and 104 have sentences of their own, while 5 shows the
// general form with the system's wording appended. "Create Error" carries no number, and its
// meaning then has no bracketed part.
TEST(ExchangeMeaningTest, TransportErrorsSayWhatHappenedAtWhichAddress) {
    const std::pair<const char*, const char*> errors[] = {
        {"NetWork Connect Error code(111)",
         "no server answers at 10.0.0.5:7101 (Connection refused)"},
        {"NetWork Connect Error code(110)",
         "no answer from 10.0.0.5:7101 within the connect time limit (Connection timed out)"},
        {"NetWork Connect Error code(113)", "10.0.0.5:7101 cannot be reached (No route to host)"},
        {"NetWork Send Error code(32)",
         "the connection to 10.0.0.5:7101 failed while sending the request (Broken pipe)"},
        {"NetWork Recv Error code(11)",
         "no whole reply from the server at 10.0.0.5:7101 within the time limit"},
        {"NetWork Recv Error code(104)",
         "the server at 10.0.0.5:7101 closed the connection without a reply (busy or failing; "
         "try again)"},
        {"NetWork Recv Error code(5)",
         "no reply from the server at 10.0.0.5:7101 (Input/output error)"},
        {"NetWork Create Error", "no socket could be made for 10.0.0.5:7101"},
    };
    for (const auto& [text, meaning] : errors) {
        EXPECT_EQ(TransportErrorMeaning(text, "10.0.0.5:7101"), meaning) << text;
    }
}

}  // namespace
