#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace server {

class Store;
class Clock;
struct Catalogue;

// What a handler works with: the storage, the server's clock and the catalogue.
struct HandlerContext {
    Store& store;
    const Clock& clock;
    const Catalogue& catalogue;
};

// A request after framing and decoding: its code and the family's fields, without the
// "0000" header and without the empty piece a closing "&" leaves. For the enciphered form
// the fields are those of the deciphered payload.
struct ServerRequest {
    std::string code;
    std::vector<std::string> fields;
};

// A handler is a pure function of the request, the store and the clock: it returns the
// complete reply text and touches nothing but the store.
using RequestHandler = std::string (*)(const ServerRequest& request, HandlerContext& context);

enum class ServerRequestForm {
    Plain,       // code "&" "0000" then "&"-preceded fields
    Enciphered,  // code "&" upper-case hexadecimal of "0000" "&" fields... "&"
};

// Plain form: whether the text ends with a closing "&" after the last field's value or
// with the value itself (the client sends no terminator, so only a quiet line tells that an
// open value is whole). Enciphered payloads are always closed.
enum class LastField { Closed, Open };

// The failure reply's layout: the status fields, or the version check's, whose field 1 is
// its flag.
enum class ReplyLayout { Status, Version };

// One row per request code: its form, its fields, and its handler. The fields decide when a
// request that came in pieces is complete and how many pieces a whole one has.
struct RequestRow {
    const char* code;
    const char* name;
    ServerRequestForm form;
    // The family's fields in order, space-separated, without the "0000" header; a last
    // word "..." stands for any number of further fields (a change carries only the keys
    // it changes).
    const char* fields;
    LastField lastField;
    ReplyLayout replyLayout;
    RequestHandler handler;
};

// The number of named fields of a row ("..." not counted).
int FieldCount(const RequestRow& row);
bool HasVariableFields(const RequestRow& row);
// The number of "&" in a whole request of the row: in the whole text for the plain form (the
// one after the code included), in the deciphered payload for the enciphered one; with
// variable fields, the least number.
int RequiredSeparators(const RequestRow& row);

const RequestRow* GetRequestTable(std::size_t* count);
const RequestRow* FindRequestRow(std::string_view code);

}  // namespace server
