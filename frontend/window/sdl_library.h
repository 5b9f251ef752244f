#pragma once
// SDL2, loaded when a window is first asked for rather than when the
// program starts: a run in a terminal or headless never maps it, nor the
// sound, X and Wayland libraries it draws in, whose loading would cost
// every start of the program a good part of its start-up.
#include <SDL.h>

#include <string>

namespace frontend::window {

// The SDL functions the window front-end calls.
#define RATEBOX_SDL_FUNCTIONS(X)                                                                                  \
  X(ClearQueuedAudio) X(CloseAudioDevice) X(CreateRGBSurfaceWithFormatFrom) X(CreateRenderer) X(CreateTexture)     \
  X(CreateWindow) X(DestroyRenderer) X(DestroyTexture) X(DestroyWindow) X(FreeSurface) X(GetDisplayUsableBounds)   \
  X(GetError) X(GetRendererInfo) X(GetRendererOutputSize) X(InitSubSystem) X(OpenAudioDevice) X(PauseAudioDevice) \
  X(PollEvent) X(QueueAudio) X(Quit) X(QuitSubSystem) X(RenderClear) X(RenderCopy) X(RenderPresent) X(SetHint)     \
  X(SetHintWithPriority) X(SetRenderDrawColor) X(SetWindowIcon) X(SetWindowMinimumSize) X(SetWindowTitle)          \
  X(StartTextInput) X(StopTextInput) X(UpdateTexture) X(WaitEventTimeout)

// Each function of RATEBOX_SDL_FUNCTIONS by its name without the SDL_
// prefix; all null until Load has found the library.
struct SdlLibrary {
#define RATEBOX_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  RATEBOX_SDL_FUNCTIONS(RATEBOX_SDL_POINTER)
#undef RATEBOX_SDL_POINTER
  bool loaded = false;
};

// Loads the library and finds its functions; false, with the reason, when
// it is not installed or lacks one of them. The library stays loaded for
// the life of the process (SDL's threads may outlive its windows).
bool LoadSdl(SdlLibrary& sdl, std::string& why_not);

}  // namespace frontend::window
