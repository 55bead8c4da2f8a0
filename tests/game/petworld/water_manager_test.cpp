// The water managers: the repeat attribute of display-list textures, the
// scrolling of display-list coordinates by their fraction bits, and the
// gardens' and the race's managers on the demo data's water trees and lists
// (tasks, rows, texture frames, scrolling, the replay cache around the draw,
// leaving with the stage).
#include "graphics/draw/qxv_imm_stream.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/model/qz_chunk_model.h"
#include "graphics/model/qz_model.h"
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "platform/arena/low_arena.h"
#include "platform/fs/host_path.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/petworld/creature/model_copy.h"
#include "src/petworld/garden/garden_stage.h"
#include "src/petworld/resources/pet_texlist.h"
#include "src/petworld/stg_race/al_race_water.h"
#include "src/petworld/world/pet_state.h"
#include "src/stage_module/stage_services.h"
#include "tests/graphics/dll_draw_fixture.h"
#include "tests/graphics/draw_trace.h"
#include "tools/demodata/textures/pet_world_lists_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

template <typename T> T* Low(const std::vector<T>& words) {
    auto* p = static_cast<T*>(MemAllocTagged(words.size() * sizeof(T), "test", __LINE__));
    std::memcpy(p, words.data(), words.size() * sizeof(T));
    return p;
}

// --- The repeat attribute ---

// Three meshes of a texture parameter among others; only the first two are
// handed over. Every other bit of a texture word (its id 0x1FFF, its stage
// 0x6000, the bits above the wrap fields) is kept.
TEST(WaterTexAttr, TextureParametersOfTheListsRepeatAndNothingElseChanges) {
    struct Case {
        std::uint32_t in, out;
    };
    const Case cases[] = {
        {0xA0000u, 0x50000u},             // mirrored both ways
        {0x20000u, 0x50000u},             // mirrored across only
        {0x80000u, 0x50000u},             // mirrored down only
        {0x00000u, 0x50000u},             // clamped
        {0xF0000u, 0x50000u},             // every wrap bit: the repeat bits stay, the mirror bits go
        {0x50000u, 0x50000u},             // already repeating
        {0xFFF0FFFFu, 0xFFF5FFFFu},       // id, stage and the high bits kept
        {0x00A7ABCu, 0x0057ABCu},         // a texture id and stage with mirror bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        auto* params = Low(std::vector<qzMeshParam>{{9, {}, 0xA0000u}, {8, {}, c.in}, {5, {}, 0xA0000u}});
        auto* other = Low(std::vector<qzMeshParam>{{8, {}, 0xA0000u}});
        auto* beyond = Low(std::vector<qzMeshParam>{{8, {}, 0xA0000u}});
        auto* meshes = Low(std::vector<qzMesh>{{params, 3, nullptr, 0}, {other, 1, nullptr, 0}, {beyond, 1, nullptr, 0}});
        AL_SetTexAttrTextured(meshes, 2);
        EXPECT_EQ(params[1].value, c.out);
        EXPECT_EQ(params[0].value, 0xA0000u) << "a texture-coordinate parameter is not a texture";
        EXPECT_EQ(params[2].value, 0xA0000u);
        EXPECT_EQ(other[0].value, 0x50000u) << "the second list";
        EXPECT_EQ(beyond[0].value, 0xA0000u) << "past the count";
        AL_SetTexAttrTextured(meshes, 0);
        AL_SetTexAttrTextured(nullptr, 3);
        for (void* p : {static_cast<void*>(params), static_cast<void*>(other), static_cast<void*>(beyond),
                        static_cast<void*>(meshes)})
            MemFreeTagged(p, "test", __LINE__);
    }
}

// --- Display-list scrolling ---

// A model of the given coordinates with the given fraction bits (none: no
// format parameter for them), its positions shared.
struct DlModel {
    DlModel(std::vector<std::int16_t> uv, int frac) {
        positions = Low(std::vector<float>(3 * (uv.size() / 2), 1.5f));
        coords = Low(uv);
        std::vector<qzMeshParam> p = {{0, {}, 9u << 16 | 1u << 12 | 4u << 8}};
        if (frac) p.push_back({0, {}, 13u << 16 | 1u << 12 | 3u << 8 | static_cast<std::uint32_t>(frac)});
        p.push_back({8, {}, 0x50000u});
        params = Low(p);
        mesh = Low(std::vector<qzMesh>{{params, static_cast<std::uint32_t>(p.size()), nullptr, 0}});
        const auto bytes = static_cast<std::uint16_t>(uv.size() * sizeof(std::int16_t));
        attrs = Low(std::vector<qzVertexAttr>{{1, 12, 0, 0, positions, 0}, {5, 4, bytes, 0, coords, 0}, {255, 0, 0, 0, nullptr, 0}});
        model = Low(std::vector<qzModel>{{attrs, nullptr, nullptr, mesh, 0, 1, {}, 0.0f}});
    }
    ~DlModel() {
        for (void* p : {static_cast<void*>(positions), static_cast<void*>(coords), static_cast<void*>(params),
                        static_cast<void*>(mesh), static_cast<void*>(attrs), static_cast<void*>(model)})
            MemFreeTagged(p, "test", __LINE__);
    }
    float* positions;
    std::int16_t* coords;
    qzMeshParam* params;
    qzMesh* mesh;
    qzVertexAttr* attrs;
    qzModel* model;
};

std::vector<std::int16_t> CopyCoords(const qzObject* node) {
    const auto* m = static_cast<const qzModel*>(node->model.get());
    const qzVertexAttr& a = m->vertexAttrs.get()[1];
    const auto* c = static_cast<const std::int16_t*>(a.data.get());
    return {c, c + a.size / 2};
}

// A root of 8 fraction bits (one raw unit a 1/256 step), its child of 12
// (16 units a step, its coordinates in the translucent pass) and the child's
// sibling without a model. The offsets wrap as the chunk strips' do (300 ->
// 44, then 344 -> 88) and are written over the base each step, truncated.
TEST(DlMaterialScroll, CoordinatesMoveFromTheirBaseByTheirFractionBits) {
    DlModel root({0, 0, 256, 256}, 8), child({16, 32}, 12);
    auto* nodes = static_cast<qzObject*>(MemCallocTagged(3, sizeof(qzObject), "test", __LINE__));
    nodes[0].model = root.model;
    nodes[0].child = &nodes[1];
    nodes[1].model = child.model;
    nodes[1].sibling = &nodes[2];
    nodes[1].pos[0] = 7.0f;

    AlDlMaterialScroll* s = AL_CreateDlMaterialScroll(&nodes[0], 300.0f, -1.5f);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->arrayCount, 2);
    const qzObject* copy = s->tree;
    ASSERT_NE(copy, &nodes[0]);
    const qzObject* copyChild = copy->child.get();
    ASSERT_NE(copyChild, nullptr);
    EXPECT_FLOAT_EQ(copyChild->pos[0], 7.0f);
    ASSERT_NE(copyChild->sibling.get(), nullptr);
    EXPECT_EQ(copyChild->sibling->model.get(), nullptr);
    const auto* copyModel = static_cast<const qzModel*>(copy->model.get());
    EXPECT_NE(copyModel, root.model);
    EXPECT_NE(copyModel->vertexAttrs.get(), root.attrs) << "an attribute list of its own";
    EXPECT_EQ(copyModel->vertexAttrs.get()[0].data.get(), root.positions) << "the positions are shared";
    EXPECT_NE(copyModel->vertexAttrs.get()[1].data.get(), root.coords);

    AL_DlMaterialScrollStep(s);
    EXPECT_FLOAT_EQ(s->u, 44.0f);
    EXPECT_FLOAT_EQ(s->v, -1.5f);
    EXPECT_EQ(CopyCoords(copy), (std::vector<std::int16_t>{44, -1, 300, 255}));
    EXPECT_EQ(CopyCoords(copyChild), (std::vector<std::int16_t>{16 + 704, 32 - 24}));
    AL_DlMaterialScrollStep(s);
    EXPECT_FLOAT_EQ(s->u, 88.0f);
    EXPECT_EQ(CopyCoords(copy), (std::vector<std::int16_t>{88, -3, 344, 253})) << "from the base";
    EXPECT_EQ(CopyCoords(copyChild), (std::vector<std::int16_t>{16 + 1408, 32 - 48}));
    EXPECT_EQ(root.coords[0], 0) << "the shared arrays are untouched";
    EXPECT_EQ(child.coords[0], 16);

    AL_FreeDlMaterialScroll(s);
    EXPECT_EQ(AL_CreateDlMaterialScroll(nullptr, 1.0f, 1.0f), nullptr);
    // Without a format for its coordinates a model moves a raw unit a step.
    DlModel bare({10, 20}, 0);
    nodes[0].child = nullptr;
    nodes[0].model = bare.model;
    s = AL_CreateDlMaterialScroll(&nodes[0], 3.0f, 5.0f);
    ASSERT_NE(s, nullptr);
    AL_DlMaterialScrollStep(s);
    EXPECT_EQ(CopyCoords(s->tree), (std::vector<std::int16_t>{13, 25}));
    AL_FreeDlMaterialScroll(s);

    // An attribute list is read to its end within 32 entries; one whose end
    // lies further is bad data and gives no copy at all.
    for (const int end : {31, 32}) {
        SCOPED_TRACE(end);
        std::vector<qzVertexAttr> list(static_cast<std::size_t>(end) + 1, qzVertexAttr{1, 12, 0, 0, bare.positions, 0});
        list.back().kind = kQzVertexAttrEnd;
        qzVertexAttr* attrs = Low(list);
        bare.model->vertexAttrs = attrs;
        s = AL_CreateDlMaterialScroll(&nodes[0], 1.0f, 1.0f);
        EXPECT_EQ(s != nullptr, end == 31);
        AL_FreeDlMaterialScroll(s);
        bare.model->vertexAttrs = bare.attrs;
        MemFreeTagged(attrs, "test", __LINE__);
    }
    MemFreeTagged(nodes, "test", __LINE__);
}

// --- The managers on the demo data ---

class WaterManagers : public dlltest::DllDrawTest {
  protected:
    void SetUp() override {
        DllDrawTest::SetUp();
        savedBase = platform::fs::BaseDirectory();
        platform::fs::SetBaseDirectory(dir.path());
        dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
        ASSERT_EQ(DataLibraryLoad(), 1);
        table = platform::LowCalloc(kTextureTableRecords, sizeof(qzTextureRecord));
        memory = platform::LowCalloc(kTextureTableRecords, sizeof(qzTextureMemRecord));
        ASSERT_TRUE(table && memory);
        qzTextureTableInit(static_cast<qzTextureRecord*>(table));
        qzTextureListInit(static_cast<qzTextureMemRecord*>(memory));
        AL_ClearTexListRegistry();
        ForgetCurrentTexture();
        // The demo set's water lists, as the data builder writes them.
        ASSERT_TRUE(demodata::WriteWaterLists(dir.path() + "/resource/gd_PC/prs"));
        TaskDeleteAll();
        savedKinds[0] = AL_CurrentKind();
        savedKinds[1] = AL_NextKind();
        AL_CurrentKind() = AL_NextKind() = 1;
        MeshPassSelector = 2; // the depth-sorted pass draws translucent meshes
    }
    void TearDown() override {
        TaskDeleteAll();
        ForgetCurrentTexture(); // the managers made their lists current
        AL_ReleaseTexLists(1);
        DeferredReleaseTick(1);
        qzTextureReleaseAll();
        qzTextureTableInit(nullptr);
        qzTextureListInit(nullptr);
        platform::LowFree(table);
        platform::LowFree(memory);
        DataLibraryUnload();
        AL_CurrentKind() = savedKinds[0];
        AL_NextKind() = savedKinds[1];
        QXVGeometryCacheEnabled = 1;
        MeshPassSelector = 3;
        platform::fs::SetBaseDirectory(savedBase);
        DllDrawTest::TearDown();
    }
    // The translucent pass reads the current texture's description, which
    // only a texture made current sets: none may be left from a list gone.
    static void ForgetCurrentTexture() {
        qzTexListSetCurrent(nullptr);
        if (qzCurrentMaterial) qzCurrentMaterial->texDesc = nullptr;
    }
    // The level's tasks of that name, in order.
    static std::vector<Task*> Tasks(int level, const char* name) {
        std::vector<Task*> out;
        Task* first = TaskLevelHeads[level];
        for (Task* t = first; t; t = t->next == first ? nullptr : t->next)
            if (t->name && std::strcmp(t->name, name) == 0) out.push_back(t);
        return out;
    }
    static const qzObject* Tree(const char* name) { return static_cast<const qzObject*>(StageSymbol(name)); }
    static int PictureId(const qzTexList* list, int entry) {
        const qzTextureMemRecord* m = list->textures.get()[entry].texture.get();
        return m && m->record ? m->record->id : -1;
    }
    testsupport::TempDir dir;
    std::string savedBase;
    void* table = nullptr;
    void* memory = nullptr;
    int savedKinds[2] = {};
};

// Every garden row finds its tree: one level-1 task a row, in order, its
// index in its entity, its tree's texture set to repeat, a scroll copy and
// the garden's list loaded (its water picture first).
TEST_F(WaterManagers, EachGardenRowIsALevelOneTaskOnItsTreeWithARepeatingTexture) {
    const int rows[3] = {3, 6, 1};
    for (int g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        TaskDeleteAll();
        const AlWaterRow* table = GardenStages[g].water;
        AL_CreateWaterManagers(table);
        const std::vector<Task*> tasks = Tasks(1, "WaterManagerExecutor");
        ASSERT_EQ(static_cast<int>(tasks.size()), rows[g]);
        EXPECT_TRUE(Tasks(2, "CnkWaterManagerExecutor").empty());
        for (int i = 0; i < rows[g]; ++i) {
            SCOPED_TRACE(table[i].object);
            Task* t = tasks[i];
            AlWaterWork* w = AL_WaterWork(t);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(t->entity->index, i);
            const qzObject* tree = Tree(table[i].object);
            ASSERT_NE(tree, nullptr);
            EXPECT_EQ(w->tree, tree);
            const auto* model = static_cast<const qzModel*>(tree->model.get());
            ASSERT_EQ(model->translucentCount, 1) << "water is drawn in the depth-sorted pass";
            const auto* params = static_cast<const qzMeshParam*>(model->translucentMeshes.get()[0].params.get());
            const qzMeshParam& texture = params[model->translucentMeshes.get()[0].paramCount - 1];
            ASSERT_EQ(texture.type, 8);
            EXPECT_EQ(texture.value, 0x50000u) << "stored mirrored, drawn repeating";
            EXPECT_NE(w->dl, nullptr);
            EXPECT_EQ(w->cnk, nullptr);
            ASSERT_NE(w->texlist, nullptr);
            EXPECT_EQ(PictureId(w->texlist, 0), demodata::kWaterPictureFirstId + g);
            EXPECT_EQ(t->displaySorted != nullptr, true);
            EXPECT_EQ(t->display, nullptr);
        }
    }
    AL_CreateWaterManagers(nullptr);
    const AlWaterRow missing[] = {{"object_gneut_nc_no_such_water", nullptr, 0, 1, 0, 0, 0, 1, 0, 1}, {}};
    TaskDeleteAll();
    AL_CreateWaterManagers(missing);
    EXPECT_TRUE(Tasks(1, "WaterManagerExecutor").empty()) << "a tree the data lacks makes no task";
}

// The neutral pond scrolls (0.25, 1) a frame over its copy, the fall (0, 6);
// the shared coordinates stay. Drawn in the depth-sorted pass with the replay
// cache off (nothing cached), then on again; on a change of pet stage the
// managers go, and the destructor leaves nothing to free twice.
TEST_F(WaterManagers, ADisplayListWaterScrollsItsCopyAndDrawsItUncachedUntilTheStageChanges) {
    AL_CreateWaterManagers(GardenStages[0].water);
    const std::vector<Task*> tasks = Tasks(1, "WaterManagerExecutor");
    ASSERT_EQ(tasks.size(), 3u);
    for (int frame = 0; frame < 4; ++frame)
        TaskRunLevel(1);
    AlWaterWork* pond = AL_WaterWork(tasks[0]);
    AlWaterWork* fall = AL_WaterWork(tasks[1]);
    ASSERT_TRUE(pond && fall && pond->dl && fall->dl);
    EXPECT_FLOAT_EQ(pond->dl->u, 1.0f);
    EXPECT_FLOAT_EQ(pond->dl->v, 4.0f);
    EXPECT_FLOAT_EQ(fall->dl->v, 24.0f);
    const qzObject* tree = Tree("object_gneut_nc_water_nc_water");
    const auto* shared = static_cast<const std::int16_t*>(
        static_cast<const qzModel*>(tree->model.get())->vertexAttrs.get()[2].data.get());
    EXPECT_EQ(std::vector<std::int16_t>(shared, shared + 8), (std::vector<std::int16_t>{0, 0, 0, 512, 512, 0, 512, 512}));
    const auto* copied = static_cast<const std::int16_t*>(
        static_cast<const qzModel*>(pond->dl->tree->model.get())->vertexAttrs.get()[2].data.get());
    EXPECT_EQ(std::vector<std::int16_t>(copied, copied + 8), (std::vector<std::int16_t>{1, 4, 1, 516, 513, 4, 513, 516}));

    const int cached = QXVGeometryCacheSize();
    rec()->ClearCalls();
    tasks[0]->displaySorted(tasks[0]);
    const std::vector<drawtrace::Draw> draws = drawtrace::Draws(*rec());
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitives, 2u) << "the pond's quad";
    EXPECT_EQ(QXVGeometryCacheSize(), cached) << "replayed from its arrays, not kept";
    EXPECT_EQ(QXVGeometryCacheEnabled, 1);

    AL_NextKind() = 2;
    TaskRunLevel(1);
    for (Task* t : tasks)
        EXPECT_EQ(AL_WaterWork(t), nullptr);
    TaskRunLevel(1);
    EXPECT_TRUE(Tasks(1, "WaterManagerExecutor").empty());
}

// A scrolling row whose list has no picture loaded draws nothing yet; a row
// that does not scroll draws its tree as it is, with no copy.
TEST_F(WaterManagers, AScrollCopyWaitsForItsPicturesAndAStillRowDrawsItsTree) {
    const AlWaterRow still[] = {
        {"object_gdark_nc_hotspring00_hotspring00", "texlist_al_stg_dark_tex", 0, 1, 0, 0, 0, 0, 0.5f, 0.5f},
        {},
    };
    AL_CreateWaterManagers(still);
    platform::fs::SetBaseDirectory(dir.path() + "/elsewhere");
    const AlWaterRow scrolling[] = {
        {"object_gneut_nc_water_nc_water", "texlist_al_stg_neut_tex", 0, 1, 0, 0, 0, 1, 0, 1},
        {},
    };
    AL_CreateWaterManagers(scrolling);
    const std::vector<Task*> tasks = Tasks(1, "WaterManagerExecutor");
    ASSERT_EQ(tasks.size(), 2u);
    rec()->ClearCalls();
    tasks[1]->displaySorted(tasks[1]);
    EXPECT_TRUE(drawtrace::Draws(*rec()).empty()) << "the list's first picture is not loaded";
    const AlWaterWork* w = AL_WaterWork(tasks[0]);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->dl, nullptr);
    TaskRunLevel(1);
    tasks[0]->displaySorted(tasks[0]);
    EXPECT_EQ(drawtrace::Draws(*rec()).size(), 1u);
}

// The race's rows on chunk trees: level-2 tasks, each writing trunc(current)
// into its copy's texture chunk (forwards from first + start, backwards from
// first + count - start) and scrolling only with its flag; the shared tree
// keeps its words.
TEST_F(WaterManagers, AChunkWaterStepsItsFramesOnItsCopyAndScrollsOnlyWithItsFlag) {
    const AlWaterRow rows[] = {
        {"object_race_nc_water00_nc_water00", nullptr, 10, 4, 0, 0, 0.5f, 0, 3, 3},
        {"object_race_nc_water01_nc_water01", nullptr, 0, 4, 1, 0, -1, 1, 0, 2},
        {},
    };
    AL_CreateCnkWaterManagerRows(rows);
    const std::vector<Task*> tasks = Tasks(2, "CnkWaterManagerExecutor");
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_TRUE(Tasks(1, "WaterManagerExecutor").empty());
    AlWaterWork* a = AL_WaterWork(tasks[0]);
    AlWaterWork* b = AL_WaterWork(tasks[1]);
    ASSERT_TRUE(a && b && a->cnk && b->cnk);
    EXPECT_EQ(tasks[1]->entity->index, 1);
    EXPECT_FLOAT_EQ(a->row.current, 10.0f);
    EXPECT_FLOAT_EQ(b->row.current, 3.0f);
    const std::uint16_t* pa = static_cast<AlChunkCopy*>(a->cnk->tree->model.get())->model.plist.get();
    const std::uint16_t* pb = static_cast<AlChunkCopy*>(b->cnk->tree->model.get())->model.plist.get();
    std::vector<int> idsA, idsB, vB;
    for (int frame = 0; frame < 8; ++frame) {
        TaskRunLevel(2);
        idsA.push_back(pa[1] & 0x1FFF);
        idsB.push_back(pb[1] & 0x1FFF);
        vB.push_back(pb[8]);
    }
    EXPECT_EQ(idsA, (std::vector<int>{10, 11, 11, 12, 12, 13, 13, 10}));
    EXPECT_EQ(idsB, (std::vector<int>{2, 1, 0, 3, 2, 1, 0, 3}));
    EXPECT_EQ(vB, (std::vector<int>{2, 4, 6, 8, 10, 12, 14, 16}));
    EXPECT_EQ(pa[7], 0) << "no scroll flag: the coordinates stay";
    EXPECT_EQ(pa[11], 1020);
    const auto* shared = static_cast<const qzChunkModel*>(Tree("object_race_nc_water00_nc_water00")->model.get());
    EXPECT_EQ(shared->plist.get()[1], 0) << "the library's tree keeps its texture";

    rec()->ClearCalls();
    tasks[0]->display(tasks[0]);
    EXPECT_EQ(drawtrace::Draws(*rec()).size(), 1u);
    tasks[1]->destructor(tasks[1]);
    EXPECT_EQ(tasks[1]->work2, nullptr);
    tasks[1]->destructor(tasks[1]);
}

// The race's fixed table names trees the demo data has, and each land draws
// them with its own water list (none outside lands 0 to 2).
TEST_F(WaterManagers, TheRaceTableHasItsTreesAndEachLandItsList) {
    int rows = 0;
    for (const AlWaterRow* r = AL_RaceWaterRows; r->object; ++r, ++rows) {
        SCOPED_TRACE(r->object);
        const qzObject* tree = Tree(r->object);
        ASSERT_NE(tree, nullptr);
        EXPECT_NE(static_cast<const qzChunkModel*>(tree->model.get())->plist.get(), nullptr);
        EXPECT_EQ(r->texlist, nullptr) << "filled in by land";
    }
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(AL_RaceWaterTexList(-1), nullptr);
    EXPECT_STREQ(AL_RaceWaterTexList(0), "AL_RACE_WATER_TEX");
    EXPECT_STREQ(AL_RaceWaterTexList(1), "AL_RACE_WATER_HERO_TEX");
    EXPECT_STREQ(AL_RaceWaterTexList(2), "AL_RACE_WATER_DARK_TEX");
    EXPECT_EQ(AL_RaceWaterTexList(3), nullptr);
}

} // namespace
