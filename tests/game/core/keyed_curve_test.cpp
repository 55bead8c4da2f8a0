// Keyed curves: the key layouts, the weight tables, values at and between
// keys with both tables, the closed loop, wrapping and refused curves.
#include "src/core/keyed_curve.h"


#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Each offset is rounded up to a multiple of the field's size, and the key's size to a multiple of
// its largest field. For "cAs" the fields take 1, 4 and 2 bytes: they land at 0, 4 and 8, and the
// end at 10 is rounded up to 12.
TEST(KeyLayoutTest, FieldsAreAlignedToTheirSizeAndTheKeyToTheLargest) {
    struct Case {
        const char* format;
        std::vector<int> offsets;  // the fields', then the key's size
    };
    const Case cases[] = {
        {"FFF", {0, 4, 8, 12}},
        {"CSF", {0, 2, 4, 8}},
        {"Cc", {0, 1, 2}},
        {"C", {0, 1}},
        {"SC", {0, 2, 4}},
        {"CSC", {0, 2, 4, 6}},
        {"cAs", {0, 4, 8, 12}},
        {"lIiLa", {0, 4, 8, 12, 16, 20}},
    };
    for (const Case& c : cases) {
        // One entry more than the field limit, because the key's size is stored behind the last
        // field's offset.
        int offsets[kKeyFieldsMax + 1];
        const int count = KeyLayoutCompute(c.format, offsets);
        ASSERT_EQ(count + 1, static_cast<int>(c.offsets.size())) << c.format;
        for (int i = 0; i <= count; ++i) EXPECT_EQ(offsets[i], c.offsets[i]) << c.format << " " << i;
    }
    int offsets[kKeyFieldsMax + 1];
    // An unknown letter, an empty format and one field too many all give -1, while exactly
    // kKeyFieldsMax fields still pass.
    EXPECT_EQ(KeyLayoutCompute("FX", offsets), -1);
    EXPECT_EQ(KeyLayoutCompute("", offsets), -1);
    EXPECT_EQ(KeyLayoutCompute(std::string(kKeyFieldsMax + 1, 'C').c_str(), offsets), -1);
    EXPECT_EQ(KeyLayoutCompute(std::string(kKeyFieldsMax, 'C').c_str(), offsets), kKeyFieldsMax);
}

class KeyedCurveTest : public ::testing::Test {
protected:
    // The tests read the weight tables directly or evaluate through them, so they are built before
    // each one.
    void SetUp() override { CubicWeightTablesBuild(); }
    // Evaluates a curve of float keys with one field.
    static float At(const std::vector<float>& keys, int selector, float x, int* result = nullptr) {
        // A value no test curve produces: if it comes back, the evaluation wrote nothing to the
        // output.
        float out = -999.0f;
        const KeyedCurve curve = {keys.data(), static_cast<std::int32_t>(keys.size()), "F", &out, selector};
        const int r = KeyedCurveEvaluate(&curve, x);
        if (result) *result = r;
        return out;
    }
};

TEST_F(KeyedCurveTest, TheTablesHoldRowsZeroToOneHundred) {
    // Indexed by table (0 Lagrange, 1 B-spline), row (t in hundredths) and key. At t = 0 Lagrange
    // gives the whole weight to the second of its four keys, the one at x itself.
    const float* l0 = CubicWeightTables[0][0];
    EXPECT_FLOAT_EQ(l0[1], 1.0f);
    EXPECT_FLOAT_EQ(l0[0] + l0[2] + l0[3], 0.0f);
    const float* b0 = CubicWeightTables[1][0];
    EXPECT_FLOAT_EQ(b0[0], 1.0f / 6);
    EXPECT_FLOAT_EQ(b0[1], 2.0f / 3);
    EXPECT_FLOAT_EQ(b0[2], 1.0f / 6);
    EXPECT_FLOAT_EQ(b0[3], 0.0f);
    // t = 0.5: Lagrange -1/16, 9/16, 9/16, -1/16; B-spline 1/48, 23/48, 23/48, 1/48.
    const float* l50 = CubicWeightTables[0][50];
    EXPECT_NEAR(l50[0], -0.0625f, 1e-5f);
    EXPECT_NEAR(l50[1], 0.5625f, 1e-5f);
    const float* b50 = CubicWeightTables[1][50];
    EXPECT_NEAR(b50[0], 1.0f / 48, 1e-5f);
    EXPECT_NEAR(b50[2], 23.0f / 48, 1e-5f);
    // Row 100 (t close to 1) is filled; row 101 is spare.
    EXPECT_NEAR(CubicWeightTables[0][100][2], 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(CubicWeightTables[0][101][2], 0.0f);
    // Weights that did not sum to 1 would scale the curve, so that even equal keys would give a
    // different value between them.
    for (int row = 0; row <= 100; ++row) {
        for (int t = 0; t < 2; ++t) {
            const float* w = CubicWeightTables[t][row];
            EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 1e-5f) << t << " row " << row;
        }
    }
}

TEST_F(KeyedCurveTest, ValuesAtAndBetweenKeysAroundTheLoop) {
    const std::vector<float> keys = {0.0f, 6.0f, 12.0f, 30.0f, 60.0f};
    struct Case {
        int selector;
        float x;
        float value;
    };
    // The whole part of x picks the second of the four blended keys, and the fraction picks the
    // row. At 1.5 keys 0 to 3 blend in row 50: 0 + 3.375 + 6.75 - 1.875 = 8.25. At -0.5 the
    // position wraps to 4.5, so both cases expect 31.5.
    const Case cases[] = {
        {0, 2.0f, 12.0f},                                  // Lagrange passes through the keys
        {0, 0.0f, 0.0f},
        {1, 2.0f, (6.0f + 4 * 12.0f + 30.0f) / 6},         // B-spline smooths them
        {1, 0.0f, (60.0f + 4 * 0.0f + 6.0f) / 6},          // key -1 is the last key
        {0, 1.5f, -0.0625f * 0 + 0.5625f * 6 + 0.5625f * 12 - 0.0625f * 30},
        {0, 4.5f, -0.0625f * 30 + 0.5625f * 60 + 0.5625f * 0 - 0.0625f * 6},  // the last key blends with 0 and 1
        {0, 3.5f, -0.0625f * 12 + 0.5625f * 30 + 0.5625f * 60 - 0.0625f * 0}, // key n-2: key 2 after it is key 0
        {0, 7.0f, 12.0f},                                   // past the end wraps modulo 5
        {0, 5.0f, 0.0f},
        {0, -3.0f, 12.0f},                                  // before the start too
        {0, -0.5f, -0.0625f * 30 + 0.5625f * 60 + 0.5625f * 0 - 0.0625f * 6},
    };
    for (const Case& c : cases) {
        int result;
        EXPECT_NEAR(At(keys, c.selector, c.x, &result), c.value, 1e-3f) << c.selector << " at " << c.x;
        EXPECT_EQ(result, 0);
    }
}

TEST_F(KeyedCurveTest, IntegerFieldsAreTruncatedTowardZeroToTheirWidth) {
    struct Key {
        std::int8_t c;
        std::int16_t s;
        std::int32_t i;
        float f;
    };
    // Lagrange at t = 0.5 of keys -10, 10, 11, -10: (0.625 + 5.625 + 6.1875 + 0.625) = 13.0625.
    const Key keys[4] = {{-10, -10, -10, -10.0f}, {10, 10, 10, 10.0f}, {11, 11, 11, 11.0f}, {-10, -10, -10, -10.0f}};
    Key out{};
    // "CSIF" gives offsets 0, 2, 4 and 8 and a key size of 12, which has to match the layout of
    // the struct above, since keys and output are reached only through untyped pointers.
    const KeyedCurve curve = {keys, 4, "CSIF", &out, 0};
    ASSERT_EQ(KeyedCurveEvaluate(&curve, 1.5f), 0);
    EXPECT_EQ(out.c, 13);
    EXPECT_EQ(out.s, 13);
    EXPECT_EQ(out.i, 13);
    EXPECT_NEAR(out.f, 13.0625f, 1e-4f);
    // Negative values truncate toward zero.
    const Key negative[4] = {{10, 10, 10, 10.0f}, {-10, -10, -10, -10.0f}, {-11, -11, -11, -11.0f}, {10, 10, 10, 10.0f}};
    const KeyedCurve curve2 = {negative, 4, "CSIF", &out, 0};
    ASSERT_EQ(KeyedCurveEvaluate(&curve2, 1.5f), 0);
    // The blend is -13.0625. Rounding down would give -14 here, which the positive keys could not
    // show.
    EXPECT_EQ(out.c, -13);
    EXPECT_EQ(out.i, -13);
}

TEST_F(KeyedCurveTest, CurvesThatCannotBeEvaluatedAreRefused) {
    int result;
    const float untouched = -999.0f;
    // Four keys are blended at a time, so three are refused and four are the smallest curve
    // accepted. Selector 2 is refused as well, since the selectors in use are 0 and 1. In both
    // refusals the output keeps its old value.
    EXPECT_EQ(At({1, 2, 3}, 0, 1.0f, &result), untouched);
    EXPECT_EQ(result, -1);
    At({1, 2, 3, 4}, 0, 1.0f, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(At({1, 2, 3, 4}, 2, 1.0f, &result), untouched);
    EXPECT_EQ(result, -1);
    float out = 0.0f;
    const float keys[4] = {};
    const KeyedCurve badFormat = {keys, 4, "Fq", &out, 0};
    EXPECT_EQ(KeyedCurveEvaluate(&badFormat, 0.0f), -1);
    EXPECT_EQ(KeyedCurveEvaluate(nullptr, 0.0f), -1);
}

} // namespace
