#pragma once

#include <cstddef>
#include <string_view>

namespace server {

// The profile's keys in their fixed order, one row each: the key as it travels in a change
// request, the storage column, the position of its value in the profile reply ("0204"), how
// its value is read and who may write it. The profile reply, the change request's parser
// and the storage schema are all built from this table.
enum class ProfileValueKind {
    Number,  // a decimal 0 .. 2,147,483,647
    Text,    // passed through as sent
};

enum class ProfileWriter {
    Client,  // set by a change request
    Server,  // kept by the server; a change request's value for it is ignored
};

struct ProfileKey {
    const char* key;     // ends in "=", as in the change request
    const char* column;  // storage column; null for a value derived when the reply is built
    int replyField;      // field number in the profile reply, -1 when not sent
    ProfileValueKind kind;
    ProfileWriter writer;
};

// The whole table in key order.
const ProfileKey* GetProfileKeys(std::size_t* count);
// The index of a key ("FREE_MONEY=") in the table, or -1.
int FindProfileKey(std::string_view key);
// The index of the row whose column is column, or -1.
int FindProfileColumn(std::string_view column);

// The profile reply's field count: result code, second status, server time, name and the
// values of fields 4 to 33.
inline constexpr int kProfileReplyFields = 34;
// Reply field 6 carries a value the client does not use.
inline constexpr int kProfileUnusedReplyField = 6;
// The longest text value a change may store (push registration ids run to about 200 bytes).
inline constexpr std::size_t kMaxProfileTextBytes = 256;

}  // namespace server
