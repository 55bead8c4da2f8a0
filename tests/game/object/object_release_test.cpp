// The work-slot rule of the task system for every object kind of the common
// objects: each is deleted in each of its early modes, and under ASan nothing
// is freed twice, nothing that is not a block is freed, and no slot dangles.
#include "src/object/comobj.h"
#include "src/object/minimal.h"
#include "src/object/murakdrive.h"
#include "src/object/o_balloon.h"
#include "src/object/o_bubble.h"
#include "src/object/o_colli_shape.h"
#include "src/object/o_container.h"
#include "src/object/o_dashpanel.h"
#include "src/object/o_goalring.h"
#include "src/object/o_itembox.h"
#include "src/object/o_ring.h"
#include "src/object/o_sample.h"
#include "src/object/o_savepoint.h"
#include "src/object/o_skull.h"
#include "src/object/o_solidbox.h"
#include "src/object/o_spring.h"
#include "src/object/o_vobikey.h"
#include "tests/game/object/object_fixture.h"

#include <gtest/gtest.h>

namespace {

using objecttest::ObjectTest;

// One row of the table the release test walks: name appears only in the failure message, exec is
// the task function handed to Place, and workFlags goes with it as the work slots to create the
// task with.
struct Kind {
    const char* name;
    TaskFunc exec;
    // Bits joined with |. The entity bit is in each row, and a kind that keeps data in further
    // slots names those too, as SAVEPOINT does with work 3 and 4, so that they exist when its exec
    // first runs.
    std::uint8_t workFlags;
};

// A kind added here is exercised by the test with no other change.
const Kind kKinds[] = {
    {"RING", ObjectRing, kTaskEntity},
    {"SGRING", ObjectSgRing, kTaskEntity},
    {"Tobitiri", Tobitiri, kTaskEntity | kTaskWork4},
    {"RING_LINEAR", ObjectRingLinear, kTaskEntity},
    {"RING_CIRCLE", ObjectRingCircle, kTaskEntity},
    {"ITEMBOX", ObjectItemBox, kTaskEntity},
    {"ITEMBOX2_B", ObjectItemBox2, kTaskEntity},
    {"ITEMBOXAIR", ObjectItemBoxAir, kTaskEntity},
    {"SGITEMBOX", ObjectSgItemBox, kTaskEntity},
    {"KDITEMBOX", ObjectKdItemBox, kTaskEntity},
    {"ITEMBOXBALLOON", ObjectItemBalloon, kTaskEntity},
    {"ITEMBOXBAL GEN", ObjectItemBalloonGen, kTaskEntity},
    {"KASOKU", ObjectDashPanel, kTaskEntity},
    {"BIGJUMP", ObjectJumpLauncher, kTaskEntity | kTaskWork3},
    {"CONTWOOD", ObjectContWood, kTaskEntity},
    {"CONTIRON", ObjectContIron, kTaskEntity},
    {"ORI", ObjectOri, kTaskEntity},
    {"MINIMAL", ObjectMinimal, kTaskEntity},
    {"MurakDrive", MurakDriveInit, kTaskEntity},
    {"MODMOD", ObjectModMod, kTaskEntity},
    {"G LIGHT SW", ObjectGLightSw, kTaskEntity},
    // Springs, the checkpoint, the goal ring, air bubbles and the pet objects.
    {"SPRA", ObjectSpringA, kTaskEntity},
    {"SPRB", ObjectSpringB, kTaskEntity},
    {"SGSPRING", ObjectSgSpringA, kTaskEntity},
    {"SGSPRINGB", ObjectSgSpringB, kTaskEntity},
    {"KDSPRING", ObjectKdSpring, kTaskEntity},
    {"KDSPRINGB", ObjectKdSpringB, kTaskEntity},
    {"3SPRING", ObjectWideSpring, kTaskEntity},
    {"SAVEPOINT", SavepointExec, kTaskEntity | kTaskWork3 | kTaskWork4},
    {"GOALRING", ObjectGoalRing, kTaskEntity},
    {"CONTVOBI", ObjectContVobi, kTaskEntity},
    {"BUBBLE", ObjectBubble, kTaskEntity},
    {"BUBBLES", ObjectBubbles, kTaskEntity},
    {"VOBIPIPE", ObjectVobiPipe, kTaskEntity},
    {"ObjectVobiKeyExec", ObjectVobiKeyExec, kTaskEntity},
    {"VobiKeyTask", VobiKeyTask, kTaskEntity},
    {"SPHERE", ObjectCollisionSphere, kTaskEntity},
    {"CCYL", ObjectCollisionCylinder, kTaskEntity},
    {"CCUBE", ObjectCollisionBox, kTaskEntity},
    {"CWALL", ObjectCollisionWall, kTaskEntity},
    {"CCIRCLE", ObjectCollisionCircle, kTaskEntity},
    {"SOLIDBOX", ObjectSolidBox, kTaskEntity},
    {"SKULL", ObjectSkull, kTaskEntity},
    {"KSKULL", ObjectSkullDormant, kTaskEntity | kTaskWork2},
    {"PSKULL", ObjectSkullLoose, kTaskEntity | kTaskWork2},
    {"DMYOBJ", ObjectDummy, kTaskEntity},
    {"SAMPLE S", ObjectSampleS, kTaskEntity | kTaskWork2},
    {"SAMPLE M", ObjectSampleM, kTaskEntity | kTaskWork2},
    {"SAMPLE L", ObjectSampleL, kTaskEntity | kTaskWork2},
    {"SAMPLESW", ObjectSampleSw, kTaskEntity | kTaskWork2},
    {"SAMPLE U", ObjectSampleU, kTaskEntity | kTaskWork2},
};

class ObjectReleaseTest : public ObjectTest {};

// The loop itself asserts only that the placement succeeded. Double frees and dangling slots show
// up as ASan reports, so without ASan just the checks on the shared lists at the end remain.
TEST_F(ObjectReleaseTest, EveryKindIsDeletedCleanlyInEachMode) {
    // The player stands at the origin, where each object is placed, so distance from the player
    // gives no object a reason to retire.
    AddPlayer(0, 0, {0, 0, 0});
    for (const Kind& k : kKinds) {
        // The number of frames decides how far the object's modes have advanced when it is
        // deleted; 0 deletes it straight after placement.
        for (int frames : {0, 1, 2, 12, 50}) {
            Task* t = Place(k.exec, {0, 0, 0}, {3, 1, 4}, {0x100, 0, 0x31}, k.workFlags);
            ASSERT_NE(t, nullptr) << k.name;
            // The object may be gone after this, so Alive(t) has to be asked before t->exec is
            // read. A task whose exec is already TaskDelete is left to the coming frames, as
            // deleting it here as well would do it twice.
            Frame(frames);
            // Some kinds retire themselves early; those are gone already.
            if (Alive(t) && t->exec != TaskDelete) TaskDelete(t);
            // Frames after the deletion make the task system step over the place the object held,
            // before the next one is created.
            Frame(2);
        }
    }
    // The shared lists are empty again once their tasks are gone.
    TaskDeleteAll();
    EXPECT_EQ(RingDrawList, nullptr);
    EXPECT_EQ(GLightSwManager, nullptr);
    // Each column slot is checked, since a pointer left in a single one would name a deleted task.
    for (Task* slot : ComObjColumnTable) EXPECT_EQ(slot, nullptr);
    for (const ObjLinkSlot& s : ObjLinkTable) EXPECT_EQ(s.link, nullptr);
}

} // namespace
