// The life events over the demo data library: "MayuObjectList" holds a
// model for each cocoon kind, read through the accessor only as far as the
// list goes; and a creature that evolves gets its new body from the library
// with its body parts shown on it again.
#include "tests/game/petworld/pet_library_rig.h"

#include "graphics/model/qz_object.h"
#include "src/petworld/behavior/al_body_parts.h"
#include "src/petworld/behavior/al_cocoon.h"
#include "src/petworld/behavior/al_life_events.h"
#include "src/petworld/creature/vobi.h"
#include "src/petworld/creature/vobi_behavior.h"
#include "src/petworld/creature/vobi_record.h"
#include "src/petworld/creature/vobi_shape.h"
#include "src/petworld/creature/vobi_work.h"

#include <gtest/gtest.h>

namespace al_life_events_data_test {

class LifeEventDemoData : public petlibtest::PetLibraryTest {};

TEST_F(LifeEventDemoData, EachCocoonKindHasAModelAndNoEntryLiesPastTheList) {
    const qzObject* seen[kCocoonKinds] = {};
    for (int kind = 0; kind < kCocoonKinds; ++kind) {
        seen[kind] = AL_CocoonObject(kind);
        ASSERT_NE(seen[kind], nullptr) << kind;
        EXPECT_NE(seen[kind]->model.get(), nullptr) << kind;
    }
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[2]);
    EXPECT_EQ(AL_CocoonObject(kCocoonKinds), nullptr);
    EXPECT_EQ(AL_CocoonObject(-1), nullptr);
    DataLibraryUnload();
    EXPECT_EQ(AL_CocoonObject(0), nullptr) << "no library";
}

// The type changes under the cocoon and the body is built anew for it: the
// record's body parts show on the new body, now from the adult set.
TEST_F(LifeEventDemoData, AnEvolvedCreatureShowsItsBodyPartsOnItsNewBody) {
    Task* task = CreateVobi(nullptr, 0, nullptr, nullptr, 0);
    ASSERT_NE(task, nullptr);
    VobiWork* w = AL_GetVobiWork(task);
    ASSERT_NE(w->shape.byWalk[3], nullptr);
    w->record->bytes[vobi::kType] = 2;
    AL_SetBodyPart(task, 0, 4);
    ASSERT_EQ(w->shape.byWalk[3]->partTexture, AL_PartTexture(true, 4, 0));
    vobi::Set<float>(w->record, vobi::kAxisA, 0.6f);
    vobi::Set<float>(w->record, vobi::kAxisB, 0.2f);
    vobi::Set<float>(w->record, vobi::kAlignment, 0.0f);
    AL_SetBehavior(task, AL_BehaviorEvolve, -1);
    w->behavior.step = 2;
    w->behavior.timerA = kLifeWrap;
    AL_BehaviorEvolve(task);
    EXPECT_EQ(w->record->bytes[vobi::kType], 17);
    ASSERT_NE(w->shape.byWalk[3], nullptr) << "the new body";
    EXPECT_EQ(w->shape.byWalk[3]->partTexture, AL_PartTexture(false, 4, 0));
    EXPECT_NE(AL_PartTexture(false, 4, 0), 0);
}

} // namespace al_life_events_data_test
