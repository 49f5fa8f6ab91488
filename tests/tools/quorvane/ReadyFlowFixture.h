#pragma once

#include <string>

#include "FlowFixture.h"
#include "support/ScriptRun.h"

// The ready screen of a player whose account the test prepared on the real server: the
// account is made and given its values through the protocol (quorvane-cli user-insert and
// user-change) before the built application starts under its script driver with the real
// Java desktop host. The device has been used before (no terms), so a run passes the day's
// attendance reward (1,000 free money, credited by the title screen), the title and the
// ranking screen and stands on the ready screen when the test's commands begin. What the
// server stored afterwards is read back through the protocol.
class ReadyFlowFixture : public FlowFixture {
protected:
    static constexpr int kAttendanceMoney = 1000;
    static constexpr const char* kFieldKey = "ReadyEdgeKey0001";
    static constexpr const char* kPlayerId = "gReadyEdge000001";

    ReadyFlowFixture() : FlowFixture(kFieldKey, kPlayerId) {}

    void SetUp() override;

    // Starts a server of its own on a free port with a fresh database (named within the
    // test's folder) and no notice, in place of the running one.
    void StartServer(const std::string& databaseName);

    // Makes the account and stores the given profile values ("FREE_MONEY=0 ITEM4=1", shown
    // units; empty: none).
    void Prepare(const std::string& changes);
    // Runs the application up to the ready screen, then `afterReady`, in the language given
    // ("en" or "ko").
    quorvane::test::ScriptResult Run(const std::string& afterReady,
                                     const std::string& language = "en");
    // The same through another address (a proxy's in front of the server).
    quorvane::test::ScriptResult RunThrough(const std::string& afterReady,
                                            const std::string& address);
    // A later start of the same device (the day's attendance already given) up to the ready
    // screen, then `afterReady`, through the given address (the server's or a proxy's).
    quorvane::test::ScriptResult RunNextStart(const std::string& afterReady,
                                              const std::string& address);

    // The first start's way to the ready screen (title, attendance popup, ranking screen).
    static std::string ToReady(const std::string& language);

    static bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};
