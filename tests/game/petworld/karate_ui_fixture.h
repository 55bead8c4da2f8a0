// A karate main task of the test's own for the menu, ticker, HUD and sign
// tests: its work, its state byte and flags, and one frame of its children
// with the decision it made and the event they reported.
#pragma once
#include "port/app_shell.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/petworld/stg_karate/al_karate.h"
#include "src/petworld/stg_karate/al_karate_ui.h"
#include "src/petworld/text/pet_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class KarateUiFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        TaskDeleteAll();
        savedLanguage_ = TextLanguage;
        savedStage_ = StageState;
        TextLanguage = 1;
        StageState = 0;
        work_ = {};
        main_ = TaskCreateWithWork(kTaskEntity, 2, nullptr, "KarateMainExec");
        ASSERT_NE(main_, nullptr);
        KarateMain = &work_;
        KarateMainTask = main_;
    }
    void TearDown() override {
        TaskDeleteAll();
        KarateMain = nullptr;
        KarateMainTask = nullptr;
        AL_StageMessages = {nullptr, 0};
        TextLanguage = savedLanguage_;
        StageState = savedStage_;
    }
    // One frame as the main task runs it: the decision is made, the children
    // run, the event they left is returned and cleared.
    int Frame(int decision = 0) {
        work_.decision = static_cast<std::uint8_t>(decision);
        TaskRunChildren(main_);
        const int event = work_.event;
        work_.event = 0;
        work_.decision = 0;
        return event;
    }
    static int Children(const Task* parent) {
        int n = 0;
        if (const Task* first = parent->firstChild)
            for (const Task* c = first;; c = c->next) {
                if (c->exec) ++n;
                if (c->next == first) break;
            }
        return n;
    }
    // A message file of our texts, numbers 0 to texts.size() - 1.
    void Messages(const std::vector<std::string>& texts) {
        file_.clear();
        const std::size_t table = texts.size() * 4;
        std::size_t at = table;
        std::vector<std::size_t> offsets;
        for (const std::string& t : texts) {
            offsets.push_back(at);
            at += t.size() + 1;
        }
        for (std::size_t o : offsets)
            for (int shift : {24, 16, 8, 0})
                file_.push_back(static_cast<unsigned char>(o >> shift));
        for (const std::string& t : texts) {
            file_.insert(file_.end(), t.begin(), t.end());
            file_.push_back(0);
        }
        AL_StageMessages = {file_.data(), file_.size()};
    }
    Task* main_ = nullptr;
    KarateMainWork work_{};
    std::vector<unsigned char> file_;
    int savedLanguage_ = 0;
    std::int16_t savedStage_ = 0;
};
