/*
 * Each run puts a script that walks to the ready screen before the test's own commands and hands
 * both to RunFrom, so the variants differ only in way in, address and language.
 */
#include "ReadyFlowFixture.h"

#include "FlowScripts.h"

using quorvane::test::ScriptResult;

void ReadyFlowFixture::SetUp() {
    // If the base setup fails fatally, this returns before the settings file is written.
    ASSERT_NO_FATAL_FAILURE(FlowFixture::SetUp());
    // A device that has run the game before: the terms were agreed to then.
    m_dir.WriteFile("home/settings.json", "{\"Used_App\": true}\n");
}

// Call this before Prepare: an account made earlier stays behind in the replaced server's
// database.
void ReadyFlowFixture::StartServer(const std::string& databaseName) {
    FlowFixture::StartServer({}, databaseName);
}

void ReadyFlowFixture::Prepare(const std::string& changes) {
    MakePlayer(kPlayerId, changes);
}

ScriptResult ReadyFlowFixture::Run(const std::string& afterReady, const std::string& language) {
    // The script and the run must get the same language.
    return RunFrom(ToReady(language) + afterReady, m_server->Address(), language);
}

ScriptResult ReadyFlowFixture::RunThrough(const std::string& afterReady,
                                          const std::string& address) {
    return RunFrom(ToReady("en") + afterReady, address, "en");
}

ScriptResult ReadyFlowFixture::RunNextStart(const std::string& afterReady,
                                            const std::string& address) {
    return RunFrom(flow_script::LaterStartToRanking() + flow_script::RankingToReady() + afterReady,
                   address, "en");
}

std::string ReadyFlowFixture::ToReady(const std::string& language) {
    return flow_script::UsedDeviceFirstStartToRanking(language) + flow_script::RankingToReady();
}
