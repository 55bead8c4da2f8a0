// Worker threads over std::thread. A suspended start is a gate the new thread
// waits at until Resume opens it. The gate, the thread id and the end of the
// thread live in a block shared by the object and the thread, so the object
// can be destroyed at any time without waiting for the thread.
#include "engine/Base/Thread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace Magic::Base::Thread {

struct Thread::State {
    enum class Gate { Closed, Open, Abandoned };

    std::mutex lock;
    std::condition_variable changed;
    Gate gate = Gate::Closed;
    bool idKnown = false;
    pid_t tid = 0;
    bool finished = false;
    IThreadProcess* process = nullptr;  // taken from the binding at Resume
    std::thread worker;
};

void Thread::WorkerMain(std::shared_ptr<State> state) {
    std::unique_lock<std::mutex> hold(state->lock);
    state->tid = ::gettid();
    state->idKnown = true;
    state->changed.notify_all();
    state->changed.wait(hold, [&] { return state->gate != State::Gate::Closed; });
    const bool run = state->gate == State::Gate::Open;
    IThreadProcess* process = state->process;
    hold.unlock();

    // Nothing of the Thread object or the binding is touched from here on:
    // the owner may destroy both as soon as the process reports it is done.
    if (run) ProcessThread::ThreadEntry(process);

    hold.lock();
    state->finished = true;
    state->changed.notify_all();
}

namespace {

// Windows-style relative priority of a level.
int RelativePriority(int level) {
    switch (level) {
    case kPriorityLowest: return -2;
    case kPriorityBelowNormal: return -1;
    case kPriorityAboveNormal: return 1;
    case kPriorityHighest: return 2;
    default: return 0;
    }
}

} // namespace

Thread::Thread(ProcessThread* param) : param_(param) {
    auto state = std::make_shared<State>();
    try {
        state->worker = std::thread(WorkerMain, state);
    } catch (const std::system_error&) {
        return;  // no thread: every later call fails quietly
    }
    state_ = std::move(state);
    {
        std::unique_lock<std::mutex> hold(state_->lock);
        state_->changed.wait(hold, [&] { return state_->idKnown; });
        id_ = static_cast<std::uint32_t>(state_->tid);
    }
    SetName("AsynDo");
    SetIdealProcessor(2);
}

Thread::~Thread() {
    if (!state_) return;
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        if (state_->gate == State::Gate::Closed) state_->gate = State::Gate::Abandoned;
        state_->changed.notify_all();
    }
    state_->worker.detach();
}

void Thread::Resume() {
    started_ = 1;
    if (!state_) return;
    std::lock_guard<std::mutex> hold(state_->lock);
    if (state_->gate != State::Gate::Closed) return;
    state_->process = param_ ? param_->GetProcess() : nullptr;
    state_->gate = State::Gate::Open;
    state_->changed.notify_all();
}

bool Thread::Wait(std::uint32_t milliseconds) {
    if (!state_) return false;
    std::unique_lock<std::mutex> hold(state_->lock);
    const auto ended = [&] { return state_->finished; };
    if (milliseconds == 0) {
        state_->changed.wait(hold, ended);
        return true;
    }
    return state_->changed.wait_for(hold, std::chrono::milliseconds(milliseconds), ended);
}

void Thread::SetPriority(int level) {
    priority_ = RelativePriority(level);
    if (!state_) return;
    // One Windows step is taken as five nice steps, relative to the nice
    // value of the thread that sets it. Refusals (raising without privilege)
    // are ignored, as every failure of this layer is.
    errno = 0;
    const int base = ::getpriority(PRIO_PROCESS, 0);
    if (base == -1 && errno != 0) return;
    int nice = base - 5 * priority_;
    if (nice < -20) nice = -20;
    if (nice > 19) nice = 19;
    std::lock_guard<std::mutex> hold(state_->lock);
    if (!state_->finished) ::setpriority(PRIO_PROCESS, static_cast<id_t>(state_->tid), nice);
}

void Thread::SetIdealProcessor(int processor) {
    const unsigned bit = static_cast<unsigned>(processor) % 32u;
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
    if (!CPU_ISSET(bit, &allowed)) return;
    idealProcessor_ = processor;
}

std::uintptr_t Thread::GetHandle() const {
    if (!state_) return 0;
    return static_cast<std::uintptr_t>(state_->worker.native_handle());
}

std::uint32_t Thread::GetThreadId() const { return id_; }

void Thread::SetName(const char* name) {
    std::strncpy(name_, name ? name : "", kNameSize - 1);
    name_[kNameSize - 1] = '\0';
    if (state_) ::pthread_setname_np(state_->worker.native_handle(), name_);
}

ProcessThread::ProcessThread(IThreadProcess* process) : process_(process) {
    thread_ = new (std::nothrow) Thread(this);
}

ProcessThread::~ProcessThread() { Release(); }

void ProcessThread::Start() {
    if (thread_) thread_->Resume();
}

void ProcessThread::RunInPlace() {
    if (process_) process_->Run();
}

void ProcessThread::Release() {
    delete thread_;
    thread_ = nullptr;
}

int ProcessThread::ThreadEntry(IThreadProcess* process) {
    if (process) process->Run();
    return 1;
}

} // namespace Magic::Base::Thread
