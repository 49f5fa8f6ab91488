#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Log.h"
#include "util/Alert.h"

using namespace game;

TEST(Log, FormatsIntoTheInstalledSinkAndAlertsFallBackToTheLog) {
    std::vector<std::string> lines;
    base::setLogSink([&](const std::string& line) { lines.push_back(line); });

    base::log("CSocketProcess::SendAndRecv Send len(%d)", 100);
    ShowAlert("Alert", "code_convert failed");

    std::vector<std::string> alerts;
    SetAlertHandler([&](const std::string& title, const std::string& text) {
        alerts.push_back(title + "|" + text);
    });
    ShowAlert("Alert", "shown in a box");
    SetAlertHandler(nullptr);
    base::setLogSink(nullptr);

    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "CSocketProcess::SendAndRecv Send len(100)");
    EXPECT_EQ(lines[1], "[Alert] code_convert failed");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0], "Alert|shown in a box");
}
