// Worker threads: suspended start, ending without a wait, names, priorities
// and the processor preference.
#include "engine/Base/Thread.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

using Magic::Base::Thread::IThreadProcess;
using Magic::Base::Thread::ProcessThread;
using Magic::Base::Thread::Thread;

// Records where it ran; optionally blocks until released.
class RecordingProcess : public IThreadProcess {
public:
    void Run() override {
        // A plain field, so it is written before the atomic "started" is set. Whoever has seen
        // that flag, or has waited for the thread to end, may read it.
        ranOn = std::this_thread::get_id();
        started.store(true);
        while (hold.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Counted last, so a count of 1 means that the work is finished, not merely begun.
        runs.fetch_add(1);
    }
    std::thread::id ranOn;
    std::atomic<bool> started{false};
    // Must be set before the thread starts, or Run may pass the loop before the test can hold it.
    std::atomic<bool> hold{false};
    std::atomic<int> runs{0};
};

// Gives up after 5000 sleeps of at least one millisecond, about five seconds, and reports nothing;
// the checks that follow in the test must notice.
void WaitFor(const std::atomic<bool>& flag) {
    for (int i = 0; i < 5000 && !flag.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(Thread, RunsOnlyAfterResumeAndOnItsOwnThread) {
    RecordingProcess process;
    ProcessThread binding(&process);
    Thread* thread = binding.GetThread();
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(thread->GetHandle(), 0u);
    EXPECT_NE(thread->GetThreadId(), 0u);
    EXPECT_FALSE(thread->IsStarted());

    // Gives a thread that wrongly started at creation time to show itself in the count.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(process.runs.load(), 0) << "the thread must stay suspended until resumed";

    binding.Start();
    EXPECT_TRUE(thread->IsStarted());
    // Zero does not mean a poll here: the call waits until the thread has ended, so the count and
    // ranOn can be read right after it.
    EXPECT_TRUE(thread->Wait(0));
    EXPECT_EQ(process.runs.load(), 1);
    EXPECT_NE(process.ranOn, std::this_thread::get_id());
}

TEST(Thread, IsNamedAsynDoForTools) {
    RecordingProcess process;
    ProcessThread binding(&process);
    Thread* thread = binding.GetThread();
    ASSERT_NE(thread, nullptr);
    EXPECT_STREQ(thread->GetName(), "AsynDo");
    // Linux thread names hold 15 characters and a terminating zero, hence 16 bytes. The
    // 22-character name set below is cut to its first 15.
    char shown[16] = {};
    ASSERT_EQ(pthread_getname_np(static_cast<pthread_t>(thread->GetHandle()), shown, sizeof shown), 0);
    EXPECT_STREQ(shown, "AsynDo");

    thread->SetName("ANameLongerThanFifteen");
    EXPECT_STREQ(thread->GetName(), "ANameLongerThan");
    EXPECT_EQ(std::strlen(thread->GetName()), 15u);
    binding.Start();
    EXPECT_TRUE(thread->Wait(0));
}

TEST(Thread, NullProcessEndsAtOnce) {
    ProcessThread binding(nullptr);
    ASSERT_NE(binding.GetThread(), nullptr);
    binding.Start();
    EXPECT_TRUE(binding.GetThread()->Wait(2000));
    // Called straight on the test's thread to see the return value, which the worker's own run
    // does not show.
    EXPECT_EQ(ProcessThread::ThreadEntry(nullptr), 1);
    binding.RunInPlace();  // nothing to run, nothing happens
}

TEST(Thread, RunInPlaceUsesTheCallingThread) {
    RecordingProcess process;
    ProcessThread binding(&process);
    // The work runs inside this call, so the results can be read at once without a wait. The
    // binding's own thread is never started.
    binding.RunInPlace();
    EXPECT_EQ(process.runs.load(), 1);
    EXPECT_EQ(process.ranOn, std::this_thread::get_id());
}

TEST(Thread, WaitTimesOutWhileTheWorkRuns) {
    RecordingProcess process;
    process.hold = true;
    ProcessThread binding(&process);
    binding.Start();
    WaitFor(process.started);
    EXPECT_FALSE(binding.GetThread()->Wait(10));
    process.hold = false;
    EXPECT_TRUE(binding.GetThread()->Wait(0));
}

TEST(Thread, ReleaseDoesNotWaitForARunningThread) {
    RecordingProcess process;
    process.hold = true;
    auto* binding = new ProcessThread(&process);
    binding->Start();
    WaitFor(process.started);
    binding->Release();
    // Only the binding goes away. The worker still uses "process", which lives in this test's
    // frame, so the test must not return before Run has finished.
    delete binding;  // the worker is still inside Run
    EXPECT_EQ(process.runs.load(), 0);
    process.hold = false;
    // With the binding deleted there is no Thread left to wait on, so the end of the work is
    // polled through the count.
    for (int i = 0; i < 5000 && process.runs.load() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(process.runs.load(), 1) << "the thread finishes on its own";
}

TEST(Thread, AThreadNeverResumedNeverRuns) {
    RecordingProcess process;
    {
        ProcessThread binding(&process);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(process.runs.load(), 0);
}

TEST(Thread, PriorityLevels) {
    const struct {
        int level;
        // Levels 0 to 4 give the level minus 2, and others give 0. Level 7 comes right after level
        // 4, which left 2, so its 0 shows that an unknown level sets normal priority instead of
        // being ignored.
        int relative;
    } cases[] = {{0, -2}, {1, -1}, {2, 0}, {3, 1}, {4, 2}, {7, 0}, {-1, 0}};
    ProcessThread binding(nullptr);
    Thread* thread = binding.GetThread();
    ASSERT_NE(thread, nullptr);
    for (const auto& c : cases) {
        thread->SetPriority(c.level);
        EXPECT_EQ(thread->GetPriority(), c.relative) << "level " << c.level;
    }
}

TEST(Thread, LowestPriorityLowersTheThreadsNiceValue) {
    RecordingProcess process;
    process.hold = true;
    ProcessThread binding(&process);
    binding.Start();
    WaitFor(process.started);
    const int base = getpriority(PRIO_PROCESS, 0);
    binding.GetThread()->SetPriority(Magic::Base::Thread::kPriorityLowest);
    // Linux keeps a nice value for each thread, so the worker's is read by its thread id. Holding
    // the worker in Run keeps that id alive until then.
    const int nice = getpriority(PRIO_PROCESS, binding.GetThread()->GetThreadId());
    // Lowest adds 10, capped at 19, the highest nice value: a base of 0 gives 10, a base of 12
    // gives 19.
    EXPECT_EQ(nice, base + 10 > 19 ? 19 : base + 10);
    process.hold = false;
    binding.GetThread()->Wait(0);
}

TEST(Thread, IdealProcessorOnlyWithinTheAffinity) {
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    if (!CPU_ISSET(0, &saved) || !CPU_ISSET(1, &saved)) GTEST_SKIP() << "processors 0 and 1 not available";

    cpu_set_t two;
    CPU_ZERO(&two);
    CPU_SET(0, &two);
    CPU_SET(1, &two);
    // Narrows the calling thread itself. A new thread inherits the affinity of its creator, so
    // this has to come before the binding is made.
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    {
        ProcessThread binding(nullptr);
        Thread* thread = binding.GetThread();
        ASSERT_NE(thread, nullptr);
        EXPECT_EQ(thread->GetIdealProcessor(), -1) << "the creation's preference for 2 is outside {0, 1}";
        thread->SetIdealProcessor(1);
        EXPECT_EQ(thread->GetIdealProcessor(), 1);
        thread->SetIdealProcessor(2);
        EXPECT_EQ(thread->GetIdealProcessor(), 1) << "2 is outside the affinity: unchanged";
        // The range check uses 32 modulo 32, which is 0 and allowed, but the getter returns the
        // number as it was given.
        thread->SetIdealProcessor(32);  // taken modulo 32: processor 0
        EXPECT_EQ(thread->GetIdealProcessor(), 32);
    }
    sched_setaffinity(0, sizeof saved, &saved);
}

} // namespace
