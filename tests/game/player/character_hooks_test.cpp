// The playable characters register the calls the player layer and the effects
// make into them; a registration that went missing would silently leave an
// event character unloaded, a hit without stars or powder, or the hunters'
// lag levels unset, or the power-ups without their auras.
#include "src/player/character_hooks.h"

#include "src/figure/characters.h"
#include "src/figure/zwalker/zwalker.h"

#include <gtest/gtest.h>

namespace {

TEST(CharacterHooksTest, EveryCharacterRegistersItsLoaderUnderItsId) {
    void (*const expected[kCharacterLoaders])(int) = {VexonLoad,    UmbrixLoad, KitsoLoad,       GorvakLoad,
                                                       BrawlkinLoad, SorlaLoad,  KitsoWalkerLoad, GorvakWalkerLoad};
    for (int i = 0; i < kCharacterLoaders; ++i) EXPECT_EQ(CharacterLoaders[i], expected[i]) << "character " << i;
}

TEST(CharacterHooksTest, TheSharedEffectsAndTheHuntRegisterTheirBodies) {
    EXPECT_EQ(CrashStarHook, &CreateCrashStar);
    EXPECT_EQ(PowderExecuteHook, &CreatePowderExecute);
    EXPECT_EQ(EmeraldHuntPiecesHook, &EmeraldHuntPieces);
}

// Without them an item box would give no barrier and no invincibility.
TEST(CharacterHooksTest, ThePowerUpsAurasAreRegistered) {
    EXPECT_EQ(BarrierAuraHook, &CreateNBarrier);
    EXPECT_EQ(ThunderBarrierAuraHook, &CreateTBarrier);
    EXPECT_EQ(InvincibilityAuraHook, &CreateMuteki);
}

} // namespace
