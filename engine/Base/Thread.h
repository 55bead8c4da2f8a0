// Worker threads of the port engine: a thread object that is created
// suspended and runs only once resumed, the interface of the work such a
// thread runs, and the binding that ties one piece of work to one thread.
#pragma once
#include <cstdint>
#include <memory>

namespace Magic::Base::Thread {

// The work a worker thread runs. Run executes on the worker thread.
class IThreadProcess {
public:
    virtual ~IThreadProcess() = default;
    virtual void Run() = 0;
};

class ProcessThread;

// Levels of Thread::SetPriority; any other value means normal.
enum ThreadPriorityLevel {
    kPriorityLowest = 0,
    kPriorityBelowNormal = 1,
    kPriorityNormal = 2,
    kPriorityAboveNormal = 3,
    kPriorityHighest = 4,
};

// One operating-system thread. The thread exists from construction but waits
// until Resume; destroying the object never waits for the thread: a running
// thread finishes on its own, one never resumed is let go without running.
class Thread {
public:
    static constexpr int kNameSize = 16;  // 15 characters and the terminator

    // Creates the suspended thread, named "AsynDo", preferring processor 2.
    // `param` is the binding whose work the thread runs once resumed.
    explicit Thread(ProcessThread* param);
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    virtual void Resume();
    // Waits for the thread to end; 0 waits without limit. True when it ended;
    // false on time-out or when no thread could be created.
    virtual bool Wait(std::uint32_t milliseconds);
    // Relative priority by level (ThreadPriorityLevel). Lowering is carried
    // out through the thread's nice value; raising above normal needs a
    // privilege ordinary users lack, and is then only recorded.
    virtual void SetPriority(int level);
    // Records processor n as the preferred one when the process may run on it
    // (bit n mod 32 of its affinity). Linux has no soft processor preference,
    // and pinning a loading job to one processor would be worse than letting
    // the scheduler choose, so nothing is asked of the system.
    virtual void SetIdealProcessor(int processor);
    // The native thread handle (pthread_t); 0 when no thread was created.
    virtual std::uintptr_t GetHandle() const;
    // The kernel thread id; 0 when no thread was created.
    virtual std::uint32_t GetThreadId() const;

    // Copies at most 15 characters and shows the name to debuggers and tools.
    void SetName(const char* name);
    const char* GetName() const { return name_; }
    bool IsStarted() const { return started_ != 0; }
    // The relative priority last set (-2 to 2).
    int GetPriority() const { return priority_; }
    // The processor recorded by SetIdealProcessor, -1 when none.
    int GetIdealProcessor() const { return idealProcessor_; }

private:
    struct State;
    static void WorkerMain(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;  // shared with the thread itself
    std::uint32_t id_ = 0;
    std::uint8_t started_ = 0;
    ProcessThread* param_;
    char name_[kNameSize] = {};
    int priority_ = 0;
    int idealProcessor_ = -1;
};

// Binds one process to one thread. Owns the thread, not the process.
class ProcessThread {
public:
    // Stores the process and creates the suspended thread; when that fails
    // the thread pointer stays null.
    explicit ProcessThread(IThreadProcess* process);
    ~ProcessThread();
    ProcessThread(const ProcessThread&) = delete;
    ProcessThread& operator=(const ProcessThread&) = delete;

    // Resumes the thread.
    void Start();
    // Runs the process on the calling thread; nothing without a process.
    void RunInPlace();
    // Destroys the thread object (without waiting for the thread).
    void Release();

    Thread* GetThread() const { return thread_; }
    IThreadProcess* GetProcess() const { return process_; }

    // Body of every worker thread: runs the binding's process, if any.
    // Returns 1 in every case.
    static int ThreadEntry(IThreadProcess* process);

private:
    Thread* thread_ = nullptr;
    IThreadProcess* process_;
};

} // namespace Magic::Base::Thread
