// The movies that play inside an event: a texture movie, whose frames stand in
// for one texture of the event's texture list so that a model shows the
// movie, and an effect movie, drawn as a screen-sized quad over the scene.
// At most one of the two runs; the texture it borrows is given back when it
// ends or the event is torn down. Also the movie cues of the effect block and
// the pause, status and stop calls of the common hooks.
#include "src/event/event_movie.h"

#include "engine/Base/Log.h"
#include "engine/Movie/MovieManager.h"
#include "engine/Movie/MoviePlayer.h"
#include "graphics/draw/qz_render_state.h"
#include "graphics/texture/qz_texlist.h"
#include "graphics/texture/qz_texture.h"
#include "port/app_shell.h"
#include "port/movie.h"
#include "src/core/game_state.h"
#include "src/core/task.h"
#include "src/event/event_module.h"
#include "src/event/event_scene.h"
#include "src/event/event_timeline.h"

#include <cstdio>
#include <cstring>

namespace {

// The texture a movie borrowed: its list entry and the description it had.
struct TextureBackup {
    qzTextureMemRecord* entry = nullptr;
    qzTextureMemRecord savedEntry{};
    qzTextureDesc savedDesc{};
};
TextureBackup g_backup;

Task* g_textureTask = nullptr;
Task* g_effectTask = nullptr;

// Where the effect movie is drawn (from its cue).
struct EffectPlace {
    float x = 0.0f, y = 0.0f, depth = 0.0f;
    int type = 0;
};
EffectPlace g_effect;

MoviePlayer* Player() {
    QXVMovie* movie = QXVMovie_GetInstance();
    return movie ? movie->player : nullptr;
}

void Restore() {
    if (!g_backup.entry) return;
    *g_backup.entry = g_backup.savedEntry;
    if (g_backup.entry->record) g_backup.entry->record->desc = g_backup.savedDesc;
    g_backup = {};
}

void MovieEnd() {
    Restore();
    MovieStop();
}

void MovieTaskExec(Task* task) {
    QXVMovie* movie = QXVMovie_GetInstance();
    if (movie && movie->manager) movie->manager->Update();
    if (MoviePlayerStatus() == 4) TaskDelete(task);
}

void TextureMovieDisplay(Task*) {
    MoviePlayer* player = Player();
    Magic::RenderCore::Texture* frame = player ? player->GetFrameTexture() : nullptr;
    if (!frame || !g_backup.entry || !g_backup.entry->record) return;
    qzTextureDesc& desc = g_backup.entry->record->desc;
    desc.format = 6;
    desc.width = 640;
    desc.height = 480;
    desc.texture = frame;
}

void EffectMovieOverlay(Task*) {
    if (DisplayPause) return;
    QXVRenderStateSet(kRenderStateZEnable, 1);
    QXVRenderStateSet(kRenderStateZWrite, 0);
    QXVBlendFuncSet(1, 4, 1);
    MovieFrameQuadDraw(g_effect.x, g_effect.y, 640.0f, 480.0f, g_effect.depth, 0xFFFFFFFFu);
}

void TextureMovieDestructor(Task*) {
    MovieEnd();
    g_textureTask = nullptr;
}

void EffectMovieDestructor(Task*) {
    MovieEnd();
    g_effectTask = nullptr;
}

// Starts the movie and creates its task; the caller binds its texture. An
// open failure ends the movie at once (its end status would never come).
Task* Start(const char* name, const char* taskName, TaskFunc destructor) {
    MovieRecordReset();
    g_backup = {};
    if (MovieStart(name) != 1) {
        MovieStop();
        return nullptr;
    }
    Task* task = TaskCreate(1, MovieTaskExec, taskName);
    if (!task) {
        MovieStop();
        return nullptr;
    }
    task->destructor = destructor;
    return task;
}

} // namespace

int MovieTextureBind(int index, qzTexList* list) {
    if (!list || !list->textures || index < 0 || static_cast<std::uint32_t>(index) >= list->count) {
        Magic::Base::Log(Magic::Base::kLogError, "event", "movie texture %d is not in the list", index);
        return 0;
    }
    qzTextureMemRecord* entry = list->textures.get()[index].texture.get();
    if (!entry) return 0;
    g_backup.entry = entry;
    g_backup.savedEntry = *entry;
    if (entry->record) g_backup.savedDesc = entry->record->desc;
    return 1;
}

void MovieTextureStart(const char* name, int index) {
    if (g_textureTask || g_effectTask) return;
    g_textureTask = Start(name, "textureMovieExec", TextureMovieDestructor);
    if (!g_textureTask) return;
    g_textureTask->display = TextureMovieDisplay;
    MovieTextureBind(index, EventSceneFile ? EventSceneFile->texList.get() : nullptr);
}

void MovieEffectStart(const char* name, float x, float y, float depth, int type) {
    if (g_textureTask || g_effectTask) return;
    g_effectTask = Start(name, "effectMovieExec", EffectMovieDestructor);
    if (!g_effectTask) return;
    g_effect = {x, y, depth, type};
    g_effectTask->displayLast = EffectMovieOverlay;
    MovieTextureBind(0, &EventMovieTexList);
}

int MovieTaskRunning() { return (g_textureTask ? 1 : 0) | (g_effectTask ? 2 : 0); }

void MovieTasksStop() {
    if (g_textureTask) TaskDelete(g_textureTask);
    if (g_effectTask) TaskDelete(g_effectTask);
    g_textureTask = g_effectTask = nullptr;
}

void MovieHookPause(int pause) {
    MoviePlayer* player = Player();
    if (!player) return;
    if (pause == 1) player->Pause();
    else player->Resume();
}

int MovieHookStatus() { return MovieStatusMap(MoviePlayerStatus()); }

void MovieHookStop() {
    if (MoviePlayer* player = Player()) player->Stop();
}

void EventMovieCuesRun(const EventEffectBlock* block, float previous, float current) {
    for (const EventMovieCue& c : block->movies) {
        if (!EventCueFires(static_cast<float>(c.frame), previous, current)) continue;
        char name[sizeof c.name + 1];
        std::memcpy(name, c.name, sizeof c.name);
        name[sizeof c.name] = 0;
        switch (c.type) {
        case 1:
        case 3:
        case 4:
            if (TextLanguage == 1 && std::strcmp(name, "op360jp.m1v") == 0) std::memcpy(name + 5, "us", 2);
            MovieEffectStart(name, c.x, c.y, c.depth == 0.0f ? 1.0f : -c.depth, c.type);
            break;
        case 2: MovieTextureStart(name, c.param); break;
        case 5: MovieHookPause(1); break;
        case 6: MovieHookPause(0); break;
        default: break;
        }
    }
}
