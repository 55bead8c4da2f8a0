// The character drawing tests' fixture: the drawing fixture with a player
// system, the demo character archives and a figure archive written for the
// character under test, loaded as player 0 at (0, 0, -50).
#pragma once
#include "graphics/model/qz_chunk_model.h"
#include "platform/fs/host_path.h"
#include "port/qxv_file.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/figure/characters.h"
#include "src/player/pl_archive.h"
#include "tests/game/draw_fixture.h"
#include "tests/graphics/draw_trace.h"
#include "tools/demodata/player_archive_writer.h"
#include "tools/testing/temp_dir.h"

#include <string>
#include <vector>

namespace drawtest {

// An object a character can carry: a task with entity data and a work area 2
// (where its carry angle is kept).
struct CarriedObject {
    EntityData entity{};
    TaskWork2 work{};
    Task task{};
    CarriedObject() {
        task.entity = &entity;
        task.work2 = &work;
    }
};

class FigureDrawTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        ASSERT_TRUE(qzVertexWorkInit());
        savedBase_ = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir_.path());
        QXVDataFolderSet("..");
        ExitPlayerSystem();
        StageNumber = 0;
        TwoPlayerMode = 0;
        DemoMode = 0;
        EventHoldMask = 0;
        InitPlayerSystem();
    }
    void TearDown() override {
        TaskDeleteAll();
        ExitPlayerSystem();
        platform::fs::SetBaseDirectory(savedBase_);
        DrawTest::TearDown();
    }
    // Writes the archives and loads the character; its task, or null.
    Task* LoadFigure(const std::string& model, const std::string& motion,
                     const std::vector<demodata::ModelArchiveEntry>& entries, void (*loader)(int)) {
        const std::string data = dir_.path() + "/resource/gd_PC/";
        if (!demodata::WritePlayerArchives(data) || !demodata::WriteFigureArchives(data, model, motion, entries))
            return nullptr;
        loader(0);
        Task* task = PlayerTasks[0];
        if (task) task->entity->pos = {0, 0, -50};
        rec()->ClearCalls();
        return task;
    }
    std::size_t AllDraws() const { return drawtrace::Draws(*rec()).size(); }

    testsupport::TempDir dir_;
    std::string savedBase_;
};

} // namespace drawtest
