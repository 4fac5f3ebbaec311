// The desktop back end over SDL2: windows and their events, presentation,
// keyboard and game controllers, the audio device and the message box.
#pragma once

#include "platform/core/BackEnd.h"

struct SDL_Window;

namespace platform::sdl {

backend::Display& display();
backend::AudioOutput& audioOutput();
backend::InputSource& input();
backend::MessageBoxHost& messageBox();

// The hints every SDL subsystem starts with; set once, before the first start.
void setHints();
// The SDL window of a display window; null for any other window.
SDL_Window* sdlWindow(backend::NativeWindow* window);

}  // namespace platform::sdl
