// What the object tests read of the one message window, and text tables made
// in game-allocator blocks (the tables hold 32-bit text pointers).
#pragma once
#include "platform/memory/game_alloc.h"
#include "src/core/task.h"
#include "src/text/ef_message.h"
#include "src/text/message_file.h"
#include "tools/demodata/message_writer.h"

#include <cstring>
#include <string>
#include <vector>

namespace msgprobe {

// The text of the open window; empty when none is open.
inline std::string ShownText() {
    if (!MessageWindowTask) return "";
    const auto* w = static_cast<const EfMsgWindow*>(MessageWindowTask->work2);
    return w && w->textCopy ? w->textCopy : "";
}
inline int ShownDuration() {
    return MessageWindowTask ? static_cast<const EfMsgWindow*>(MessageWindowTask->work2)->duration : 0;
}
// Closes the window as its own exec would: deleted, then gone two steps on.
inline void CloseMessageWindow() {
    TaskSetDeleted(MessageWindowTask);
    TaskRunLevel(3);
    TaskRunLevel(3);
}

// Blocks freed when the holder goes.
class TextBlocks {
public:
    ~TextBlocks() { Clear(); }
    void Clear() {
        for (void* b : blocks_) MemFreeTagged(b, "test", __LINE__);
        blocks_.clear();
    }
    void* Block(std::size_t bytes) {
        void* b = MemCallocTagged(1, bytes, "test", __LINE__);
        blocks_.push_back(b);
        return b;
    }
    // n texts: prefix + (first + i).
    MessageTable* Table(const std::string& prefix, int n, int first = 0) {
        auto* table = static_cast<MessageTable*>(Block(sizeof(MessageTable) * n));
        for (int i = 0; i < n; ++i) {
            const std::string text = prefix + std::to_string(first + i);
            auto* copy = static_cast<char*>(Block(text.size() + 1));
            std::memcpy(copy, text.c_str(), text.size() + 1);
            table[i] = copy;
        }
        return table;
    }

    // The first n texts of a demo message file (a missing text stays null).
    MessageTable* Table(const demodata::MessageTexts& texts, int n) {
        auto* table = static_cast<MessageTable*>(Block(sizeof(MessageTable) * n));
        for (int i = 0; i < n && i < static_cast<int>(texts.size()); ++i) {
            if (!texts[i]) continue;
            auto* copy = static_cast<char*>(Block(texts[i]->size() + 1));
            std::memcpy(copy, texts[i]->c_str(), texts[i]->size() + 1);
            table[i] = copy;
        }
        return table;
    }

private:
    std::vector<void*> blocks_;
};

} // namespace msgprobe
