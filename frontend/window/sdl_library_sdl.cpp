/*
 * Binds SDL2 at run time: opens the shared library by its soname, then looks up each listed
 * function by name and stores its address in the caller's table.
 */
#include "frontend/window/sdl_library.h"

#include <dlfcn.h>

namespace frontend::window {

namespace {
// The run-time library of SDL 2, by its soname.
constexpr const char* kSdlLibraryName = "libSDL2-2.0.so.0";
}  // namespace

bool LoadSdl(SdlLibrary& sdl, std::string& why_not) {
  if (sdl.loaded) return true;
  // RTLD_NOW makes unresolved symbols fail here, where a reason can still be given.
  void* handle = dlopen(kSdlLibraryName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (handle == nullptr) {
    const char* error = dlerror();
    why_not = std::string("cannot load SDL2 (") + (error != nullptr ? error : kSdlLibraryName) + ")";
    return false;
  }
  // The pointers gather in a local table, so a missing function leaves the caller's table
  // untouched, and a later call tries again.
  SdlLibrary found;
#define RATEBOX_SDL_FIND(name)                                                                 \
  found.name = reinterpret_cast<decltype(found.name)>(dlsym(handle, "SDL_" #name));            \
  if (found.name == nullptr) {                                                                 \
    why_not = std::string("cannot load SDL2 (") + kSdlLibraryName + " has no SDL_" #name ")"; \
    return false;                                                                              \
  }
  RATEBOX_SDL_FUNCTIONS(RATEBOX_SDL_FIND)
#undef RATEBOX_SDL_FIND
  found.loaded = true;
  sdl = found;
  return true;
}

}  // namespace frontend::window
