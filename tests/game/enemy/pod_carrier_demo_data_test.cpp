// The pod carriers' demo data: every model name the two kinds look up is in
// the library with a chunk model under it, and each kind's archive loads once
// and goes with its "ManTex" owner.
#include "graphics/model/qz_object.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/memory/game_alloc.h"
#include "src/core/data_library.h"
#include "src/core/task.h"
#include "src/enemy/enemy_tex.h"
#include "src/enemy/namie/e_namie.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/textures/pod_carrier_lists_writer.h"
#include "tools/testing/data_dll.h"
#include "tools/testing/temp_dir.h"

#include <gtest/gtest.h>

namespace pod_carrier_demo_data_test {

// Checks the demo data through the pod carriers' own kind tables, so a name changed in a table is
// looked up in its new spelling. SetUp starts each test without leftover tasks and writes the
// archives under the fixture's data path; the library test then puts the DLL in place itself,
// while the archive test needs only the lists. TearDown deletes the tasks before it unloads the
// library and ends the base fixture.
class PodCarrierDemoData : public textest::TextureTest {
  protected:
    void SetUp() override {
        TextureTest::SetUp();
        AllocatorInstall();
        TaskDeleteAll();
        DeferredReleaseTick(1);
        ASSERT_TRUE(demodata::WritePodCarrierLists(DataPath("")));
    }
    void TearDown() override {
        TaskDeleteAll();
        DeferredReleaseTick(1);
        DataLibraryUnload();
        TextureTest::TearDown();
    }
};

TEST_F(PodCarrierDemoData, TheLibraryHasEveryModelTheKindsLookUp) {
    dir.Write("resource/gd_PC/DLL/Win32/Data_DLL.dll", testsupport::ReadFile(testsupport::DataDllPath()));
    ASSERT_EQ(DataLibraryLoad(), 1);
    for (const PodCarrierKind* kind : {&NamieKind, &AkahigeKind}) {
        for (int v = 0; v < kind->variants; ++v) {
            const auto* node = static_cast<const qzObject*>(DataLibGetSymbol(kind->models[v]));
            ASSERT_NE(node, nullptr) << kind->models[v];
            EXPECT_NE(node->model.get(), nullptr) << kind->models[v];
        }
        const auto* pod = static_cast<const qzObject*>(DataLibGetSymbol(kind->podModel));
        ASSERT_NE(pod, nullptr) << kind->podModel;
        // The pod's node must point at the very mesh exported as podMesh: addresses are compared,
        // so an equal copy would fail.
        EXPECT_EQ(static_cast<const void*>(pod->model.get()), DataLibGetSymbol(kind->podMesh)) << kind->podMesh;
    }
}

TEST_F(PodCarrierDemoData, EachArchiveLoadsOnceAndGoesWithItsOwner) {
    const struct {
        const PodCarrierKind* kind;
        const char* archive;
    } rows[] = {{&NamieKind, demodata::kNamieList}, {&AkahigeKind, demodata::kAkahigeList}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.archive);
        EXPECT_STREQ(r.kind->archive, r.archive);
        ASSERT_EQ(EnemyTexLoad(r.kind->tex, r.kind->archive), 1);
        qzTexList* first = r.kind->tex->list;
        // Both calls return 1, so the result can't tell a reuse from a reload; the list pointer
        // kept from the first call can.
        ASSERT_EQ(EnemyTexLoad(r.kind->tex, r.kind->archive), 1);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(r.kind->tex->list, first) << "loaded once";
        EXPECT_EQ(first->count, static_cast<std::uint32_t>(demodata::kPodCarrierPictures));
        // Deleting the tasks inside the loop empties this kind's slot and lets the next row start
        // with no owner left over.
        TaskDeleteAll();
        EXPECT_EQ(r.kind->tex->list, nullptr);
        EXPECT_EQ(r.kind->tex->owner, nullptr);
    }
}

} // namespace pod_carrier_demo_data_test
