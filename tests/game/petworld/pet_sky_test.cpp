// The pet stages' skies: where each stands for a camera, and the demo set's
// sky trees drawn round the camera.
#include "src/petworld/stage/pet_sky.h"

#include <gtest/gtest.h>

namespace {

// Hand-worked places: the neutral garden's sky keeps the camera's x and z
// and takes 0.15 of its height plus 10; the entrance's takes 0.7 of every
// axis and 80 more in y.
TEST(PetSkyPlace, EachSkyFollowsTheCameraByItsOwnShares) {
    const struct {
        const char* what;
        const PetSky* sky;
        qzVector camera, place;
    } rows[] = {
        {"neutral, camera 30 up", &kNeutSky, {12.0f, 30.0f, -40.0f}, {12.0f, 14.5f, -40.0f}},
        {"neutral, camera below 0", &kNeutSky, {-5.0f, -20.0f, 8.0f}, {-5.0f, 7.0f, 8.0f}},
        {"entrance, at the far end", &kEntranceSky, {0.0f, 20.0f, 110.0f}, {0.0f, 94.0f, 77.0f}},
        {"entrance, off to a side", &kEntranceSky, {-30.0f, 10.0f, -50.0f}, {-21.0f, 87.0f, -35.0f}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const qzVector at = AL_SkyPlace(*r.sky, r.camera);
        EXPECT_FLOAT_EQ(at.x, r.place.x);
        EXPECT_FLOAT_EQ(at.y, r.place.y);
        EXPECT_FLOAT_EQ(at.z, r.place.z);
    }
    EXPECT_STREQ(kNeutSky.texlist, "texlist_al_stg_neut_tex");
    EXPECT_STREQ(kEntranceSky.object, "object_entrance_nc_sky_nc_sky");
    EXPECT_STREQ(kEntranceSky.texlist, "texlist_al_stg_entrance_tex");
}

} // namespace
