#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "net/BasicInfo.h"
#include "net/RequestCodes.h"

namespace game {

// The request side of every message family: the request code, the status fields of the
// last reply, the last request text and the last transport error. A family sets its
// request, stores its arguments and calls Exchange, which performs the one exchange step
// shared by all families; the family's DoParse then takes its fields from the reply.
//
// Reply fields are only overwritten by a reply that arrived: after a failed exchange they
// still hold what the previous request left.
class CBaseProcess {
public:
    // The fixed header field of every request text and enciphered payload.
    static constexpr const char* kHeaderField = "0000";
    // The reply buffer handed to the transport (at most 8,191 bytes and a NUL).
    static constexpr std::size_t kReplyBufferSize = 8192;
    // The error text of a success reply with fewer fields than its family reads ("0000" and
    // then a close mid-reply): a failed exchange like a lost connection (EPROTO, 71).
    static constexpr const char* kCutReplyError = "NetWork Recv Error code(71)";

    virtual ~CBaseProcess() = default;

    const std::string& GetRequestCode() const { return m_strRequestCode; }
    const std::string& GetResultCode() const { return m_strResultCode; }
    const std::string& GetSecondStatus() const { return m_strSecondStatus; }
    const std::string& GetRequestText() const { return m_strRequestText; }
    const std::string& GetErrorText() const { return m_strErrorText; }

    // Builds the request text of the current request from the family's request fields,
    // stores it as the request text and returns it. Empty before the first request.
    virtual std::string SerializeResult() = 0;
    // Copies the status fields and the family's fields out of the parsed reply. True.
    virtual bool DoParse() = 0;

protected:
    // className names the family in its log lines ("CAccountProcess").
    explicit CBaseProcess(const char* className) : m_className(className) {}

    // Selects the operation: the request code comes from its row of the request-code table.
    void SetRequest(Request request);
    std::optional<Request> GetRequest() const { return m_request; }

    // The request text of the current request in its form (plain, with or without a closing
    // "&", or enciphered) with the given fields, stored as the request text. When the
    // cipher fails, logs "<class>::SerializeResult exception" and the text is the code and
    // "&" with nothing after it, so the server rejects it by its result code.
    std::string StoreRequestText(const std::vector<std::string>& fields);

    // The exchange shared by every family: a fresh transport and a zeroed reply buffer,
    // SendAndRecv(reply, SerializeResult()); on failure the transport's error text is kept
    // and the result is false with the reply fields untouched. A "0000" reply with fewer
    // fields than the request's row says is a failure too (kCutReplyError). Otherwise the
    // reply is split into info and DoParse() takes it, and the result is true (a reply
    // arrived; whether the server accepted the request is the result code's business).
    bool Exchange(CBasicInfo& info);

    // Result code from field 0 and second status from secondStatusField (1 for every family
    // but the version check, whose reply puts its flag there).
    void TakeStatus(const CBasicInfo& info, std::size_t secondStatusField = 1);

    const char* GetClassName() const { return m_className; }

private:
    const char* m_className;
    std::optional<Request> m_request;
    std::string m_strRequestCode;
    std::string m_strResultCode;
    std::string m_strSecondStatus;
    std::string m_strRequestText;
    std::string m_strErrorText;
};

}  // namespace game
