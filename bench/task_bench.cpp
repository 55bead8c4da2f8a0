// The exec walk of a busy frame: 2,000 tasks over levels 0 to 5, half of them
// children, each doing a little work in its work area.
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"

#include <benchmark/benchmark.h>

namespace {

void Step(Task* task) {
    auto* work = static_cast<TaskWork4*>(task->work4);
    work->w[0].i += 1;
    task->entity->pos.x += 0.5f;
}

void BM_TaskRunAll(benchmark::State& state) {
    constexpr int kParents = 1000;
    for (int i = 0; i < kParents; ++i) {
        Task* parent = TaskCreateWithWork(kTaskEntity | kTaskWork4, i % 6, Step, "BenchParent");
        TaskCreateChild(kTaskEntity | kTaskWork4, Step, parent);
    }
    for (auto _ : state) {
        TaskRunAll();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 2 * kParents);
    TaskDeleteAll();
    DeferredReleaseTick(1);
}
BENCHMARK(BM_TaskRunAll);

} // namespace
