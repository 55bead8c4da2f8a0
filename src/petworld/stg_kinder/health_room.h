// The kindergarten's health room (room 4): the doctor's menu (examine, the
// health chart, leave), the examination that treats the first complaint in
// the carried creature's record and shows it in a pop-up, the three-page
// chart beside a copy of the creature, and a held object that only bounces
// on the examination table.
#pragma once
#include "src/core/task.h"
#include "src/petworld/stg_kinder/kinder_room_kit.h"
#include "src/petworld/text/al_msg_str.h"
#include "src/petworld/text/al_msg_win.h"

#include <cstdint>
#include <string>

struct VobiRecord;
struct qzVector;

struct AL_HealthWork {
    std::int32_t state; // 0 to 11
    Task* task;
    Task* creature;         // carried in; null when none
    std::int32_t advice;    // chosen once at set-up
    std::int32_t complaint; // of the last examination, -1 none
    // The chart.
    bool chartShown;
    std::int8_t page; // 0 to 2
    Task* chartCopy;
    TaskFunc chartDisplay[2]; // taken over from the copy
    Task* examCopy;
    // The held object's bounce.
    bool bounce;
    float height, speed, motionFrame;
    bool winActive;
    AL_MsgWin win;
    // The doctor's menu.
    bool answered;
    std::int8_t cursor; // 0 examine, 1 chart, 2 leave
    KinderMenuTasks menu;
    AL_MsgFile file;
    Task* popup;
};

inline constexpr int kChartPages = 3;
inline constexpr float kExamTableX = 0.343882f;
inline constexpr float kExamTableY = 3.284631f;
inline constexpr float kExamTableZ = -2.164542f;

// The chart's complaint line: 120 + 2c for the first complaint c, 134 for
// none. It only looks: drawing the chart treats nothing.
int AL_HealthComplaintEntry(const VobiRecord* record);
// The advice line for an advice number: 26 + n for 0 to 13, 41 for 14, 42
// for 15, 40 for 16; -1 (nothing) for any other.
int AL_HealthAdviceEntry(int advice);
// The age line for an age class: 43, 45, 47; -1 for 3.
int AL_HealthAgeEntry(int ageClass);
// The record line by the byte at 266: 20 gives 71 as it stands, 11 to 19 69
// with value - 10, 1 to 10 68 with 11 - value; -1 ("-") for any other.
int AL_HealthRecordEntry(int value, int* number);
// The ability values are stored for the kindergarten and karate (kinds 6, 10
// and 11) and shown times 3 elsewhere.
int AL_HealthAbilityScale(int stageKind);
// The page after a turn (-1 back, +1 on), wrapping over the three pages.
int AL_HealthPageTurn(int page, int direction);
// One frame of the held object's bounce.
void AL_HealthBounceStep(float* height, float* speed);

void AL_HealthExec(AL_HealthWork* w);
void AL_HealthDisp(Task* task);
void AL_HealthHeldDisp(Task* task);
void AL_HealthRelease(Task* task);
// The chart (health_chart.cpp).
void AL_HealthChartOpen(AL_HealthWork* w);
void AL_HealthChartClose(AL_HealthWork* w);
void AL_HealthChartInput(AL_HealthWork* w);
void AL_HealthChartDisp(const AL_HealthWork* w);
// The record of a creature or an egg task; null for any other task.
VobiRecord* AL_HealthRecordOf(Task* creature);
// A creature's body class; 0 for an egg (or anything not a creature).
int AL_HealthBodyClass(Task* creature);
// A display-only copy of the creature (its own copy of the record).
Task* AL_HealthCopyCreature(Task* creature, const qzVector* position, int yaw);
void AL_HealthDeleteCopy(Task*& copy);

// The diagnosis pop-up: a board that opens, a frame, the complaint's model
// and a caption; its state reads 4 when it is done.
struct AL_DiagnosisPopupWork {
    std::int32_t state; // 0 board, 1 opening, 2 shown, 4 done
    bool panel, model;
    bool started;
    float xScale, yScale;
    std::int32_t timer;
    std::int32_t angleA, angleB;
    std::int32_t complaint;
    Task* board;
    TaskFunc boardDisplay;
    Task* caption;
    const AL_MsgFile* file;
};
Task* AL_DiagnosisPopup(Task* room, int complaint, const AL_MsgFile* file);
void AL_DiagnosisPopupStep(AL_DiagnosisPopupWork* p, Task* task);
AL_DiagnosisPopupWork* AL_DiagnosisPopupOf(Task* task);
