// The rooms' typed records in game-allocator blocks: a task slot holding one
// is freed with the task even when no destructor ran (the program's end), and
// the owner's destructor ends the record's life first.
#pragma once
#include "platform/memory/game_alloc.h"

#include <new>
#include <utility>

template <typename T, typename... Args>
T* KinderNew(Args&&... args) {
    void* block = MemCallocTagged(1, sizeof(T), __FILE__, __LINE__);
    return block ? new (block) T{std::forward<Args>(args)...} : nullptr;
}

template <typename T>
void KinderDelete(T* record) {
    if (!record) return;
    record->~T();
    MemFreeTagged(record, __FILE__, __LINE__);
}
