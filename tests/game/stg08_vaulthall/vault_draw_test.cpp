// The vault hall's background draws the cash-box faces only while camera 0
// is in the vault (at or below -210) and some face is in use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "src/core/camera_view.h"
#include "src/stg08_vaulthall/stg08.h"
#include "src/stg08_vaulthall/stg08_objects.h"
#include "tests/game/draw_fixture.h"

namespace vault_draw_test {

// Counts the draws recorded when Stage08BgDisplay runs with camera 0 at different heights and with
// different face counts. The fixture swaps in its own camera view and an empty face table, and
// TearDown puts back the pointer, the table and the count that other tests share.
class VaultFacesDrawTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        savedCamera_ = CameraViews[0];
        CameraViews[0] = &view_;
        std::memcpy(savedFaces_, CashBoxFace, sizeof CashBoxFace);
        savedCount_ = CashBoxFaceCount;
        std::memset(CashBoxFace, 0, sizeof CashBoxFace);
        CashBoxFaceCount = 0;
    }
    void TearDown() override {
        CameraViews[0] = savedCamera_;
        std::memcpy(CashBoxFace, savedFaces_, sizeof CashBoxFace);
        CashBoxFaceCount = savedCount_;
        DrawTest::TearDown();
    }
    CameraView view_{};
    CameraView* savedCamera_ = nullptr;
    CashBoxFaceEntry savedFaces_[kCashBoxFaceMax]{};
    int savedCount_ = 0;
};

TEST_F(VaultFacesDrawTest, FacesShowFromTheSplitDownward) {
    // Slots 3 and 7 are filled while the count is 2, so the display cannot pass by drawing just
    // the first two entries of the table.
    CashBoxFace[3].kind = 2;
    CashBoxFaceBuild(CashBoxFace[3].vertices, {0.0f, -300.0f, -50.0f}, 0);
    CashBoxFace[7].kind = 1;
    CashBoxFaceBuild(CashBoxFace[7].vertices, {40.0f, -300.0f, -50.0f}, 0x8000);
    struct Case {
        float cameraY;
        int count;
        std::size_t draws;
    };
    // nextafter gives the closest float above -210, which pins the split as inclusive: -210 draws
    // both faces and one float step higher draws none.
    const Case cases[] = {
        {-210.0f, 2, 2}, {-1000.0f, 2, 2}, {std::nextafter(-210.0f, 0.0f), 2, 0}, {0.0f, 2, 0},
        {-210.0f, 0, 0}, // a count of 0 draws nothing whatever the table holds
    };
    for (const Case& c : cases) {
        view_.position = {0.0f, c.cameraY, 0.0f};
        CashBoxFaceCount = c.count;
        rec()->ClearCalls();
        Stage08BgDisplay(nullptr);
        EXPECT_EQ(Draws().size(), c.draws) << c.cameraY << " " << c.count;
    }
}

} // namespace vault_draw_test
