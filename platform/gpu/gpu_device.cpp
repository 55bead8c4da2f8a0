// Choice of backend and the window attributes an OpenGL device needs.
#include "platform/gpu/gpu_device.h"

#include <SDL2/SDL_video.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/gpu/gl_device.h"
#include "platform/gpu/recording_device.h"

namespace platform::gpu {

namespace {

std::atomic<int> chosenBackend{-1};

} // namespace

void SetDefaultBackend(Backend backend) { chosenBackend.store(static_cast<int>(backend)); }

Backend DefaultBackend() {
    const int chosen = chosenBackend.load();
    if (chosen >= 0) return static_cast<Backend>(chosen);
    const char* env = std::getenv("ZENTHRA_GPU");
    if (env && (std::strcmp(env, "null") == 0 || std::strcmp(env, "recording") == 0)) return Backend::Recording;
    return Backend::OpenGL;
}

std::unique_ptr<System> CreateSystem(Backend backend) {
    if (backend == Backend::Recording) return std::make_unique<RecordingSystem>();
    return CreateGlSystem();
}

void PrepareGlWindowAttributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The device draws into its own back buffer and copies it to the window
    // at present, so the window needs no depth or stencil of its own.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

} // namespace platform::gpu
