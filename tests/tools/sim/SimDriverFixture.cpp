/*
 * Feeds script lines to a real game driver and gives tests the printed results as parsed JSON.
 * SetUp builds the driver and a runner that writes to two string streams. Run passes lines to that
 * runner, States and ErrorLines read the streams back, and Cell and Number pick values out of one
 * state. The streams are not emptied between calls, so output gathers over a whole test.
 */
#include "SimDriverFixture.h"

#include "app/AppClock.h"
#include "base/JsonReader.h"
#include "state/Globals.h"
#include "support/ProgramRun.h"

using namespace game;

void SimDriverFixture::SetUp() {
    m_driver = std::make_unique<GameDriver>();
    m_driver->SetSeed(kSeedSeconds);
    m_script = std::make_unique<SimScript>(*m_driver, m_out, m_err);
}

void SimDriverFixture::TearDown() {
    // The script was built on the driver, so it is destroyed first.
    m_script.reset();
    m_driver.reset();
    SetTimeSecondsSource({});
    // What a game leaves in the process-wide record, for the next test.
    g_pUserData->SetUserLevelPlusTimeLevel(0);
    g_pUserData->SetUserLevelPlusDefaultScoreLevel(0);
    g_pUserData->SetUserLevelPlusScoreLevel(0);
    for (int item = 0; item < UserData::kItemKinds; ++item) {
        g_pUserData->SetUserItemIndex(item, 0);
    }
}

// A refused line does not stop the run: the lines after it still execute, and 0 means that all
// were accepted.
int SimDriverFixture::Run(const std::vector<std::string>& lines) {
    int refused = 0;
    for (const std::string& line : lines) {
        refused += m_script->RunLine(line) ? 0 : 1;
    }
    return refused;
}

std::vector<base::JsonValue> SimDriverFixture::States() const {
    std::vector<base::JsonValue> states;
    for (const std::string& line : quorvane::test::LinesOf(m_out.str())) {
        base::JsonError error;
        const std::optional<base::JsonValue> state = base::readJson(line, &error);
        if (!state) {
            // A line that does not parse fails the test and is left out, so later states move down
            // one index.
            ADD_FAILURE() << "not JSON: " << line << " (" << error.describe() << ")";
            continue;
        }
        states.push_back(*state);
    }
    return states;
}

std::vector<std::string> SimDriverFixture::ErrorLines() const {
    return quorvane::test::LinesOf(m_err.str());
}

std::vector<std::int64_t> SimDriverFixture::Cell(const base::JsonValue& state, int column,
                                                 int row) {
    std::vector<std::int64_t> cell;
    const base::JsonValue* board = state.find("board");
    if (!board || board->size() != 5) {
        ADD_FAILURE() << "no board of 5 columns";
        return cell;
    }
    const base::JsonValue& value =
        board->asArray()[static_cast<std::size_t>(column)].asArray()[static_cast<std::size_t>(row)];
    for (const base::JsonValue& field : value.asArray()) {
        cell.push_back(field.asInt64());
    }
    return cell;
}

double SimDriverFixture::Number(const base::JsonValue& state, const char* key) {
    const base::JsonValue* value = state.find(key);
    if (!value) {
        ADD_FAILURE() << "no " << key;
        return -1;
    }
    // Booleans become 1 or 0, so a test can hand a flag straight to EXPECT_TRUE or EXPECT_FALSE.
    return value->isBool() ? (value->asBool() ? 1.0 : 0.0) : value->asDouble();
}
