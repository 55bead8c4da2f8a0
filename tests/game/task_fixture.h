// Shared fixture of the task system tests: clean lists and allocator before and
// after each test, tasks tagged with a number, and a log of the slot calls.
#pragma once
#include "src/core/task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tasktest {

extern std::vector<std::string> g_log;

// Appends Tag followed by the task's number (its spare1 word) to the log.
template <char Tag> void Record(Task* task) { g_log.push_back(Tag + std::to_string(task->spare1.i)); }

// A task at `level` with number `id` whose exec is `exec`.
Task* MakeTask(int level, int id, TaskFunc exec = Record<'x'>, std::uint8_t flags = 0);
Task* MakeChild(Task* parent, int id, TaskFunc exec = Record<'x'>, std::uint8_t flags = 0);
// How many tasks of the level lists (not children) bear `name`.
int CountTasksNamed(const char* name);

class TaskTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace tasktest
