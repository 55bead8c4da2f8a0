// The memory-card warning module. The hook walks seven create-run-finish
// triples of steps; each create step starts one executor task, which fades
// the screen in, waits for its panel or its prompt, fades out and sets the
// result the hook answers.
#include "src/frontend/mcwarnlib/mcwarn.h"

#include "port/app_shell.h"
#include "port/console_pad.h"
#include "port/sound.h"
#include "src/core/adx_task.h"
#include "src/core/fade.h"
#include "src/core/game_state.h"
#include "src/core/module.h"
#include "src/core/pad.h"
#include "src/core/task.h"
#include "src/core/task_display.h"
#include "src/frontend/mcwarnlib/mcwarn_panel.h"
#include "src/frontend/mcwarnlib/mcwarn_text.h"
#include "src/frontend/system_module.h"
#include "src/save/card.h"
#include "src/stage/pause_menu.h"
#include "src/stage/stage_frame.h"
#include "src/text/ef_message.h"

// Shows the one warning or prompt that CardWarningKind selects and reports how it ended. The load
// turns the kind into a start step; the hook then spends one call creating the task and runs one
// frame per call until McWarnResult is no longer 0. The tasks answer through that global, so the
// load has to clear it before the first hook call. Message screens end once McWarnWatchedPanel is
// null, while the prompts keep their choice in the entity's command and their four panels in the
// task's second work block.
ModuleDescriptor McWarnDescriptor = {
    {'M', 'C', 'W', 'A', 'R', 'N', ' ', ' '}, kModuleKindScreen, McWarnLoad, McWarnFree, {McWarnHook}};

std::int32_t McWarnStep;
// 0 while a screen is still running, 1 for done, -1 when the progressive prompt is skipped or
// declined, -2 on a soft reset.
std::int32_t McWarnResult;

// Both tables are indexed by McWarnPadPresenceCode, so they need an entry for each code from 0 to
// 9 and their order must follow it.
const std::int32_t kMcWarnNoCardVoices[10] = {1061, 1062, 1055, 1051, 1054, 1058, 1057, 1056, 1059, 1052};
const std::int32_t kMcWarnNoCapacityVoices[10] = {1073, 1074, 1067, 1063, 1066, 1070, 1069, 1068, 1071, 1064};

namespace {

std::uint8_t g_framePhase;

constexpr int kVoiceFrame = 120;
constexpr std::uint32_t kPadBack = 0x02, kPadConfirm = 0x04 | 0x08;
constexpr std::uint32_t kPadUpBit = 0x10, kPadDownBit = 0x20;
constexpr int kSeMove = 0x8000, kSeConfirm = 0x8001;

// The hook's create steps and the executors they start.
enum HookStep {
    kStepNoCard = 0,
    kStepNoFileNum = 3,
    kStepNoCapacity = 6,
    kStepWrongSector = 9,
    kStepFormat = 12,
    kStepMulti = 15,
    kStepProgressive = 18,
};

// --- The voice and live-panel executors ---

void ScreenBlack() { FadeColour = kFadeOpaqueBlack; }

// A panel that closes before the counter reaches 120 leaves this step first, so its voice is not
// played.
void VoiceExecutorExec(Task* task) {
    EntityData* e = task->entity;
    switch (e->action) {
    case 0:
        if (ScreenFadeIn()) e->action = 1;
        break;
    case 1:
        ++e->counter;
        // The test is for equality, so the voice starts once even though the counter keeps rising;
        // an id of -1 means the screen has none.
        if (e->counter == kVoiceFrame && task->spare1.i >= 0) VoicePlay(2, task->spare1.i);
        if (!McWarnWatchedPanel) {
            // Clears the top byte but keeps the colour, so the fade out starts from zero there.
            FadeColour &= 0x00FFFFFFu;
            e->action = 2;
        }
        break;
    case 2:
        if (ScreenFadeOut()) {
            McWarnResult = 1;
            e->action = 3;
        }
        break;
    default:
        break;
    }
}

int PadCode() {
    return McWarnPadPresenceCode(PadPresent[0] & 1, PadPresent[1] & 1, PadPresent[2] & 1, PadPresent[3] & 1,
                                 VoiceLanguage != 0 ? 1 : 0);
}

Task* ExecutorCreate(TaskFunc exec, const char* name, std::uint8_t extra = 0) {
    Task* task = TaskCreateWithWork(kTaskEntity | extra, 1, exec, name);
    if (!task) return nullptr;
    // Marks the screen as voiceless until the caller sets an id; 0 would pass the executor's test
    // and be played.
    task->spare1.i = -1;
    ScreenBlack();
    return task;
}

// --- The two-choice prompts ---

// A prompt's four panels in its work: question, first and second choice,
// notice.
enum PromptPanel { kQuestion, kChoice1, kChoice2, kNotice, kPromptPanels };
// Vertical centres, not tops: PromptBuild subtracts half the panel's height, so a 40-high panel
// centred on 352 gets y 332.
constexpr int kPromptY[kPromptPanels] = {240, 352, 384, 240};
constexpr std::uint32_t kPromptChosenBack = 0xFF008080u, kPromptOtherBack = 0xFF000000u;
constexpr std::uint32_t kPromptTextBack = 0xFFB46C28u;

// Reads the first four work words as a plain array of panel pointers, which holds only while a
// work word is exactly one pointer in size.
EfMsgText** PromptPanels(Task* task) { return reinterpret_cast<EfMsgText**>(&static_cast<TaskWork2*>(task->work2)->w[0].p); }

// Each word is nulled after its release because this can run twice for one task, from the hook and
// from the destructor; the second pass then finds no stale pointers.
void PromptPanelsFree(Task* task) {
    if (!task->work2) return;
    auto* words = static_cast<TaskWork2*>(task->work2)->w;
    for (int i = 0; i < kPromptPanels; ++i) {
        McWarnPanelFree(static_cast<EfMsgText*>(words[i].p));
        words[i].p = nullptr;
    }
}

void PromptBuild(Task* task, const char* const texts[kPromptPanels]) {
    auto* words = static_cast<TaskWork2*>(task->work2)->w;
    for (int i = 0; i < kPromptPanels; ++i) {
        EfMsgText* panel = McWarnPanelBuild(texts[i], 0xFF, 0xFF, 0xFF);
        if (panel) {
            panel->colour = 0xFF000000u | kPanelTextRgb;
            panel->shadowColour = 0xFF000000u | kPanelFrameRgb;
            panel->boxColour = kPromptTextBack;
            panel->y = static_cast<std::uint16_t>(kPromptY[i] - panel->height / 2);
        }
        // Stored even when the build gave null, so the slot is defined; PromptDraw skips null
        // panels.
        words[i].p = panel;
    }
}

// Draws the question and both choices (the chosen one highlighted), or the
// notice.
void PromptDraw(Task* task, bool notice) {
    EfMsgText** panels = PromptPanels(task);
    if (notice) {
        if (panels[kNotice]) EfMsgTextBoxDraw(panels[kNotice]);
        return;
    }
    const int choice = task->entity->command;
    if (panels[kQuestion]) EfMsgTextBoxDraw(panels[kQuestion]);
    for (int i = 0; i < 2; ++i) {
        EfMsgText* p = panels[kChoice1 + i];
        if (!p) continue;
        p->boxColour = choice == i ? kPromptChosenBack : kPromptOtherBack;
        EfMsgTextBoxDraw(p);
    }
}

void PromptDestroy(Task* task) { PromptPanelsFree(task); }

// Up and down move the choice, with the move sound when it moved.
void ChoiceMove(EntityData* e, std::uint32_t press) {
    // The choice does not wrap. With both directions pressed in one frame it still moves: from 1
    // the first branch takes it to 0, from 0 that branch fails and the second takes it to 1.
    if ((press & kPadUpBit) && e->command != 0) {
        e->command = 0;
        SePlay(kSeMove);
    } else if ((press & kPadDownBit) && e->command != 1) {
        e->command = 1;
        SePlay(kSeMove);
    }
}

// Steps: 0 checks the held button, 1 fades in, 2 takes the choice, 3 to 5 fade out and wait, 6 and
// 7 show the notice, 8 fades out and answers. The second choice jumps from 2 straight to 8.
void ProgressiveExec(Task* task) {
    EntityData* e = task->entity;
    const std::uint32_t press = MenuPress[0];
    switch (e->action) {
    case 0:
        // Tests the held state, not a new press: without this button down on the first frame the
        // prompt is skipped and answers -1 while the screen is still black.
        if (GamePads[0].held & kPadBack) {
            e->action = 1;
        } else {
            McWarnResult = -1;
            e->action = 9;
        }
        break;
    case 1:
        if (ScreenFadeIn()) e->action = 2;
        break;
    case 2:
        ChoiceMove(e, press);
        if (press & kPadBack) {
            // Backing out counts as the second choice wherever the cursor stood; step 8 takes its
            // answer from command, and the draw uses it to keep the question up instead of the
            // notice.
            e->command = 1;
            e->action = 8;
        } else if (press & kPadConfirm) {
            SePlay(kSeConfirm);
            e->action = e->command == 1 ? 8 : 3;
        }
        break;
    case 3:
        if (ScreenFadeOut()) {
            e->counter = 0;
            e->action = 4;
        }
        break;
    case 4:
        // The window has no interlaced mode to leave: the switch the console
        // made here has nothing to do on this screen.
        if (++e->counter >= 4) {
            e->counter = 0;
            e->action = 5;
        }
        break;
    case 5:
        if (++e->counter >= 200) e->action = 6;
        break;
    case 6:
        // Counting goes on from the 200 reached in step 5, so the fade in and the notice share the
        // 40 frames left before step 7 ends at 240. A slower fade shortens the notice.
        ++e->counter;
        if (ScreenFadeIn()) e->action = 7;
        break;
    case 7:
        ++e->counter;
        if (e->counter >= 240 || (press & (kPadBack | kPadConfirm))) e->action = 8;
        break;
    case 8:
        if (ScreenFadeOut()) {
            McWarnResult = e->command == 0 ? 1 : -1;
            e->action = 9;
        }
        break;
    default:
        break;
    }
}

void ProgressiveDraw(Task* task) {
    const int step = task->entity->action;
    if (step == 0 || step >= 9) return;
    // Step 8 follows the notice only after the first choice.
    const bool notice = step == 6 || step == 7 || (step == 8 && task->entity->command == 0);
    PromptDraw(task, notice);
}

// Either choice ends with result 1, so the hook's caller cannot tell them apart; the first shows
// the notice for 30 frames and ends without a fade out, the second fades out.
void FormatExec(Task* task) {
    EntityData* e = task->entity;
    const std::uint32_t press = MenuPress[0];
    // Losing the card in slot 0 cancels the prompt during the fade in or the choice. The switch
    // below reads the changed action, so the fade out begins in this same call. Once step 2 is
    // reached the card is no longer checked.
    if ((e->action == 0 || e->action == 1) && !CardSlots[0].present) {
        e->command = 1;
        e->action = 3;
    }
    switch (e->action) {
    case 0:
        if (ScreenFadeIn()) e->action = 1;
        break;
    case 1:
        ChoiceMove(e, press);
        if (press & kPadBack) {
            e->action = 3;
        } else if (press & kPadConfirm) {
            e->counter = 0;
            e->action = e->command == 0 ? 2 : 3;
        }
        break;
    case 2:
        if (++e->counter >= 30) {
            CardSlotReset(0);
            CardSlotClose(0);
            McWarnResult = 1;
            e->action = 4;
        }
        break;
    case 3:
        if (ScreenFadeOut()) {
            McWarnResult = 1;
            e->action = 4;
        }
        break;
    default:
        break;
    }
}

void FormatDraw(Task* task) {
    const int step = task->entity->action;
    if (step >= 4) return;
    PromptDraw(task, step == 2);
}

} // namespace

void McWarnProlog() { ModuleDescriptorSet(&McWarnDescriptor); }

// Maps a warning kind to the create step of its triple. The step returned must be a multiple of 3,
// since the hook tells create, run and finish apart by the remainder; -1 means there is no screen
// for the kind.
int McWarnStartStep(int kind) {
    switch (kind) {
    case 2:
        return kStepNoCard;
    case 3:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
        return kStepNoCapacity;
    case 5:
    case 6:
    case 7:
        return kStepMulti;
    case 10:
        return kStepProgressive;
    case 14:
        return kStepNoFileNum;
    case 17:
        return kStepFormat;
    case 18:
    case 19:
        return kStepWrongSector;
    default:
        return -1;
    }
}

// Turns the four pad flags into a voice table index from 0 to 9. The larger sets must be tested
// first: a, b and d with g 0 give 8, but testing a and d earlier would give 4. With g set, codes
// 2, 4, 5, 8 and 9 are replaced by 6, 3, 1 or 0. Sets not listed, such as a single pad, give 0.
int McWarnPadPresenceCode(int a, int b, int c, int d, int g) {
    if (a && b && c && d) return 7;
    if (b && c && d) return g ? 6 : 9;
    if (a && c && d) return 6;
    if (a && b && d) return g ? 3 : 8;
    if (a && b && c) return 3;
    if (a && d) return g ? 1 : 4;
    if (c && d) return 1;
    if (b && c) return g ? 1 : 2;
    if (a && b && !g) return 5;
    return 0;
}

// Starts the panel and leaves it in McWarnWatchedPanel, which the executor polls for null. The
// voice id is fixed here from the pads present now, so later pad changes do not alter it.
Task* MCWarnNoCardExecutor(int panel) {
    Task* task = ExecutorCreate(VoiceExecutorExec, "MCWarnNoCardExecutor");
    if (!task) return nullptr;
    task->display = nullptr;
    const int kind = CardWarningKind;
    switch (panel) {
    case kMcWarnNoCard:
        McWarnWatchedPanel = DisplayMCWarnNoCardExecutor();
        task->spare1.i = kMcWarnNoCardVoices[PadCode()];
        break;
    case kMcWarnNoCapacity:
        McWarnWatchedPanel = DisplayMCWarnNoCapacityExecutor();
        // Kind 28 shares this panel but is left out of the test, so it keeps -1 and stays silent.
        if (kind == 3 || (kind >= 24 && kind <= 27)) task->spare1.i = kMcWarnNoCapacityVoices[PadCode()];
        break;
    case kMcWarnNoFileNumCapacity:
        McWarnWatchedPanel = DisplayMCWarnNoFileNumCapacityExecutor();
        break;
    default:
        McWarnWatchedPanel = DisplayMCWarnWrongSectorSizeExecutor();
        break;
    }
    return task;
}

Task* MCWarnMultiExecutor() {
    Task* task = ExecutorCreate(VoiceExecutorExec, "MCWarnMultiExecutor");
    if (!task) return nullptr;
    McWarnWatchedPanel = DisplayMCWarnMultiExecutor();
    return task;
}

Task* MCWarnProgressiveExecutor() {
    // The extra flag asks for the second work block, where PromptBuild stores the panels.
    Task* task = ExecutorCreate(ProgressiveExec, "MCWarnProgressiveExecutor", kTaskWork2);
    if (!task) return nullptr;
    task->display = ProgressiveDraw;
    task->destructor = PromptDestroy;
    ManTxtStart();
    char plain[kPromptPanels][512];
    const char* built[kPromptPanels];
    for (int i = 0; i < kPromptPanels; ++i) {
        // Texts 10 to 13 follow the panel order: question, first choice, second choice, notice.
        WarningTextPlain(plain[i], sizeof plain[i], 10 + i);
        built[i] = plain[i];
    }
    PromptBuild(task, built);
    return task;
}

Task* MCWarnFormatExecutor() {
    Task* task = ExecutorCreate(FormatExec, "MCWarnFormatExecutor", kTaskWork2);
    if (!task) return nullptr;
    task->display = FormatDraw;
    task->destructor = PromptDestroy;
    // Both slots are reset and closed before the question appears, although the prompt itself
    // watches only slot 0.
    for (int slot = 0; slot < 2; ++slot) {
        CardSlotReset(slot);
        CardSlotClose(slot);
    }
    ManTxtStart();
    char texts[kPromptPanels][512];
    WarningTextWithLetter(texts[kQuestion], sizeof texts[0], 17, 0);
    WarningTextPlain(texts[kChoice1], sizeof texts[0], 11);
    WarningTextPlain(texts[kChoice2], sizeof texts[0], 12);
    WarningTextPlain(texts[kNotice], sizeof texts[0], 15);
    const char* const built[kPromptPanels] = {texts[0], texts[1], texts[2], texts[3]};
    PromptBuild(task, built);
    // Starts on the second choice, so confirming without moving the cursor leaves without the
    // notice.
    task->entity->command = 1;
    return task;
}

void McWarnLoad() {
    McWarnResult = 0;
    SystemModuleStart();
    SeLoadCharacterBanks();
    PausedBy = 0;
    PauseMenuHidden = 0;
    g_framePhase = 0;
    McWarnStep = McWarnStartStep(CardWarningKind);
    if (McWarnStep < 0) {
        // Step 0 together with a non-zero result makes the hook return at once, before it can
        // create the no-card screen that step 0 stands for.
        McWarnStep = 0;
        McWarnResult = 1;
    }
    McWarnWatchedPanel = nullptr;
    // An indicator task that already exists is kept, so loading again does not add a second one.
    if (!CardIndicatorTask) {
        CardIndicatorTask = TaskCreate(0, CardIndicatorExec, "CardIndicatorExec");
        if (CardIndicatorTask) CardIndicatorTask->destructor = CardIndicatorDestroy;
    }
}

void McWarnFree() {
    TaskDeleteAll();
    AdxTaskEnd();
    CardSystemClose();
}

namespace {

// Finds the prompts by their destructor, walking each level's circular list once. Only the panels
// go; the tasks stay linked, so reading next afterwards is valid and a later draw finds null
// panels.
void PromptTasksFree() {
    for (int level = 0; level < kTaskLevels; ++level) {
        Task* head = TaskLevelHeads[level];
        if (!head) continue;
        Task* t = head;
        do {
            if (t->destructor == PromptDestroy) PromptPanelsFree(t);
            t = t->next;
        } while (t != head);
    }
}

} // namespace

// For kind 17 the steps run 12, 13, 14: create, run, finish. The real answer comes back on the run
// step's last frame; a further call reaches the finish step and overwrites it with 1, so a -1 has
// to be taken when it is first returned.
int McWarnHook() {
    // A kind the module does not show was answered by the load.
    if (McWarnResult != 0 && (McWarnStep % 3) == 0) return McWarnResult;
    switch (McWarnStep) {
    case kStepNoCard:
        MCWarnNoCardExecutor(kMcWarnNoCard);
        break;
    case kStepNoFileNum:
        MCWarnNoCardExecutor(kMcWarnNoFileNumCapacity);
        break;
    case kStepNoCapacity:
        MCWarnNoCardExecutor(kMcWarnNoCapacity);
        break;
    case kStepWrongSector:
        MCWarnNoCardExecutor(kMcWarnWrongSectorSize);
        break;
    case kStepFormat:
        MCWarnFormatExecutor();
        break;
    case kStepMulti:
        MCWarnMultiExecutor();
        break;
    case kStepProgressive:
        MCWarnProgressiveExecutor();
        break;
    default:
        if (McWarnStep % 3 == 1) {
            SystemModuleRunFrame(&g_framePhase);
            const bool prompt = McWarnStep == kStepFormat + 1 || McWarnStep == kStepProgressive + 1;
            // Tested before the result, so a soft reset replaces an answer set in the same frame.
            // The step is not advanced here.
            if (SoftResetCheck()) {
                McWarnResult = -2;
                if (prompt) PromptTasksFree();
                return McWarnResult;
            }
            if (McWarnResult != 0) {
                // Panels are released as soon as the prompt has answered, without waiting for its
                // task to be deleted.
                if (prompt) PromptTasksFree();
                ++McWarnStep;
            }
            return McWarnResult;
        }
        McWarnResult = 1;
        return McWarnResult;
    }
    // Gives the new screen a fresh frame phase. The first frame runs on the next call, so this one
    // normally returns 0.
    g_framePhase = 0;
    ++McWarnStep;
    return McWarnResult;
}
