// The event loader: the list's substitutions, the seen counters, movie
// events, the voice-language merge (a full block A drops the surplus), the
// caption's typewriter, and whole file sets read from a temporary EVENT
// folder, missing and oversized files included.
#include "src/event/loader.h"

#include "engine/Base/Log.h"
#include "graphics/motion/qz_motion.h"
#include "graphics/texture/qz_texlist.h"
#include "platform/arena/low_arena.h"
#include "platform/memory/game_alloc.h"
#include "port/app_shell.h"
#include "src/core/console_conv.h"
#include "src/core/pad.h"
#include "src/core/swap_once.h"
#include "src/event/event_module.h"
#include "src/event/event_scene.h"
#include "src/save/save_record.h"
#include "src/stage/story.h"
#include "tests/graphics/texture_fixture.h"
#include "tools/demodata/event_writer.h"
#include "tools/demodata/prs_writer.h"
#include "tools/demodata/textures/console_texture_writer.h"
#include "tools/demodata/textures/demo_events_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace loader_test {

class EventLoaderTest : public textest::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        AllocatorInstall();
        ResetRegistry();
        std::memcpy(savedList_, EventPlayList, sizeof savedList_);
        std::memcpy(savedFlags_, EventFlags, sizeof savedFlags_);
        std::memcpy(savedUnlocks_, SaveRecordData + kSaveRecordUnlocks, sizeof savedUnlocks_);
        savedText_ = TextLanguage;
        savedVoice_ = VoiceLanguage;
        std::memset(EventFlags, 0, sizeof EventFlags);
        std::memset(SaveRecordData + kSaveRecordUnlocks, 0, sizeof savedUnlocks_);
        EventLoaderState = 0;
        EventListIndex = 0;
        EventDebugPlay = 0;
    }
    void TearDown() override {
        EventCurrent = -1;
        EventTeardown();
        EventLoaderState = 0;
        EventListIndex = 0;
        std::memcpy(EventPlayList, savedList_, sizeof savedList_);
        std::memcpy(EventFlags, savedFlags_, sizeof savedFlags_);
        std::memcpy(SaveRecordData + kSaveRecordUnlocks, savedUnlocks_, sizeof savedUnlocks_);
        TextLanguage = savedText_;
        VoiceLanguage = savedVoice_;
        ResetRegistry();
        DeferredReleaseTick(1);
        TextureTest::TearDown();
    }
    static void ResetRegistry() {
        QXVSwapMarksClear();
        while (SwapScopeDepth > 0) QXVSwapMarksClose();
    }
    void List(std::initializer_list<int> events) {
        int i = 0;
        for (int& e : EventPlayList) e = -1;
        for (int e : events) EventPlayList[i++] = e;
        EventListIndex = 0;
        EventLoaderState = 0;
    }
    // Steps the loader until it answers (at most `limit` steps).
    int LoadStep(int limit = 8) {
        for (int i = 0; i < limit; ++i) {
            const int r = EventFilesLoad();
            if (r != -1) return r;
        }
        return -1;
    }
    void Event(const std::string& name, const demodata::Bytes& bytes) { Data("EVENT/" + name, bytes); }
    void EventPrs(const std::string& name, const demodata::Bytes& bytes) {
        Event(name, demodata::PrsCompress(bytes));
    }
    // A whole file set of event 5 (scene of 40 frames), each part optional.
    void FileSet(bool scene = true, bool motion = true, bool texture = true, bool texlist = true, bool effects = true) {
        if (effects) EventPrs("e0005_0.prs", demodata::EventEffectBlock({}));
        if (texlist) EventPrs("e0005texlist.prs", demodata::EventTexListFile({"evtex"}));
        if (texture) {
            demodata::ConsoleTexture t;
            t.format = demodata::kGvrRgb5a3;
            t.width = t.height = 4;
            for (int i = 0; i < 16; ++i) demodata::PutBE16(t.texels, 0xFC00);
            t.globalIndex = 700;
            EventPrs("e0005texture.prs", demodata::ConsoleTextureArchive({t}, demodata::kArchiveIndices));
        }
        if (scene) EventPrs("e0005.prs", demodata::EventSceneFile({40, 40}, 1));
        if (motion) Event("e0005motion.bin", demodata::EventMotionFile(1, 40));
    }

    std::int32_t savedList_[4];
    std::uint8_t savedFlags_[kEventFlagCount];
    std::uint8_t savedUnlocks_[13];
    std::uint8_t savedText_ = 0, savedVoice_ = 0;
};

TEST_F(EventLoaderTest, ListEntriesAreSubstituted) {
    struct Row {
        int entry;
        int unlock; // unlock byte set (-1 none)
        int played;
    } rows[] = {{360, -1, 361}, {361, -1, 361}, {429, -1, 429}, {429, 7, 430},
                {429, 6, 429},  {532, -1, 532}, {532, 6, 430},  {532, 7, 532}};
    for (const Row& row : rows) {
        std::memset(SaveRecordData + kSaveRecordUnlocks, 0, 13);
        if (row.unlock >= 0) SaveRecordData[kSaveRecordUnlocks + row.unlock] = 1;
        EXPECT_EQ(EventListAdjust(row.entry), row.played) << row.entry << " unlock " << row.unlock;
    }
}

TEST_F(EventLoaderTest, MovieEventAnswersInTheStepThatChoseItAndCountsAsSeen) {
    List({429, -1});
    SaveRecordData[kSaveRecordUnlocks + 7] = 1;
    EXPECT_EQ(EventFilesLoad(), 430);
    EXPECT_EQ(EventFlags[430], 1);
    EXPECT_EQ(EventFlags[429], 0);
    EXPECT_EQ(EventListIndex, 1);
}

TEST_F(EventLoaderTest, SeenCounterStopsAtTwoHundred) {
    struct Row {
        int plays, seen;
    } rows[] = {{1, 1}, {199, 199}, {200, 200}, {201, 200}, {250, 200}};
    for (const Row& row : rows) {
        EventFlags[450] = 0;
        for (int i = 0; i < row.plays; ++i) {
            List({450});
            ASSERT_EQ(EventFilesLoad(), 450);
        }
        EXPECT_EQ(EventSeenCount(450), row.seen) << row.plays;
    }
}

// Block A's own voices go; B's voices take the free cues in order. With
// block A full, the voices without a cue are dropped, never piled on cue 0.
TEST_F(EventLoaderTest, VoiceMergeFillsFreeCuesAndDropsTheSurplus) {
    static EventEffectBlock a, b;
    std::memset(&a, 0, sizeof a);
    std::memset(&b, 0, sizeof b);
    for (EventSoundCue& c : a.sounds) c.se = c.staffRollSpeed = -1, c.voice = -1;
    for (EventSoundCue& c : b.sounds) c.se = c.staffRollSpeed = -1, c.voice = -1;
    a.sounds[0] = {10, 5, -1, 7, {}, {}, 0, {}};  // a sound effect and a voice: keeps the effect
    a.sounds[1] = {20, -1, -1, 8, {}, {}, 0, {}}; // a voice only: freed
    b.sounds[0] = {30, -1, -1, 1, {}, {}, 0, {}};
    b.sounds[3] = {40, -1, -1, 2, {}, {}, 0, {}};
    EXPECT_EQ(EventVoicesMerge(&a, &b), 0);
    EXPECT_EQ(a.sounds[0].frame, 10);
    EXPECT_EQ(a.sounds[0].se, 5);
    EXPECT_EQ(a.sounds[0].voice, -1);
    EXPECT_EQ(a.sounds[1].frame, 30);
    EXPECT_EQ(a.sounds[1].voice, 1);
    EXPECT_EQ(a.sounds[2].frame, 40);
    EXPECT_EQ(a.sounds[2].voice, 2);

    // Rows on each side of "full": 511 busy cues leave one for the first voice.
    for (int busy : {511, 512}) {
        std::memset(&a, 0, sizeof a);
        for (int i = 0; i < kSoundCues; ++i) a.sounds[i] = {i < busy ? 100 + i : 0, 3, -1, -1, {}, {}, 0, {}};
        EXPECT_EQ(EventVoicesMerge(&a, &b), busy == 511 ? 1 : 2) << busy;
        EXPECT_EQ(a.sounds[0].voice, -1) << busy;
        EXPECT_EQ(a.sounds[0].frame, 100) << busy;
        if (busy == 511) {
            EXPECT_EQ(a.sounds[511].voice, 1);
        }
    }
}

// Two characters with a pause unit between: the shown text grows on the
// units that add a character; the step after the last unit finds the end,
// shows the text again and types nothing.
TEST_F(EventLoaderTest, CaptionUnitsBuildTheText) {
    const char text[] = "\x82\xA0\x07\x82\xA2";
    struct Row {
        int units;
        const char* shown;
        int end, character;
    } rows[] = {{1, "\x82\xA0", 0, 1}, {2, "\x82\xA0", 0, 0}, {3, "\x82\xA0\x82\xA2", 0, 1}, {4, "\x82\xA0\x82\xA2", 1, 0}};
    char out[256];
    for (const Row& row : rows) {
        int character = -1;
        EXPECT_EQ(EventCaptionBuild(text, row.units, out, &character), row.end) << row.units;
        EXPECT_STREQ(out, row.shown) << row.units;
        EXPECT_EQ(character, row.character) << row.units;
    }
    int character = 1;
    EXPECT_EQ(EventCaptionBuild("\x81\x40", 1, out, &character), 0);
    EXPECT_EQ(character, 0); // the two-byte space types silently
    // A lead byte at the very end copies alone, never its terminating zero.
    EXPECT_EQ(EventCaptionBuild("\x0A\x82", 3, out, &character), 1);
    EXPECT_STREQ(out, "\n\x82");
    // 200 characters: the text stops at 255 bytes and its zero.
    std::string longText;
    for (int i = 0; i < 200; ++i) longText += "\x82\xA0";
    EXPECT_EQ(EventCaptionBuild(longText.c_str(), 200, out, &character), 0);
    EXPECT_EQ(std::strlen(out), 254u);
}

// The caption's steps come eight frames apart and it finishes fourteen
// frames after its last step.
TEST_F(EventLoaderTest, CaptionStepsEveryEightFramesAndEndsFourteenAfter) {
    const demodata::Bytes file = demodata::EventMessageFile({{5, {"\x82\xA0\x07\x82\xA2"}}});
    std::memcpy(EventMessageBuffer(), file.data(), file.size());
    EventMessagesLoaded();
    EventCurrent = 5;
    ASSERT_NE(EventCaptionFind(), nullptr);
    std::memset(EventBlockA(), 0, kEffectBufferSize);
    EventBlockA()->subtitles[0] = {-1, 100};
    ASSERT_EQ(EventCaptionStart(), 1);
    std::vector<int> steps;
    int finished = 0;
    for (int frame = 1; frame <= 60 && !finished; ++frame) {
        const int before = EventCaptionUnitsShown();
        if (EventCaptionStep()) finished = frame;
        if (EventCaptionUnitsShown() != before) steps.push_back(frame);
    }
    EventCaptionClear();
    EXPECT_EQ(steps, (std::vector<int>{1, 9, 17, 25}));
    EXPECT_EQ(finished, 25 + 14);
}

TEST_F(EventLoaderTest, MessageEntriesConvertOnceAndFindTheEvent) {
    const demodata::Bytes file = demodata::EventMessageFile({{4, {"A"}}, {5, {"first", "second"}}});
    std::memcpy(EventMessageBuffer(), file.data(), file.size());
    EventMessagesLoaded();
    EventCurrent = 5;
    for (int pass = 0; pass < 2; ++pass) {
        EventMessageEntry* e = EventCaptionFind();
        ASSERT_NE(e, nullptr) << pass;
        EXPECT_EQ(e->count, 2);
        EXPECT_STREQ(EventMessageLineText(e, 1), "second");
        EXPECT_EQ(EventMessageLineText(e, 2), nullptr);
    }
    EventCurrent = 6;
    EXPECT_EQ(EventCaptionFind(), nullptr);
}

// An entry's lines are 8-byte records read in place: lines off a word leave
// the entry as read (logged) and end the walk, so the event has no messages.
TEST_F(EventLoaderTest, MessageLinesOffAWordAreRefusedAndLeftAsRead) {
    struct Row {
        std::uint32_t shift; // added to the lines' address
        bool found;
    } rows[] = {{0, true}, {1, false}, {2, false}, {4, true}};
    for (const Row& row : rows) {
        demodata::Bytes file = demodata::EventMessageFile({{5, {"first", "second"}}});
        std::uint32_t lines = 0;
        for (int i = 0; i < 4; ++i) lines = lines << 8 | file[4 + static_cast<std::size_t>(i)];
        lines += row.shift;
        for (int i = 0; i < 4; ++i) file[4 + static_cast<std::size_t>(i)] = static_cast<unsigned char>(lines >> (24 - 8 * i));
        std::memcpy(EventMessageBuffer(), file.data(), file.size());
        EventMessagesLoaded();
        EventCurrent = 5;
        const int errors = Magic::Base::LogCount(Magic::Base::kLogError);
        EXPECT_EQ(EventCaptionFind() != nullptr, row.found) << row.shift;
        if (!row.found) {
            EXPECT_EQ(std::memcmp(EventMessageBuffer(), file.data(), file.size()), 0) << row.shift;
            EXPECT_EQ(Magic::Base::LogCount(Magic::Base::kLogError) - errors, 1) << row.shift;
        }
    }
}

// Malformed message lists: the entries' lines laid over the entries
// themselves or over a later entry, counts beyond the buffer. The walk ends,
// nothing outside the buffer is read or written, and every line text handed
// out lies inside the buffer with its end there.
TEST_F(EventLoaderTest, MessageListsWithLinesOverTheirEntriesStayInsideTheBuffer) {
    const auto put = [](std::vector<unsigned char>& b, std::size_t at, std::uint32_t v) {
        if (b.size() < at + 4) b.resize(at + 4);
        for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (24 - 8 * i));
    };
    struct Row {
        const char* what;
        std::uint32_t linesAt; // offset of entry 0's lines in the file
        std::uint32_t count;
        std::uint32_t secondLinesAt; // entry 1 (event 6): its lines' offset
    } rows[] = {
        // Lines over entry 0: rewriting line 1 byte-swaps the count the loop reads.
        {"lines over their own entry", 0, 2, 0x40},
        {"lines over their entry, one line", 0, 1, 0x40},
        {"lines over the next entry", 12, 2, 0x40},
        // Entry 1's lines lie over entry 0: its conversion rewrites entry 0's words.
        {"a later entry's lines over entry 0", 0x40, 1, 0},
        {"count past the buffer", 0x40, 0x10000000, 0x40},
        {"negative count", 0x40, 0x80000000, 0x40},
    };
    for (const Row& row : rows) {
        std::vector<unsigned char> file(0x80, 0);
        put(file, 0, 5);
        put(file, 4, kEventLoadAddress + row.linesAt);
        put(file, 8, row.count);
        put(file, 12, 6);
        put(file, 16, kEventLoadAddress + row.secondLinesAt);
        put(file, 20, 1);
        put(file, 24, 0xFFFFFFFF);
        put(file, 0x40, 0);
        put(file, 0x44, kEventLoadAddress + 0x60);
        put(file, 0x48, 0);
        put(file, 0x4C, kEventLoadAddress + 0x62);
        std::memcpy(file.data() + 0x60, "AB", 3);
        std::memset(EventMessageBuffer(), 0, kEventMessageSize);
        std::memcpy(EventMessageBuffer(), file.data(), file.size());
        EventMessagesLoaded();
        const unsigned char* begin = EventMessageBuffer();
        for (int event : {5, 6}) {
            EventCurrent = event;
            EventMessageEntry* e = EventCaptionFind();
            if (!e) continue;
            EXPECT_GE(e->count, 0) << row.what;
            EXPECT_LE(static_cast<std::size_t>(e->count) * sizeof(EventMessageLine), kEventMessageSize) << row.what;
            for (int i = 0; i < e->count && i < 4; ++i) {
                const char* text = EventMessageLineText(e, i);
                if (!text) continue;
                const auto* t = reinterpret_cast<const unsigned char*>(text);
                ASSERT_TRUE(t >= begin && t < begin + kEventMessageSize) << row.what << " line " << i;
                EXPECT_NE(std::memchr(t, 0, static_cast<std::size_t>(begin + kEventMessageSize - t)), nullptr) << row.what;
            }
        }
    }
    // The well-formed row of the same shape reads its text.
    std::vector<unsigned char> file(0x80, 0);
    put(file, 0, 5);
    put(file, 4, kEventLoadAddress + 0x40);
    put(file, 8, 2);
    put(file, 12, 0xFFFFFFFF);
    put(file, 0x40, 0);
    put(file, 0x44, kEventLoadAddress + 0x60);
    put(file, 0x48, 0);
    put(file, 0x4C, kEventLoadAddress + 0x62);
    std::memcpy(file.data() + 0x60, "A\0B", 4);
    std::memset(EventMessageBuffer(), 0, kEventMessageSize);
    std::memcpy(EventMessageBuffer(), file.data(), file.size());
    EventMessagesLoaded();
    EventCurrent = 5;
    EventMessageEntry* e = EventCaptionFind();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->count, 2);
    EXPECT_STREQ(EventMessageLineText(e, 0), "A");
    EXPECT_STREQ(EventMessageLineText(e, 1), "B");
}

// The texture-name list: its record and entries are words read in place. A
// file too short for the record refuses any offset (4 to 7 bytes), a record
// or entries off a word are refused, and a refused list is left as read.
TEST_F(EventLoaderTest, TextureNameListRecordsMustFitAndStartOnAWord) {
    struct Row {
        const char* name;
        std::vector<std::uint32_t> words; // high byte first
        std::size_t size;
        bool converted;
    } rows[] = {
        {"4 bytes", {0}, 4, false},
        {"7 bytes", {0, 0}, 7, false},
        {"8 bytes: an empty list over word 0", {0, 0}, 8, true},
        {"one name", {4, 12, 1, 24, 0, 0, 0x61000000}, 28, true},
        {"the record off a word", {6, 0, 12, 1, 0, 0x61000000}, 24, false},
        {"the record two bytes off", {2, 12, 0x10000, 0, 0, 0, 0x61000000}, 28, false},
        {"the entries off a word", {4, 14, 1, 0, 24, 0, 0x61000000}, 28, false},
        {"the record past the file", {24, 0, 0, 0, 0, 0, 0, 0}, 28, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        demodata::Bytes file;
        for (std::uint32_t w : row.words) demodata::PutBE32(file, w);
        file.resize(32, 0);
        auto* work = static_cast<unsigned char*>(platform::LowAllocAligned(64, 16));
        std::memset(work, 0, 64);
        std::memcpy(work, file.data(), file.size());
        const qzTexList* list = EventTexListConvert(work, row.size);
        EXPECT_EQ(list != nullptr, row.converted);
        if (!row.converted) {
            EXPECT_EQ(std::memcmp(work, file.data(), file.size()), 0);
        }
        platform::LowFree(work);
    }
}

// Text language 2, voice language 0: subtitles and effects from the
// language-2 file, voices and their frames from "_j".
TEST_F(EventLoaderTest, TextAndVoiceLanguagesMergeFromTheirFiles) {
    FileSet();
    demodata::EventBlockPlan text;
    text.subtitles = {{0, 50, 90}};
    text.sounds = {{0, 60, 9, -1, 4, "", ""}};
    EventPrs("e0005_2.prs", demodata::EventEffectBlock(text));
    demodata::EventBlockPlan voice;
    voice.subtitles = {{0, 11, 12}};
    voice.sounds = {{0, 77, -1, -1, 3, "", ""}};
    EventPrs("e0005_j.prs", demodata::EventEffectBlock(voice));
    TextLanguage = 2;
    VoiceLanguage = 0;
    List({5, -1});
    ASSERT_EQ(LoadStep(), 5);
    const EventEffectBlock* a = EventBlockA();
    EXPECT_EQ(a->subtitles[0].frame, 50);
    EXPECT_EQ(a->subtitles[0].param, 90);
    EXPECT_EQ(a->sounds[0].frame, 60);
    EXPECT_EQ(a->sounds[0].se, 9);
    EXPECT_EQ(a->sounds[0].voice, -1);
    EXPECT_EQ(a->sounds[1].frame, 77);
    EXPECT_EQ(a->sounds[1].voice, 3);
    ASSERT_NE(EventSceneFile, nullptr);
    EXPECT_EQ(EventSceneFile->scenes.get()[0].length, 40);
    EXPECT_EQ(EventSceneFile->scenes.get()[1].cameras.get()[0]->frameCount, 40);
}

// A missing scene, motion or texture file fails the event; missing effect
// files (base and language) leave an event without cues, which plays. Block A
// never keeps the last event's cues.
TEST_F(EventLoaderTest, MissingFilesFailTheEventButMissingEffectsDoNot) {
    struct Row {
        bool scene, motion, texture, texlist, effects;
    } rows[] = {{true, true, true, true, true},  {false, true, true, true, true}, {true, false, true, true, true},
                {true, true, false, true, true}, {true, true, true, false, true}, {true, true, true, true, false}};
    for (const Row& row : rows) {
        const bool whole = row.scene && row.motion && row.texture && row.texlist;
        EventCurrent = -1;
        EventTeardown();
        for (const char* name :
             {"e0005.prs", "e0005motion.bin", "e0005texture.prs", "e0005texlist.prs", "e0005_0.prs", "e0005_1.prs"})
            std::remove(DataPath(std::string("EVENT/") + name).c_str());
        FileSet(row.scene, row.motion, row.texture, row.texlist, row.effects);
        // Cues of an earlier event left in block A.
        EventBlockA()->subtitles[3].frame = 1234;
        TextLanguage = VoiceLanguage = 1;
        List({5, -1});
        EXPECT_EQ(LoadStep(), whole ? 5 : -2) << row.scene << row.motion << row.texture << row.texlist << row.effects;
        EXPECT_EQ(EventBlockA()->subtitles[3].frame, 0);
        EXPECT_EQ(EventSceneFile != nullptr, whole);
    }
}

// A new player can start the first two stories (the last opens once both are
// cleared); the events of their first steps are in the demo data set whole,
// each loading with its subtitles.
TEST_F(EventLoaderTest, TheDemoSetCarriesTheEventsANewPlayersStoriesBeginWith) {
    ASSERT_TRUE(demodata::WriteDemoEvents(DataPath("")));
    TextLanguage = VoiceLanguage = 1;
    for (int story = 1; story <= 2; ++story) {
        const StoryStepRecord* first = StoryScriptStep(story, 0);
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(first->kind, kStoryEvents) << story;
        for (const std::int16_t event : first->events) {
            if (event < 0) continue;
            EventCurrent = -1;
            EventTeardown();
            List({event, -1});
            EXPECT_EQ(LoadStep(), event) << "story " << story;
            EventCurrent = event;
            EXPECT_NE(EventCaptionFind(), nullptr) << "event " << event;
        }
    }
}

// Every event step of the second story is in the demo data set: each scene
// loads with its subtitles, each movie has its file. A missing one would be
// skipped with an error and the story would run on without it.
TEST_F(EventLoaderTest, TheDemoSetCarriesEveryEventOfTheSecondStory) {
    ASSERT_TRUE(demodata::WriteDemoEvents(DataPath("")));
    TextLanguage = VoiceLanguage = 1;
    int scenes = 0, movies = 0;
    for (int step = 0; step < StoryScriptLength(2); ++step) {
        const StoryStepRecord* record = StoryScriptStep(2, step);
        ASSERT_NE(record, nullptr) << step;
        if (record->kind != kStoryEvents) continue;
        for (const std::int16_t event : record->events) {
            if (event < 0) continue;
            if (event >= 400) {
                char name[24];
                std::snprintf(name, sizeof name, "e%04d_m.sfd", event);
                std::FILE* movie = std::fopen(DataPath(name).c_str(), "rb");
                EXPECT_NE(movie, nullptr) << name;
                if (movie) std::fclose(movie);
                ++movies;
                continue;
            }
            EventCurrent = -1;
            EventTeardown();
            List({event, -1});
            EXPECT_EQ(LoadStep(), event) << "step " << step;
            EventCurrent = event;
            EXPECT_NE(EventCaptionFind(), nullptr) << "event " << event;
            ++scenes;
        }
    }
    // The story's 29 scenes (its opening 100 among them) and its movies
    // 409, 411 and 524.
    EXPECT_EQ(scenes, 29);
    EXPECT_EQ(movies, 3);
}

// A motion file larger than the room after the scene is refused.
TEST_F(EventLoaderTest, OversizedMotionFileIsRefused) {
    FileSet(true, false);
    Event("e0005motion.bin", demodata::Bytes(kEventBlockSize, 0));
    TextLanguage = VoiceLanguage = 1;
    List({5, -1});
    EXPECT_EQ(LoadStep(), -2);
    EXPECT_EQ(EventSceneFile, nullptr);
}

} // namespace loader_test

namespace loader_test {

// Debug play: the cursor walks the existing events, 25 at a time with left
// and right, clamped to the first and the last; confirm takes the event and
// the upgrade toggle writes the thirty upgrade bytes.
TEST_F(EventLoaderTest, DebugSelectionWalksTheExistingEvents) {
    EventDebugPlay = 1;
    std::uint8_t savedProgress[30];
    std::memcpy(savedProgress, ProgressBlock, sizeof savedProgress);
    EventDebugCursor = 0;
    EventDebugUpgrades = 0;
    struct Row {
        std::uint32_t press;
        int cursor;
        int event;
    } rows[] = {{0x10, 0, 0},   {0x20, 1, 2},   {0x80, 26, 109}, {0x80, 51, 210}, {0x80, 66, 609},
                {0x20, 66, 609}, {0x40, 41, 130}, {0x10, 40, 129}, {0x40, 15, 25},  {0x40, 0, 0}};
    for (const Row& row : rows) {
        GamePads[0].pressed = row.press;
        EXPECT_EQ(EventFilesLoad(), -1);
        EXPECT_EQ(EventDebugCursor, row.cursor) << std::hex << row.press;
        EXPECT_EQ(EventChosen, row.event) << row.cursor;
    }
    GamePads[0].pressed = 0x400;
    EventFilesLoad();
    GamePads[0].pressed = 0;
    EventFilesLoad();
    EXPECT_EQ(ProgressBlock[0], 1);
    EXPECT_EQ(ProgressBlock[29], 1);
    EXPECT_EQ(EventLoaderState, 1);
    GamePads[0].pressed = 0x20 | 0x04; // to event 2 and confirm; the next step counts it
    EventFilesLoad();
    EXPECT_EQ(EventLoaderState, 2);
    EXPECT_EQ(EventFlags[2], 0);
    GamePads[0].pressed = 0;
    EXPECT_EQ(EventFilesLoad(), -1);
    EXPECT_EQ(EventFlags[2], 1);
    EXPECT_EQ(EventPassCounter, 1);
    EventDebugPlay = 0;
    EventDebugUpgrades = 0;
    std::memcpy(ProgressBlock, savedProgress, sizeof savedProgress);
}

} // namespace loader_test
