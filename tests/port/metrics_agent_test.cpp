// The usage-metrics agent's events file: nothing before the agent is up or
// after it stops, one line per event with its texts kept on that line, and a
// file that never grows past its limit (one older generation kept).
#include "port/store.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class MetricsAgentFile : public ::testing::Test {
protected:
    void SetUp() override {
        saved = StoreFolderGet();
        StoreFolderSet((dir.path() + "/SAVEDATA").c_str());
    }
    void TearDown() override {
        MetricsAgentStop();
        StoreFolderSet(saved.c_str());
    }
    std::string Events(const char* name = "metrics_events") const {
        std::ifstream in(dir.path() + "/SAVEDATA/" + name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testsupport::TempDir dir;
    std::string saved;
};

TEST_F(MetricsAgentFile, EventsAreKeptOnlyWhileTheAgentIsUpOneLineEach) {
    MetricsLogEvent("Player died", "Player location", "1.00, 2.00, 3.00");
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/SAVEDATA/metrics_events"))
        << "an event before start-up (analytics off) is dropped";

    MetricsAgentStart("1.0", 10, "key");
    MetricsLogEvent("Started stage", "Stage No", "13");
    MetricsLogEvent("Player died", "Player location", "4.50, -2.25,\n7.00");
    MetricsAgentStop();
    MetricsLogEvent("Started stage", "Stage No", "14");

    EXPECT_EQ(Events(), "start\t1.0\t10\tkey\n"
                        "event\t1\tStarted stage\tStage No\t13\n"
                        "event\t2\tPlayer died\tPlayer location\t4.50, -2.25, 7.00\n"
                        "stop\t2\n");
}

TEST_F(MetricsAgentFile, TheFileIsMovedAsideBeforeItPassesItsLimit) {
    MetricsAgentStart("1.0", 10, "key");
    const std::string value(200, 'x');
    // Each line is about 230 bytes: enough events for two moves.
    const int events = static_cast<int>(2 * kMetricsFileLimit / 230) + 20;
    for (int i = 0; i < events; ++i) MetricsLogEvent("Started stage", "Stage No", value.c_str());
    MetricsAgentStop();

    const std::string now = Events();
    const std::string old = Events("metrics_events.old");
    EXPECT_LE(now.size(), kMetricsFileLimit);
    EXPECT_LE(old.size(), kMetricsFileLimit);
    EXPECT_GT(old.size(), kMetricsFileLimit - 300) << "the old generation was full when it was moved";
    const std::string stop = "stop\t" + std::to_string(events) + "\n";
    ASSERT_GE(now.size(), stop.size());
    EXPECT_EQ(now.substr(now.size() - stop.size()), stop) << "every event was counted";
    EXPECT_EQ(old.back(), '\n') << "a line is never split between the files";
}

} // namespace
