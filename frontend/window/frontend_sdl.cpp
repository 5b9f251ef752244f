// The window front-end: the virtual PC on an SDL2 window, as a VGA monitor
// shows it. The picture is scaled by the largest whole factor that fits the
// window, centred on black. Fades are paced by the display: a retrace wait
// presents the frame and returns at the next vertical sync, or 1/70 s after
// the last one where the display has no sync to wait for. Keys become the
// PC's codes; closing the window stops the program as Ctrl-C does.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/clock.h"
#include "frontend/display_environment.h"
#include "frontend/frontend.h"
#include "frontend/screen_change.h"
#include "frontend/pacing.h"
#include "frontend/window/sdl_library.h"
#include "frontend/progress_title.h"
#include "pc/key_codes.h"
#include "pc/keyboard.h"
#include "host/stop_signals.h"
#include "pc/speaker_wave.h"
#include "cp437/cp437.h"
#include "frontend/picture/app_icon.h"
#include "frontend/picture/vga_render.h"
#include "pc/virtual_pc.h"
#include "pc/machine_clock.h"

namespace frontend::window {

namespace {

namespace keys = pc::keys;

constexpr int kLivePresentMs = 40;      // a growing graph is shown 25 times a second
constexpr int kEventSliceMs = 20;       // how often a key wait looks at the blink
constexpr int kAudioRate = 44100;
constexpr int16_t kToneAmplitude = 6000;

// What the window last showed, to tell whether it must draw again.
struct Shown {
  ShownGenerations generations;
  picture::BlinkPhase phase{};
};

struct WindowState {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  bool vsync = false;
  bool layout_changed = true;       // resized or uncovered: draw again
  picture::Image image;
  Shown shown;
  int64_t opened_ms = 0;
  Pacing live{kLivePresentMs};  // the presents nobody asked to come now
  RetraceClock retrace;
  SDL_AudioDeviceID audio = 0;
  bool audio_tried = false;
  ProgressShown title;  // the progress line in the window's title
};
constexpr const char* kWindowTitle = "Ratebox";

class WindowFrontEnd final : public FrontEnd {
 public:
  ~WindowFrontEnd() override { Close(); }
  bool Open(std::string& why_not) override;
  void Present(bool force) override;
  void Poll(int timeout_ms) override;
  void WaitRetrace() override;
  void Tone(int frequency_hz, int duration_ms) override;
  bool RealTime() const override { return true; }

 private:
  void GiveBack() override;
  void ShowProgressTitle();
  SDL_Rect Placement(int image_width, int image_height);
  void Draw(picture::BlinkPhase phase);
  bool DrawIfChanged();
  bool HandleEvents();
  bool OpenAudio();

  SdlLibrary sdl;  // loaded by the first Open
  WindowState state;
};

void WindowFrontEnd::ShowProgressTitle() {
  if (!TakeProgressChange(state.title, pc::machine.progress, pc::clock::MonotonicMs())) return;
  const std::string& text = pc::machine.progress.text;
  sdl.SetWindowTitle(state.window, text.empty() ? kWindowTitle : text.c_str());
}

// Only blinking text changes with time alone.
bool SameScreen(const Shown& shown, picture::BlinkPhase phase) {
  if (ScreenChanged(shown.generations, pc::machine)) return false;
  return pc::machine.mode == pc::VideoMode::Graphics640x480 || !picture::TextChangesWithTime(pc::machine) ||
         (shown.phase.characters_shown == phase.characters_shown && shown.phase.cursor_shown == phase.cursor_shown);
}

void Remember(Shown& shown, picture::BlinkPhase phase) {
  shown.generations = GenerationsOf(pc::machine);
  shown.phase = phase;
}

// The picture's place in the window: the largest whole multiple that fits,
// or, in a window smaller than the picture, the largest size that fits.
SDL_Rect WindowFrontEnd::Placement(int image_width, int image_height) {
  int window_width = 0, window_height = 0;
  sdl.GetRendererOutputSize(state.renderer, &window_width, &window_height);
  int width = image_width, height = image_height;
  const int whole = std::min(window_width / image_width, window_height / image_height);
  if (whole >= 1) {
    width *= whole;
    height *= whole;
  } else {
    const double shrink = std::min(static_cast<double>(window_width) / image_width,
                                   static_cast<double>(window_height) / image_height);
    width = std::max(1, static_cast<int>(image_width * shrink));
    height = std::max(1, static_cast<int>(image_height * shrink));
  }
  return SDL_Rect{(window_width - width) / 2, (window_height - height) / 2, width, height};
}

// Draws the virtual PC into the window and presents it; returns at the next
// vertical sync where the renderer waits for it.
void WindowFrontEnd::Draw(picture::BlinkPhase phase) {
  picture::Render(pc::machine, phase, state.image);
  const SDL_Rect source{0, 0, state.image.width, state.image.height};
  sdl.UpdateTexture(state.texture, &source, state.image.pixels.data(),
                    state.image.width * static_cast<int>(sizeof(uint32_t)));
  const SDL_Rect target = Placement(state.image.width, state.image.height);
  sdl.SetRenderDrawColor(state.renderer, 0, 0, 0, 255);
  sdl.RenderClear(state.renderer);
  sdl.RenderCopy(state.renderer, state.texture, &source, &target);
  sdl.RenderPresent(state.renderer);
  Remember(state.shown, phase);
  state.layout_changed = false;
  NoteShown(state.live, pc::clock::MonotonicMs());
}

bool WindowFrontEnd::DrawIfChanged() {
  const picture::BlinkPhase phase = picture::PhaseAt(pc::clock::MonotonicMs() - state.opened_ms);
  if (!state.layout_changed && SameScreen(state.shown, phase)) return false;
  Draw(phase);
  return true;
}

// Closing the window is the user's Ctrl-C: noted as a SIGINT, so that the
// program stops as that signal stops it.
void StopAsInterrupted() {
  host::stop_signals::NoteEndSignal(SIGINT);
  host::stop_signals::StopIfDue();
}

// The PC's code for a key that produces no text: a control code, or 0 and a
// scan code for an extended key. Empty for keys that give text (their
// characters arrive as text input) and keys the PC has no code for.
std::vector<uint8_t> KeyCodes(SDL_Keycode key, uint16_t modifiers) {
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const bool control = (modifiers & KMOD_CTRL) != 0;
  const bool num_lock = (modifiers & KMOD_NUM) != 0;
  auto extended = [](uint8_t scan) { return std::vector<uint8_t>{keys::kExtendedKey, scan}; };
  if (key >= SDLK_F1 && key <= SDLK_F10)
    return extended(static_cast<uint8_t>((shift ? keys::kShiftF1Scan : keys::kF1Scan) + (key - SDLK_F1)));
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return {keys::kEnterKey};
    case SDLK_ESCAPE: return {keys::kEscKey};
    case SDLK_BACKSPACE: return {keys::kBackspaceKey};
    case SDLK_TAB: return shift ? extended(keys::kShiftTabScan) : std::vector<uint8_t>{keys::kTabKey};
    case SDLK_UP: return extended(keys::kUpScan);
    case SDLK_DOWN: return extended(keys::kDownScan);
    case SDLK_LEFT: return extended(keys::kLeftScan);
    case SDLK_RIGHT: return extended(keys::kRightScan);
    case SDLK_HOME: return extended(keys::kHomeScan);
    case SDLK_END: return extended(keys::kEndScan);
    case SDLK_PAGEUP: return extended(keys::kPgUpScan);
    case SDLK_PAGEDOWN: return extended(keys::kPgDnScan);
    case SDLK_INSERT: return extended(keys::kInsScan);
    case SDLK_DELETE: return extended(keys::kDelScan);
    default: break;
  }
  if (!num_lock) {  // the keypad's cursor keys
    switch (key) {
      case SDLK_KP_8: return extended(keys::kUpScan);
      case SDLK_KP_2: return extended(keys::kDownScan);
      case SDLK_KP_4: return extended(keys::kLeftScan);
      case SDLK_KP_6: return extended(keys::kRightScan);
      case SDLK_KP_7: return extended(keys::kHomeScan);
      case SDLK_KP_1: return extended(keys::kEndScan);
      case SDLK_KP_9: return extended(keys::kPgUpScan);
      case SDLK_KP_3: return extended(keys::kPgDnScan);
      case SDLK_KP_0: return extended(keys::kInsScan);
      case SDLK_KP_PERIOD: return extended(keys::kDelScan);
      default: break;
    }
  }
  if (control && key >= SDLK_a && key <= SDLK_z) {
    if (key == SDLK_c) StopAsInterrupted();
    return {static_cast<uint8_t>(key - SDLK_a + 1)};
  }
  return {};
}

// Text input: the printable ASCII characters as themselves, the others
// with a place in code page 437 as that code; the rest have no code.
std::vector<uint8_t> TextCodes(const char* utf8) {
  std::vector<uint8_t> codes;
  const std::string_view text(utf8);
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<uint8_t>(text[at]);
    const size_t length = std::max<size_t>(1, cp437::Utf8LengthOfLead(lead));
    if (lead >= 32 && lead < 127) {
      codes.push_back(lead);
    } else if (lead >= 0xC0) {
      const uint8_t code = cp437::UpperCodeOfUtf8(text.substr(at, length));
      if (code != 0) codes.push_back(code);
    }
    at += length;
  }
  return codes;
}

// Takes every waiting event; true when a key reached the queue.
bool WindowFrontEnd::HandleEvents() {
  bool key_arrived = false;
  SDL_Event event;
  while (sdl.PollEvent(&event) != 0) {
    std::vector<uint8_t> codes;
    switch (event.type) {
      case SDL_QUIT: StopAsInterrupted(); break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) StopAsInterrupted();
        state.layout_changed = true;
        break;
      case SDL_KEYDOWN: codes = KeyCodes(event.key.keysym.sym, event.key.keysym.mod); break;
      case SDL_TEXTINPUT: codes = TextCodes(event.text.text); break;
      default: break;
    }
    if (!codes.empty()) {
      pc::keyboard::Push(codes);
      key_arrived = true;
    }
  }
  return key_arrived;
}

// The program's icon on the window's title bar and in the task list.
void SetIcon(const SdlLibrary& sdl, SDL_Window* window) {
  picture::Icon pixels = picture::IconPixels();
  SDL_Surface* surface = sdl.CreateRGBSurfaceWithFormatFrom(pixels.data(), picture::kIconSize, picture::kIconSize, 32,
                                                            picture::kIconSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;  // the window works without it
  sdl.SetWindowIcon(window, surface);
  sdl.FreeSurface(surface);
}

bool WindowFrontEnd::Open(std::string& why_not) {
  // Only the displays the environment names (no probe of the others and
  // their complaints); X first where there are both.
  const NamedDisplays named = DisplaysOfEnvironment();
  std::string drivers;
  if (!named.x11.empty()) drivers = "x11";
  if (!named.wayland.empty()) drivers += drivers.empty() ? "wayland" : ",wayland";
  if (drivers.empty()) {
    why_not = "no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  if (!LoadSdl(sdl, why_not)) return false;
  sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl-C stays the program's
  sdl.SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  sdl.SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
  if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why_not = "cannot open a window on display " + (!named.x11.empty() ? named.x11 : named.wayland) + " (" +
              sdl.GetError() + ")";
    return false;
  }
  // The largest whole multiple of 640 x 480 that leaves a tenth of the
  // screen free.
  int scale = 1;
  SDL_Rect usable{};
  if (sdl.GetDisplayUsableBounds(0, &usable) == 0)
    scale = std::max(1, std::min(usable.w * 9 / 10 / pc::kGraphicsWidth, usable.h * 9 / 10 / pc::kGraphicsHeight));
  state.window = sdl.CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pc::kGraphicsWidth * scale,
                                  pc::kGraphicsHeight * scale, SDL_WINDOW_RESIZABLE);
  if (state.window != nullptr) {
    SetIcon(sdl, state.window);
    state.renderer = sdl.CreateRenderer(state.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (state.renderer == nullptr) state.renderer = sdl.CreateRenderer(state.window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (state.renderer != nullptr)
    state.texture = sdl.CreateTexture(state.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      pc::kGraphicsWidth, pc::kGraphicsHeight);
  if (state.texture == nullptr) {
    why_not = sdl.GetError();
    if (state.renderer != nullptr) sdl.DestroyRenderer(state.renderer);
    if (state.window != nullptr) sdl.DestroyWindow(state.window);
    state = WindowState{};
    sdl.QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_RendererInfo info{};
  state.vsync = sdl.GetRendererInfo(state.renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  sdl.SetWindowMinimumSize(state.window, pc::kGraphicsWidth / 4, pc::kGraphicsHeight / 4);
  sdl.StartTextInput();
  state.opened_ms = pc::clock::MonotonicMs();
  NoteRetrace(state.retrace, std::chrono::steady_clock::now());
  host::stop_signals::Install();
  HandleEvents();
  Draw(picture::PhaseAt(0));
  return true;
}

void WindowFrontEnd::Present(bool force) {
  host::stop_signals::StopIfDue();
  if (state.window == nullptr) return;  // closed: the program is ending
  HandleEvents();
  ShowProgressTitle();
  if (!PaceAllows(state.live, pc::clock::MonotonicMs(), force)) return;
  DrawIfChanged();
}

void WindowFrontEnd::Poll(int timeout_ms) {
  if (state.window == nullptr) {
    pc::clock::WaitMs(timeout_ms);
    return;
  }
  const int64_t deadline_ms = pc::clock::MonotonicMs() + std::max(0, timeout_ms);
  for (;;) {
    // The event wait is cut in slices short enough to look for an ending
    // signal between them.
    host::stop_signals::StopIfDue();
    const bool key_arrived = HandleEvents();
    // A graph that grows between looks for a key is shown at the live pace,
    // as Present shows it: a present per block size costs more than its
    // reads. What is held back goes at a later look (a slice is shorter
    // than the pace).
    const int64_t now_ms = pc::clock::MonotonicMs();
    if (PaceAllows(state.live, now_ms, false)) DrawIfChanged();
    const int64_t left_ms = deadline_ms - now_ms;
    if (key_arrived || left_ms <= 0) return;
    sdl.WaitEventTimeout(nullptr, static_cast<int>(std::min<int64_t>(left_ms, kEventSliceMs)));
  }
}

void WindowFrontEnd::WaitRetrace() {
  host::stop_signals::StopIfDue();
  if (state.window == nullptr) {
    std::this_thread::sleep_for(kRetracePeriod);
    return;
  }
  HandleEvents();
  const auto before = std::chrono::steady_clock::now();
  Draw(picture::PhaseAt(pc::clock::MonotonicMs() - state.opened_ms));
  const auto after = std::chrono::steady_clock::now();
  // A present that came back at once did not wait for the display: pace the
  // frames by the clock instead.
  if (state.vsync && after - before >= std::chrono::milliseconds(2)) {
    NoteRetrace(state.retrace, after);
    return;
  }
  WaitForRetrace(state.retrace);
}

// The audio device, opened at the first tone with the system's complaints
// about a missing sound card kept off the screen; none at all means silence.
bool WindowFrontEnd::OpenAudio() {
  if (state.audio_tried) return state.audio != 0;
  state.audio_tried = true;
  const int saved_stderr = dup(STDERR_FILENO);
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved_stderr >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
  if (sdl.InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec wanted{};
    wanted.freq = kAudioRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    state.audio = sdl.OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (state.audio == 0) sdl.QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (saved_stderr >= 0) {
    dup2(saved_stderr, STDERR_FILENO);
    close(saved_stderr);
  }
  if (null_fd >= 0) close(null_fd);
  return state.audio != 0;
}

// The speaker's square wave, queued so that the program goes on at once.
void WindowFrontEnd::Tone(int frequency_hz, int duration_ms) {
  if (state.window == nullptr || frequency_hz <= 0 || duration_ms <= 0 || !OpenAudio()) return;
  const std::vector<int16_t> wave = pc::speaker::SquareWave(frequency_hz, duration_ms, kAudioRate, kToneAmplitude);
  sdl.ClearQueuedAudio(state.audio);
  sdl.QueueAudio(state.audio, wave.data(), static_cast<Uint32>(wave.size() * sizeof(int16_t)));
  sdl.PauseAudioDevice(state.audio, 0);
}

void WindowFrontEnd::GiveBack() {
  if (state.window == nullptr) return;
  sdl.StopTextInput();
  if (state.audio != 0) sdl.CloseAudioDevice(state.audio);
  sdl.DestroyTexture(state.texture);
  sdl.DestroyRenderer(state.renderer);
  sdl.DestroyWindow(state.window);
  state = WindowState{};
  sdl.Quit();
  host::stop_signals::Uninstall();
}

}  // namespace
}  // namespace frontend::window

namespace frontend {
std::unique_ptr<FrontEnd> MakeWindow() { return std::make_unique<window::WindowFrontEnd>(); }
}  // namespace frontend
