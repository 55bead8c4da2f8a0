// The memory-card warning panels: a framed text panel in the middle of the
// screen that fades in, holds and fades out. Four timed panels show one kind
// each; the live panel follows the card-warning kind as it changes.
#pragma once
#include <cstdint>

struct Task;
struct EfMsgText;

// Full strength of the panel's three alphas and their colours (ARGB without
// the alpha byte).
inline constexpr int kPanelTextAlpha = 224;
inline constexpr int kPanelFrameAlpha = 255;
inline constexpr int kPanelBackAlpha = 160;
inline constexpr std::uint32_t kPanelTextRgb = 0xB8C0C0u;
inline constexpr std::uint32_t kPanelFrameRgb = 0x503010u;
inline constexpr std::uint32_t kPanelBackRgb = 0xB46C28u;

// A panel task's work (task->work4 words): the panel and the three alphas;
// the step, shown kind and frame counter are the entity's action, command
// and counter.
struct McWarnPanelWork {
    EfMsgText* panel;
    std::int32_t textAlpha, frameAlpha, backAlpha;
};
McWarnPanelWork* McWarnPanelWorkOf(Task* task);

// The panel task the warning module waits for; a panel task clears it when
// it deletes itself.
extern Task* McWarnWatchedPanel;

// The timed panels (null when the task cannot be made).
Task* DisplayMCWarnNoCardExecutor();
Task* DisplayMCWarnNoCapacityExecutor();
Task* DisplayMCWarnNoFileNumCapacityExecutor();
Task* DisplayMCWarnWrongSectorSizeExecutor();
// The live panel.
Task* DisplayMCWarnMultiExecutor();

// A centred panel of `text` in the warning colours at the given alphas; null
// when no panel can be had.
EfMsgText* McWarnPanelBuild(const char* text, int textAlpha, int frameAlpha, int backAlpha);
// Frees the panel's texture id, text and block.
void McWarnPanelFree(EfMsgText* panel);
