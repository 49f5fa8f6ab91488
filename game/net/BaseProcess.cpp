#include "net/BaseProcess.h"

#include <cstring>
#include <exception>
#include <stdexcept>

#include "base/Log.h"
#include "cipher/AESEncrypt.h"
#include "net/ServerEnv.h"
#include "net/SocketProcess.h"

namespace game {

namespace {

// The header always leads, so the fields "u1" and "x" give "0000&u1&x", and no fields give "0000".
std::string JoinFields(const std::vector<std::string>& fields) {
    std::string text = CBaseProcess::kHeaderField;
    for (const std::string& field : fields) {
        text += CBasicInfo::kFieldSeparator;
        text += field;
    }
    return text;
}

// The upper-case hexadecimal cipher text of payload; throws when the cipher fails.
std::string Encipher(const std::string& payload) {
    CAESEncrypt* cipher = g_pSrvEnv != nullptr ? g_pSrvEnv->GetAESEncrypt() : nullptr;
    if (cipher == nullptr) {
        throw std::runtime_error("no field cipher");
    }
    // The cipher returns a pointer into its own reused buffer; converting it to a string here
    // copies the text before the next call overwrites it.
    return cipher->Encrypt(payload.c_str());
}

// True when reply is a success ("0000") with fewer fields than successFields.
bool IsCutSuccess(const char* reply, std::size_t successFields) {
    CBasicInfo parsed;
    parsed.DoParse(reply);
    return parsed.GetFirstField() == "0000" && parsed.GetFieldCount() < successFields;
}

}  // namespace

void CBaseProcess::SetRequest(Request request) {
    m_request = request;
    m_strRequestCode = GetRequestCodeRow(request).code;
}

std::string CBaseProcess::StoreRequestText(const std::vector<std::string>& fields) {
    if (!m_request) {
        m_strRequestText.clear();
        return m_strRequestText;
    }
    const RequestCodeRow& row = GetRequestCodeRow(*m_request);
    std::string text = row.code;
    text += CBasicInfo::kFieldSeparator;
    if (row.form == RequestForm::Plain) {
        text += JoinFields(fields);
        if (row.endsWithSeparator) {
            text += CBasicInfo::kFieldSeparator;
        }
    } else {
        try {
            text += Encipher(JoinFields(fields) + CBasicInfo::kFieldSeparator);
        } catch (const std::exception&) {
            // Only a payload the cipher cannot take (too long) or an unkeyed cipher gets
            // here; the request goes out as the bare code so the server rejects it.
            base::log("%s::SerializeResult exception", m_className);
        }
    }
    m_strRequestText = text;
    return m_strRequestText;
}

bool CBaseProcess::Exchange(CBasicInfo& info) {
    CSocketProcess transport;
    char reply[kReplyBufferSize] = {};
    const std::string request = SerializeResult();
    if (!transport.SendAndRecv(reply, request.c_str())) {
        m_strErrorText = transport.GetErrorText();
        return false;
    }
    if (m_request && IsCutSuccess(reply, GetRequestCodeRow(*m_request).successFields)) {
        // A success with fields missing was cut on its way: taken as it stands, its missing
        // values would read as empty ones (a profile of zeros written back over the real one).
        m_strErrorText = kCutReplyError;
        base::log("%s::Exchange cut reply len(%d)", m_className,
                  static_cast<int>(std::strlen(reply)));
        return false;
    }
    info.CBasicInfo::DoParse(reply);
    DoParse();
    return true;
}

void CBaseProcess::TakeStatus(const CBasicInfo& info, std::size_t secondStatusField) {
    m_strResultCode = info.GetField(0);
    m_strSecondStatus = info.GetField(secondStatusField);
}

}  // namespace game
