// Every message family's reply reader on any reply: the first byte picks the request (and
// with it the family and the reader), the rest is the reply. The request is made for real
// against a port that refuses, which selects the family's operation as sending does; the
// reply then takes the path a received one takes after the transport: the split into fields
// and the family's parse of its status, lists and entries.
#include <cstdint>
#include <string>

#include "net/AccountProcess.h"
#include "net/ArchieveProcess.h"
#include "net/CompensateProcess.h"
#include "net/ItemProcess.h"
#include "net/LevelProcess.h"
#include "net/NotifyProcess.h"
#include "net/PayItemProcess.h"
#include "net/RankingProcess.h"
#include "net/ServerEnv.h"
#include "net/VersionProcess.h"
#include "support/RefusingPort.h"

namespace {

using namespace game;

// Asks, then reads `reply` as the answer to what was asked.
template <class Family, class Ask, class InfoOf>
void Read(Ask ask, InfoOf infoOf, const char* reply) {
    Family family;
    ask(family);
    infoOf(family).CBasicInfo::DoParse(reply);
    family.DoParse();
}

using Reader = void (*)(const char* reply);

const Reader kReaders[] = {
    [](const char* r) {
        Read<CAccountProcess>([](auto& f) { f.UserQuery("P1"); },
                              [](auto& f) -> auto& { return f.GetAccountInfo(); }, r);
    },
    [](const char* r) {
        Read<CAccountProcess>([](auto& f) { f.QueryTime("P1"); },
                              [](auto& f) -> auto& { return f.GetAccountInfo(); }, r);
    },
    [](const char* r) {
        Read<CAccountProcess>([](auto& f) { f.UserInsert("P1", "Player"); },
                              [](auto& f) -> auto& { return f.GetAccountInfo(); }, r);
    },
    [](const char* r) {
        Read<CAccountProcess>([](auto& f) { f.UserChange("P1"); },
                              [](auto& f) -> auto& { return f.GetAccountInfo(); }, r);
    },
    [](const char* r) {
        Read<CArchieveProcess>([](auto& f) { f.Query("P1"); },
                               [](auto& f) -> auto& { return f.GetArchieveInfo(); }, r);
    },
    [](const char* r) {
        Read<CCompensateProcess>([](auto& f) { f.Query("P1"); },
                                 [](auto& f) -> auto& { return f.GetCompensateInfo(); }, r);
    },
    [](const char* r) {
        Read<CCompensateProcess>([](auto& f) { f.Update("P1", "1"); },
                                 [](auto& f) -> auto& { return f.GetCompensateInfo(); }, r);
    },
    [](const char* r) {
        Read<CItemProcess>([](auto& f) { f.Query(); },
                           [](auto& f) -> auto& { return f.GetItemInfo(); }, r);
    },
    [](const char* r) {
        Read<CLevelProcess>([](auto& f) { f.Query(); },
                            [](auto& f) -> auto& { return f.GetLevelInfo(); }, r);
    },
    [](const char* r) {
        Read<CNotifyProcess>([](auto& f) { f.Query("P1"); },
                             [](auto& f) -> auto& { return f.GetNotifyInfo(); }, r);
    },
    [](const char* r) {
        Read<CPayItemProcess>([](auto& f) { f.Query(); },
                              [](auto& f) -> auto& { return f.GetPayItemInfo(); }, r);
    },
    [](const char* r) {
        Read<CRankingProcess>([](auto& f) { f.Update("P1", "Player", 1000); },
                              [](auto& f) -> auto& { return f.GetRankingInfo(); }, r);
    },
    [](const char* r) {
        Read<CRankingProcess>([](auto& f) { f.QueryAll("P1"); },
                              [](auto& f) -> auto& { return f.GetRankingInfo(); }, r);
    },
    [](const char* r) {
        Read<CRankingProcess>([](auto& f) { f.QueryMy("P1"); },
                              [](auto& f) -> auto& { return f.GetRankingInfo(); }, r);
    },
    [](const char* r) {
        Read<CRankingProcess>([](auto& f) { f.QueryLastAll("P1"); },
                              [](auto& f) -> auto& { return f.GetRankingInfo(); }, r);
    },
    [](const char* r) {
        Read<CRankingProcess>([](auto& f) { f.QueryLastMy("P1"); },
                              [](auto& f) -> auto& { return f.GetRankingInfo(); }, r);
    },
    [](const char* r) {
        Read<CVersionProcess>([](auto& f) { f.GetVersionInfo("1.0"); },
                              [](auto& f) -> auto& { return f.GetVersionInfo(); }, r);
    },
};
constexpr size_t kReaderCount = sizeof kReaders / sizeof kReaders[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The transport hands over at most 8,191 bytes and a NUL.
    if (size == 0 || size > CBaseProcess::kReplyBufferSize) {
        return 0;
    }
    static quorvane::test::RefusingPort refusing;
    static const bool pointed = [] {
        g_SrvEnv.SetServerTable("127.0.0.1", refusing.Port());
        return true;
    }();
    (void)pointed;
    const std::string reply(reinterpret_cast<const char*>(data) + 1, size - 1);
    kReaders[data[0] % kReaderCount](reply.c_str());
    return 0;
}
