// The frame path: what turning one full screen of the virtual PC into what a
// front-end sends costs, so a live graph never slows the measurement
// between two blocks. The window renders the frame to pixels and updates
// its texture; a sixel terminal gets the frame encoded (and resized to the
// terminal); a kitty terminal gets it compressed and in base64.
#include <benchmark/benchmark.h>

#include <cmath>

#include "frontend/frontend.h"
#include "frontend/picture/kitty_encoder.h"
#include "frontend/picture/sixel_encoder.h"
#include "frontend/terminal/character_picture.h"
#include "frontend/terminal/image.h"
#include "frontend/picture/vga_render.h"
#include "pc/drawing_record.h"
#include "pc/virtual_pc.h"

#if __has_include(<SDL.h>)
#include <SDL.h>
#define RATEBOX_BENCH_HAS_SDL 1
#endif

namespace {

using pc::VirtualPc;

// A graph as the program draws one: a background, a grid, axes, two
// curves and lines of 8 x 8 text.
const VirtualPc& GraphMachine() {
  static const VirtualPc machine = [] {
    VirtualPc m;
    std::swap(m, pc::machine);
    pc::ResetVideoToTextMode();
    std::swap(m, pc::machine);
    m.mode = pc::VideoMode::Graphics640x480;
    auto plot = [&m](int x, int y, uint8_t colour) {
      if (x >= 0 && x < 640 && y >= 0 && y < 480) m.frame[y * 640 + x] = colour;
    };
    m.frame.fill(1);
    for (int x = 60; x < 620; x += 40)
      for (int y = 40; y < 420; ++y) plot(x, y, 8);
    for (int y = 40; y < 420; y += 38)
      for (int x = 60; x < 620; ++x) plot(x, y, 8);
    for (int x = 60; x < 620; ++x) plot(x, 420, 15);
    for (int y = 40; y <= 420; ++y) plot(60, y, 15);
    for (int x = 60; x < 620; ++x) {
      const double t = (x - 60) / 560.0;
      plot(x, 420 - static_cast<int>(360 * (1 - std::exp(-5 * t))), 14);
      plot(x, 420 - static_cast<int>(300 * (1 - std::exp(-3 * t))), 12);
    }
    for (int row = 0; row < 4; ++row)
      for (int x = 70; x < 560; ++x)
        for (int y = 440 + row * 9; y < 447 + row * 9; ++y)
          if ((x * 7 + y * 3) % 5 < 2) plot(x, y, 7);
    return m;
  }();
  return machine;
}

void BM_RenderGraphicsFrame(benchmark::State& state) {
  frontend::picture::Image image;
  for (auto _ : state) {
    frontend::picture::RenderGraphics(GraphMachine(), image);
    benchmark::DoNotOptimize(image.pixels.data());
  }
}
BENCHMARK(BM_RenderGraphicsFrame);

void BM_RenderTextScreen(benchmark::State& state) {
  VirtualPc machine = GraphMachine();
  machine.mode = pc::VideoMode::Text80x25;
  for (int r = 0; r < 25; ++r)
    for (int c = 0; c < 80; ++c) machine.text[r][c] = pc::TextCell{static_cast<uint8_t>(32 + (r * 80 + c) % 200), 0x1E};
  frontend::picture::Image image;
  for (auto _ : state) {
    frontend::picture::RenderText(machine, frontend::picture::BlinkPhase{}, image);
    benchmark::DoNotOptimize(image.pixels.data());
  }
}
BENCHMARK(BM_RenderTextScreen);

#ifdef RATEBOX_BENCH_HAS_SDL
// The window's whole step for one frame: render, update the streaming
// texture, copy it scaled. On the software renderer, so no display is
// needed.
void BM_WindowTextureUpdate(benchmark::State& state) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1280, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = target != nullptr ? SDL_CreateSoftwareRenderer(target) : nullptr;
  SDL_Texture* texture = renderer != nullptr ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                                 SDL_TEXTUREACCESS_STREAMING, 640, 480)
                                             : nullptr;
  if (texture == nullptr) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  frontend::picture::Image image;
  const SDL_Rect source{0, 0, 640, 480}, scaled{0, 0, 1280, 960};
  for (auto _ : state) {
    frontend::picture::RenderGraphics(GraphMachine(), image);
    SDL_UpdateTexture(texture, &source, image.pixels.data(), 640 * 4);
    if (state.range(0) != 0) SDL_RenderCopy(renderer, texture, &source, &scaled);
    SDL_RenderPresent(renderer);
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}
BENCHMARK(BM_WindowTextureUpdate)->Arg(0)->Arg(1)->ArgName("scaled_copy");
#endif

// A picture for a terminal of 80 x 25 cells: sixel and kitty for cells of
// 8 (the frame reduced by averaging) and 10 pixels (as it is), sixel for
// 20 (doubled).
void BM_TerminalPicture(benchmark::State& state) {
  const auto protocol = static_cast<frontend::terminal::Protocol>(state.range(0));
  const int cell_width_px = static_cast<int>(state.range(1));
  const frontend::terminal::Support support{protocol, cell_width_px, cell_width_px * 2};
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = frontend::terminal::FrameImage(support, GraphMachine(), 80, 25);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_sent"] = static_cast<double>(bytes);
}
constexpr auto kSixel = static_cast<int64_t>(frontend::terminal::Protocol::Sixel);
constexpr auto kKitty = static_cast<int64_t>(frontend::terminal::Protocol::Kitty);
BENCHMARK(BM_TerminalPicture)
    ->Args({kSixel, 8})
    ->Args({kSixel, 10})
    ->Args({kSixel, 20})
    ->Args({kKitty, 8})
    ->Args({kKitty, 10})
    ->ArgNames({"protocol", "cell_width_px"});

// The character picture of a whole frame (as after a change of screen) for
// a terminal of 80 x 25 and one of 200 x 60, in 24-bit colour: the frame's
// dots and its texts, the x labels and four rows of legend.
void BM_CharacterPicture(benchmark::State& state) {
  pc::machine = GraphMachine();  // the picture reads the displayed colours from the machine
  // The texts as the display list holds them (the frame has their dots).
  auto note_text = [](int left, int top, int length, uint8_t colour, const std::string& text) {
    pc::drawing::NoteText(left, top, left + 8 * length - 1, top + 7, false, colour, text, pc::drawing::Clip{});
  };
  for (int i = 0; i < 14; ++i) note_text(60 + 40 * i, 424, 3, 15, std::to_string(10 * i));
  for (int row = 0; row < 4; ++row) note_text(70, 440 + row * 9, 40, 7, "C: (R) a comment of forty characters ...");
  const int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
  frontend::terminal::Grid next, shadow;
  frontend::terminal::CharacterPicture picture;
  std::string out;
  for (auto _ : state) {
    shadow = frontend::terminal::Grid{};
    out.clear();
    picture.Build(pc::machine, columns, rows, next);
    frontend::terminal::AppendChanges(next, shadow, frontend::terminal::ColourDepth::TrueColour, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_sent"] = static_cast<double>(out.size());
}
BENCHMARK(BM_CharacterPicture)->Args({80, 25})->Args({200, 60})->ArgNames({"columns", "rows"});

void BM_SixelEncodeOnly(benchmark::State& state) {
  const VirtualPc& m = GraphMachine();
  const frontend::picture::IndexedImage image{640, 480, std::vector<uint8_t>(m.frame.begin(), m.frame.end())};
  std::array<pc::Rgb8, 16> colours{};
  std::string out;
  for (auto _ : state) {
    frontend::picture::EncodeSixelInto(image, colours, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_SixelEncodeOnly);

// One fade step in the window: a retrace wait, then new colours. Paced at
// the display's refresh, or at the VGA's 70 Hz (about 14 ms) where the
// display has no sync to wait for. Needs a display (DISPLAY); skipped
// without one.
void BM_WindowFadeStep(benchmark::State& state) {
  std::string why_not;
  const std::unique_ptr<frontend::FrontEnd> window = frontend::MakeWindow();
  if (!window->Open(why_not)) {
    state.SkipWithError(why_not.c_str());
    return;
  }
  pc::machine = GraphMachine();
  uint8_t level = 0;
  for (auto _ : state) {
    window->WaitRetrace();
    level = static_cast<uint8_t>((level + 1) & 63);
    pc::SetDacEntry(pc::machine.palette_registers[1], pc::DacEntry{0, 0, level});
  }
  window->Close();
}
BENCHMARK(BM_WindowFadeStep)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
