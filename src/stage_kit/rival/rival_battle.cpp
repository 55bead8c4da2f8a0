// The hero rival battles' shared tests and title cards.
#include "src/stage_kit/rival/rival_battle.h"

#include "port/sound/adx.h"
#include "src/BossCommon/boss_title.h"
#include "platform/crt/crt_rand.h"
#include "src/core/angles.h"
#include "src/core/game_state.h"
#include "src/core/pad.h"
#include "src/core/task.h"

#include <cmath>
#include <cstdlib>

namespace {

// Gives the rival controls their tests against player 1, their voice requests and their input as
// player 2. The steering helpers reduce positions to an angle and end in RivalStick, which writes
// index 1 of the pad arrays. The facing test and the aiming share RivalYawTo, so both measure
// angles the same way. The title cards are static descriptions that receive their texture list on
// request.
constexpr float kTwoPi = 6.2831855f;

// Five and six letters of the title pictures, each shown 360 frames about the
// screen's centre at twice their size.
BossTitleLetter g_leadLetters[5] = {
    {kRivalTitleFirstId[0], 32, 48, 8, 32, 64}, {kTitleNextId, 32, 48, 8, 32, 64}, {kTitleNextId, 32, 48, 8, 32, 64},
    {kTitleNextId, 32, 48, 8, 32, 64},          {kTitleNextId, 32, 48, 8, 32, 64}};
BossTitleLetter g_rivalLetters[6] = {
    {kRivalTitleFirstId[1], 32, 48, 8, 32, 64}, {kTitleNextId, 32, 48, 8, 32, 64}, {kTitleNextId, 32, 48, 8, 32, 64},
    {kTitleNextId, 32, 48, 8, 32, 64},          {kTitleNextId, 32, 48, 8, 32, 64}, {kTitleNextId, 32, 48, 8, 32, 64}};

BossTitleDesc MakeDesc(BossTitleLetter* letters, int count) {
    BossTitleDesc d{};
    d.letters = letters;
    d.letterCount = static_cast<std::int16_t>(count);
    d.spacing = 0;
    d.flags = kTitleTimed | kTitleScaled | kTitleOwnDelays;
    d.time = 360;
    d.x = 320.0f;
    d.y = 240.0f;
    d.scale = 2.0f;
    d.colour = 0xFFFFFF;
    return d;
}

// Indexed by physics kind. The entries point at the letter arrays above, so those must stay alive
// and keep their lengths of 5 and 6.
BossTitleDesc g_descs[2] = {MakeDesc(g_leadLetters, 5), MakeDesc(g_rivalLetters, 6)};

// The rival faces the yaw that points from it toward player 1 within the limit.
bool Faces(const EntityData* player1, const EntityData* player2, int limit) {
    const std::int32_t toward = RivalYawTo(player2->pos, player1->pos);
    // Narrowing to 16 bits wraps the difference to the shorter way round. A yaw of 0x1000 against
    // a direction of 0xF000 gives -0xE000, which becomes 0x2000 and passes a limit of 0x5000.
    const auto off = static_cast<std::int16_t>(player2->rot.y - toward);
    return std::abs(static_cast<int>(off)) < limit;
}

} // namespace

std::uint8_t RivalSpecialLock;

namespace {
// A channel plays while its last status is none of: not started (-1),
// stopped (0), played to its end (5).
bool ChannelBusy(const VoiceChannel& ch) { return ch.status != -1 && ch.status != 0 && ch.status != 5; }
} // namespace

void RivalVoiceInterrupt(int clip) {
    if (AdxWork)
        for (int c = 0; c < 2; ++c) {
            const VoiceChannel& ch = AdxWork->channels[c];
            // Idle channels are stopped too, as are busy ones whose priority is outside 0 to 2.
            // The new clip is requested even when AdxWork is null.
            if (!(ChannelBusy(ch) && ch.priority >= 0 && ch.priority <= 2)) VoiceStop(c);
        }
    VoicePlay(3, clip);
}

bool RivalVoicesBusy() {
    if (!AdxWork) return false;
    for (int c = 0; c < 2; ++c)
        if (ChannelBusy(AdxWork->channels[c])) return true;
    return false;
}

// Unlike RivalVoiceInterrupt, this leaves a channel that is still playing alone, whatever its
// priority.
void RivalVoiceAfterFinished(int clip) {
    if (AdxWork)
        for (int c = 0; c < 2; ++c)
            if (AdxWork->channels[c].status == 5) VoiceStop(c);
    VoicePlay(3, clip);
}

std::int32_t RivalYawTo(const qzVector& from, const qzVector& to) {
    // Height is ignored. A target along +z gives 0 from atan2 and so 0x4000; one along +x gives
    // about 0. The result is not wrapped and can run from -0x4000 to 0xC000, so callers narrow it
    // to 16 bits themselves.
    return 0x4000 - static_cast<std::int32_t>(std::atan2(to.x - from.x, to.z - from.z) * 65536.0f / kTwoPi);
}

int Stg19RivalFacesPlayer(const EntityData* player1, const EntityData* player2) {
    return player1->action <= 68 && Faces(player1, player2, 0x5000) ? 1 : 0;
}

int Stg19RivalCanAttack(const EntityData* player1, const EntityData* player2) {
    // Facing is required in every case, action 13 included; that action only skips the distance
    // test. The distance counts height and is compared squared, so exactly 20 fails.
    if (!Faces(player1, player2, 0x5000)) return 0;
    if (player1->action == 13) return 1;
    if (player1->action != 3 && player1->action != 4 && player1->action != 6) return 0;
    const float dx = player1->pos.x - player2->pos.x, dy = player1->pos.y - player2->pos.y,
                dz = player1->pos.z - player2->pos.z;
    return dx * dx + dy * dy + dz * dz < 20.0f * 20.0f ? 1 : 0;
}

const char* RivalTitleTexName(int physicsKind) {
    return physicsKind == 0 ? "TITLETEX_VEXON" : physicsKind == 1 ? "TITLETEX_UMBRIX" : nullptr;
}

const BossTitleDesc* RivalTitleDesc(int physicsKind, qzTexList* pictures) {
    if (physicsKind != 0 && physicsKind != 1) return nullptr;
    // The returned card is the shared static one, so a later call for the same kind also changes
    // the list seen through earlier pointers.
    g_descs[physicsKind].texlist = pictures;
    return &g_descs[physicsKind];
}

float RivalRandom() { return static_cast<float>(platform::crt::Rand()) / 32768.0f; }

void RivalStick(std::int32_t angle, float magnitude) {
    // The mask folds negative angles into one turn: -0x4000 is stored as 0xC000.
    StickAngle[1] = angle & 0xFFFF;
    StickMagnitude[1] = magnitude;
}

void RivalAim(const EntityData* player2, const qzVector& at, float magnitude) {
    RivalStick(RivalYawTo(player2->pos, at), magnitude);
}

void RivalTurnToward(const EntityData* player1, const EntityData* player2) {
    RivalStick(AngleApproach(RivalYawTo(player2->pos, player1->pos), 0x180, player2->rot.y), 0.2f);
}

void RivalSideStep(const EntityData* player1, const EntityData* player2, float magnitude) {
    qzMatrix m;
    qzMtxTranslationMake(&m, 0.0f, 0.0f, 0.0f);
    // The matrix carries no translation, so it only turns the direction by a quarter. The angle
    // below is taken from x and z, which leaves a height difference between the players without
    // effect on it.
    qzMtxRotY(&m, 0x4000);
    const qzVector toward = {player1->pos.x - player2->pos.x, player1->pos.y - player2->pos.y,
                             player1->pos.z - player2->pos.z};
    qzVector across;
    qzVecTransform(&m, &toward, &across);
    qzVecNormalize(&across);
    RivalStick(0x4000 - static_cast<std::int32_t>(std::atan2(across.x, across.z) * 65536.0f / kTwoPi), magnitude);
}

void RivalPressAction() { ButtonBXPressed[1] = ButtonBXHeld[1] = 1; }

int RivalHintMessage(bool shifted) {
    // Any count other than 1 or 2, zero included, selects 2. A second retry with `shifted` gives 1
    // + 3 = 4.
    const int h = RetryCount == 1 ? 0 : RetryCount == 2 ? 1 : 2;
    return h + (shifted ? 3 : 0);
}
