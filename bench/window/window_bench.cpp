// Measures the window host and prints each figure beside its anchor, measured in the same
// run: a minimal SDL2 program, built in here, doing the same job. It checks nothing.
//
//   window_bench [--frames N] [--presents N] [--cpu-seconds S] [--startups N] [--rounds N]
//                [--renderers opengl,software,default] [--measures waits,present,startup,play]
//                [--program PATH] [--only MEASURE]
//
// --measures picks the groups of measures to run (all four unless told); --measures play alone
// is the play comparison, about (2 x rounds + 1) x frames x 25 ms for each renderer.
//
// For each renderer (SDL_RENDER_DRIVER set for the run; "default" leaves it unset, so the
// program picks its own), each measure runs in a process of its own (this program again,
// with --only), so that one cannot warm or slow the next:
//   cpu-text, cpu-picture      processor time of the whole process (every thread) while the
//                              game waits for a key: on the speed question's text screen with
//                              its blinking cursor, and on a picture screen
//   present                    showing one mode-13h frame at 1280 x 960, wall and CPU time
//                              (median and 99th percentile; CPU of all threads): a game's
//                              frame (a pixel changed), and a frame that is all new
//   startup                    from spawning wyrmbit to its first text-mode frame (the speed
//                              question), read from the line WYRMBIT_REPORT_FIRST_FRAME prints
//   frames                     play: a pixel changed in every frame of a frame delay of 25 ms,
//                              the window at 960 x 720; the frame period (median, 99th
//                              percentile, drift) and the processor time of the process and of
//                              the X server (the one serving DISPLAY) over the frames; run in
//                              rounds, taking turns with minimal-play
// and each of them with minimal- in front: the minimal program's same job. The minimal
// programs redraw the text screen once per cursor blink, draw a picture once, present a
// window-sized streaming texture copied 1:1, open a window and show one text frame, and sleep
// to each frame's deadline; minimal-play changes one cell of its window surface in every
// frame, presents only that rectangle, takes its events and sleeps to each frame's absolute
// deadline.
//
// Run it where a window can open: under xvfb-run, or with SDL_VIDEODRIVER=offscreen.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "files/scrambler.h"
#include "hosts/sdl/window.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/reset.h"
#include "pc/vga.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Options {
  int frames = 2000;
  int presents = 500;
  double cpuSeconds = 10;
  int startups = 5;
  std::vector<std::string> renderers = {"opengl", "software"};
  std::vector<std::string> measures = {"waits", "present", "startup", "play"};
  int rounds = 5;
  std::string only;
  std::string program = WYRMBIT_BINARY;
};

// The window the game opens by default (3 times 320 x 240) and the size presents are timed at.
constexpr int WaitWidth = 960;
constexpr int WaitHeight = 720;
constexpr int PresentWidth = 1280;
constexpr int PresentHeight = 960;
constexpr uint16_t FrameDelay = 25;
// The BIOS blinks the cursor every 16 frames of a 60 Hz display.
constexpr auto CursorBlink = std::chrono::microseconds(16 * 1'000'000 / 60);

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
  return values[at];
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The X server that serves DISPLAY (Xvfb, Xorg), found by the display's number on its command
// line; 0 when there is none to be found.
pid_t XServer() {
  const char* display = std::getenv("DISPLAY");
  if (!display || display[0] != ':') return 0;
  const std::string number = std::string(display).substr(0, std::strcspn(display, "."));
  std::error_code ec;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
    if (args.empty()) continue;
    const std::string program = std::filesystem::path(args[0]).filename().string();
    if (program != "Xvfb" && program != "Xorg" && program != "X") continue;
    if (std::find(args.begin() + 1, args.end(), number) != args.end()) return pid_t(std::stol(name));
  }
  return 0;
}

// The processor time of every thread of pid so far, in seconds (schedstat: nanoseconds).
double CpuSecondsOf(pid_t pid) {
  if (pid == 0) return 0;
  double total = 0;
  std::error_code ec;
  const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const std::filesystem::directory_entry& task : std::filesystem::directory_iterator(tasks, ec)) {
    std::ifstream in(task.path() / "schedstat");
    double ns = 0;
    if (in >> ns) total += ns / 1e9;
  }
  return total;
}

// Each measuring process prints one line, "result NAME VALUE...", for the report.
void Result(const std::string& name, const std::vector<double>& values) {
  std::printf("result %s", name.c_str());
  for (double value : values) std::printf(" %.6f", value);
  std::printf("\n");
  std::fflush(stdout);
}

// The renderer's name, and for OpenGL the driver's own (llvmpipe on a machine without a GPU).
void ReportRenderer(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  std::string name = info.name;
  if (name.rfind("opengl", 0) == 0 && SDL_GL_GetCurrentContext()) {
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned GlRenderer = 0x1F01;
    if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
      if (const unsigned char* gl = get(GlRenderer)) name += std::string(" (") + reinterpret_cast<const char*>(gl) + ")";
    }
  }
  std::printf("renderer %s, %s video\n", name.c_str(), SDL_GetCurrentVideoDriver());
}

// A key pressed from another thread after the time, as a player's would come.
std::thread KeyAfter(double seconds) {
  return std::thread([seconds] {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_RETURN;
    event.key.keysym.scancode = SDL_SCANCODE_RETURN;
    SDL_PushEvent(&event);
  });
}

// ---- the window host ----

std::unique_ptr<host::sdl::WindowHost> OpenHost() {
  pc::ResetMachine();
  pc::console::SetEchoToStdout(false);
  std::string error;
  host::sdl::WindowOptions options;
  options.scale = 3;
  options.pause_on_focus_loss = false;  // an unattended run must not stop when focus wanders
  auto window = host::sdl::WindowHost::Open(options, error);
  if (!window) {
    std::fprintf(stderr, "window_bench: cannot open the window: %s\n", error.c_str());
    std::exit(1);
  }
  host::Install(window.get());
  return window;
}

void ShowPicture() {
  pc::vga::SetMode(pc::vga::GraphicsMode);
  for (uint16_t offset = 0; offset < 64000; ++offset) pc::Byte(pc::VgaSegment, offset) = uint8_t(offset % 251);
}

void ShowSpeedQuestion() {
  pc::vga::SetMode(pc::vga::TextMode);
  pc::console::Write("How fast is this machine?\r\n\r\n  1 - 9, or Enter for the measured speed: ");
}

void Resize(host::sdl::WindowHost& window, int width, int height) {
  SDL_SetWindowSize(window.Window(), width, height);
  for (int i = 0; i < 20; ++i) {
    window.PollInput();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(window.Renderer(), &w, &h);
    if (w == width && h == height) return;
    std::this_thread::sleep_for(10ms);
  }
}

void HostKeyWait(const Options& options, bool text) {
  auto window = OpenHost();
  text ? ShowSpeedQuestion() : ShowPicture();
  window->DrawNow();
  ReportRenderer(window->Renderer());
  std::thread typist = KeyAfter(options.cpuSeconds);
  const double cpu_before = CpuSeconds();
  const Clock::time_point start = Clock::now();
  pc::keyboard::WaitUntilKeyOrBreak();
  const double wall = Ms(Clock::now() - start) / 1000;
  const double cpu = CpuSeconds() - cpu_before;
  typist.join();
  Result(text ? "cpu-text" : "cpu-picture", {cpu / wall * 100});
}

// Median, 99th percentile and CPU time of all threads of one present, in ms.
template <typename Present>
std::vector<double> TimePresents(int count, Present present) {
  for (int i = 0; i < 20; ++i) present(i);  // the first frames warm the renderer up
  std::vector<double> costs;
  const double cpu_before = CpuSeconds();
  for (int i = 0; i < count; ++i) {
    const Clock::time_point start = Clock::now();
    present(i);
    costs.push_back(Ms(Clock::now() - start));
  }
  const double cpu_ms = (CpuSeconds() - cpu_before) * 1000 / count;
  return {Percentile(costs, 0.5), Percentile(costs, 0.99), cpu_ms};
}

// A game's frame (a pixel or two changed), then frames in which the whole picture changed.
void HostPresent(const Options& options) {
  auto window = OpenHost();
  ShowPicture();
  Resize(*window, PresentWidth, PresentHeight);
  ReportRenderer(window->Renderer());
  std::vector<double> figures = TimePresents(options.presents, [&](int i) {
    pc::Byte(pc::VgaSegment, uint16_t(i * 13)) = uint8_t(i);
    window->DrawNow();
  });
  const std::vector<double> whole = TimePresents(options.presents, [&](int i) {
    for (uint16_t offset = 0; offset < 64000; ++offset) pc::Byte(pc::VgaSegment, offset) = uint8_t((offset + i) % 251);
    window->DrawNow();
  });
  figures.insert(figures.end(), whole.begin(), whole.end());
  Result("present", figures);
}

std::vector<double> PeriodFigures(const std::vector<double>& periods, double total_ms, double expected_ms) {
  return {Percentile(periods, 0.5), Percentile(periods, 0.99), *std::max_element(periods.begin(), periods.end()),
          (total_ms - expected_ms) / expected_ms * 100};
}

// The frame period's figures, then the process's and the X server's share of a core over
// the frames, in %.
struct PlayCpu {
  pid_t x_server = XServer();
  double cpu_before = CpuSeconds();
  double x_before = CpuSecondsOf(x_server);
  void Add(std::vector<double>& figures, Clock::duration span) const {
    const double seconds = Ms(span) / 1000;
    figures.push_back((CpuSeconds() - cpu_before) / seconds * 100);
    figures.push_back(x_server ? (CpuSecondsOf(x_server) - x_before) / seconds * 100 : -1);
  }
};

void HostFrames(const Options& options) {
  auto window = OpenHost();
  ShowPicture();
  ReportRenderer(window->Renderer());
  std::vector<double> periods;
  periods.reserve(size_t(options.frames));
  // One frame as the game makes it: a pixel or two, a look at the keyboard, the delay. The
  // first frames, slow to draw while the renderer warms up, are left out; the frames after
  // them would make up for them and shorten the total.
  for (int frame = 0; frame < 20; ++frame) pc::clock::Delay(FrameDelay);
  const PlayCpu cpu;
  const Clock::time_point first = Clock::now();
  Clock::time_point last = first;
  for (int frame = 0; frame < options.frames; ++frame) {
    pc::Byte(pc::VgaSegment, uint16_t(frame * 7)) = uint8_t(frame);
    pc::keyboard::Poll();
    pc::clock::Delay(FrameDelay);
    const Clock::time_point now = Clock::now();
    periods.push_back(Ms(now - last));
    last = now;
  }
  std::vector<double> figures = PeriodFigures(periods, Ms(last - first), double(options.frames) * FrameDelay);
  cpu.Add(figures, last - first);
  Result("frames", figures);
}

// ---- the minimal SDL2 programs ----

struct Minimal {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;

  // The hints the window host sets: no waiting for the display, no OpenGL behind a
  // software window.
  Minimal(int width, int height, int textureWidth, int textureHeight, uint32_t format) {
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) Fail();
    window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    if (!window) Fail();
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) Fail();
    texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, textureWidth, textureHeight);
    if (!texture) Fail();
  }
  ~Minimal() {
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
  }
  Minimal(const Minimal&) = delete;
  Minimal& operator=(const Minimal&) = delete;
  [[noreturn]] static void Fail() {
    std::fprintf(stderr, "window_bench: minimal program: %s\n", SDL_GetError());
    std::exit(1);
  }
  void Show(const SDL_Rect* where) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, where);
    SDL_RenderPresent(renderer);
  }
};

// A text screen's worth of RGB (640 x 400): light grey cells on black, the cursor's lines lit
// or not.
std::vector<uint8_t> TextFrame(bool cursor) {
  std::vector<uint8_t> rgb(640 * 400 * 3, 0);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 640; ++x)
      if ((x / 2 + y / 2) % 3 == 0) std::fill_n(&rgb[(size_t(y) * 640 + size_t(x)) * 3], 3, uint8_t(170));
  for (int y = 45; y < 47; ++y) std::fill_n(&rgb[(size_t(y) * 640 + 320) * 3], 8 * 3, uint8_t(cursor ? 170 : 0));
  return rgb;
}

void MinimalKeyWait(const Options& options, bool text) {
  Minimal minimal(WaitWidth, WaitHeight, text ? 640 : 320, text ? 400 : 200, SDL_PIXELFORMAT_RGB24);
  ReportRenderer(minimal.renderer);
  const std::vector<uint8_t> frames[2] = {TextFrame(false), TextFrame(true)};
  const std::vector<uint8_t> picture(320 * 200 * 3, 90);
  SDL_UpdateTexture(minimal.texture, nullptr, text ? frames[1].data() : picture.data(), text ? 640 * 3 : 320 * 3);
  minimal.Show(nullptr);
  std::thread typist = KeyAfter(options.cpuSeconds);
  const double cpu_before = CpuSeconds();
  const Clock::time_point start = Clock::now();
  Clock::time_point blink = start + CursorBlink;
  bool cursor = true;
  for (bool waiting = true; waiting;) {
    SDL_Event event;
    // A picture waits for its key alone; text wakes for each blink and draws it.
    const int timeout_ms =
        text ? int(std::max<int64_t>(1, std::chrono::ceil<std::chrono::milliseconds>(blink - Clock::now()).count()))
             : -1;
    const bool arrived = timeout_ms < 0 ? SDL_WaitEvent(&event) == 1 : SDL_WaitEventTimeout(&event, timeout_ms) == 1;
    if (arrived && event.type == SDL_KEYDOWN) waiting = false;
    if (text && Clock::now() >= blink) {
      cursor = !cursor;
      SDL_UpdateTexture(minimal.texture, nullptr, frames[cursor].data(), 640 * 3);
      minimal.Show(nullptr);
      blink += CursorBlink;
    }
  }
  const double wall = Ms(Clock::now() - start) / 1000;
  const double cpu = CpuSeconds() - cpu_before;
  typist.join();
  Result(text ? "minimal-cpu-text" : "minimal-cpu-picture", {cpu / wall * 100});
}

// A window-sized streaming texture copied 1:1: a few pixels of it changed, then all of it.
void MinimalPresent(const Options& options) {
  Minimal minimal(PresentWidth, PresentHeight, PresentWidth, PresentHeight, SDL_PIXELFORMAT_ABGR8888);
  ReportRenderer(minimal.renderer);
  std::vector<uint32_t> frame(size_t(PresentWidth) * PresentHeight);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = uint32_t(i * 2654435761u) | 0xFF000000u;
  std::vector<double> figures = TimePresents(options.presents, [&](int i) {
    // One source pixel of a 320 x 200 picture at this size: 4 x 5 pixels.
    const SDL_Rect cell{(i * 52) % (PresentWidth - 4), (i * 4) % (PresentHeight - 5), 4, 5};
    frame[size_t(cell.y) * PresentWidth + size_t(cell.x)] = uint32_t(i);
    SDL_UpdateTexture(minimal.texture, &cell, &frame[size_t(cell.y) * PresentWidth + size_t(cell.x)],
                      PresentWidth * 4);
    minimal.Show(nullptr);
  });
  const std::vector<double> whole = TimePresents(options.presents, [&](int i) {
    frame[size_t(i)] = uint32_t(i);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(minimal.texture, nullptr, &pixels, &pitch) != 0) Minimal::Fail();
    for (int y = 0; y < PresentHeight; ++y) {
      std::memcpy(static_cast<uint8_t*>(pixels) + size_t(y) * size_t(pitch), &frame[size_t(y) * PresentWidth],
                  PresentWidth * 4);
    }
    SDL_UnlockTexture(minimal.texture);
    minimal.Show(nullptr);
  });
  figures.insert(figures.end(), whole.begin(), whole.end());

  // The floor: writing the frame's bytes once.
  std::vector<uint32_t> target(frame.size());
  std::vector<double> writes;
  for (int i = 0; i < 200; ++i) {
    frame[size_t(i)] = uint32_t(i);
    const Clock::time_point start = Clock::now();
    std::memcpy(target.data(), frame.data(), frame.size() * 4);
    writes.push_back(Ms(Clock::now() - start));
  }
  figures.push_back(Percentile(writes, 0.5));
  figures.push_back(double(target[7]));  // so that the copies are not left out
  Result("minimal-present", figures);
}

// The minimal start: a window, one text frame, and the line the game prints.
void MinimalStartup() {
  Minimal minimal(WaitWidth, WaitHeight, 640, 400, SDL_PIXELFORMAT_RGB24);
  const std::vector<uint8_t> frame = TextFrame(true);
  SDL_UpdateTexture(minimal.texture, nullptr, frame.data(), 640 * 3);
  minimal.Show(nullptr);
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
  std::fprintf(stderr, "minimal: first frame at steady clock %lld ns\n", static_cast<long long>(ns));
  // Until the benchmark ends it: SDL turns its SIGTERM into a quit event.
  SDL_Event event;
  while (SDL_WaitEvent(&event) == 1 && event.type != SDL_QUIT) {
  }
}

void MinimalFrames(const Options& options) {
  std::vector<double> periods;
  const Clock::time_point first = Clock::now();
  Clock::time_point last = first;
  for (int frame = 1; frame <= options.frames; ++frame) {
    std::this_thread::sleep_until(first + std::chrono::milliseconds(FrameDelay) * frame);
    const Clock::time_point now = Clock::now();
    periods.push_back(Ms(now - last));
    last = now;
  }
  Result("minimal-frames", PeriodFigures(periods, Ms(last - first), double(options.frames) * FrameDelay));
}

// A game's frames on a window surface: one cell changed, only its rectangle presented, the
// events taken, then a sleep to the frame's absolute deadline.
void MinimalPlay(const Options& options) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) Minimal::Fail();
  SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WaitWidth,
                                        WaitHeight, 0);
  if (!window) Minimal::Fail();
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (!surface) Minimal::Fail();
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 90, 90, 90));
  SDL_UpdateWindowSurface(window);
  std::printf("renderer window surface, %s video\n", SDL_GetCurrentVideoDriver());
  const auto frame_at = [](int cell, uint8_t value, SDL_Surface* on) {
    // One source pixel of a 320 x 200 picture at this size: 3 x 4 pixels (rounded up).
    const SDL_Rect rect{(cell * 21) % (WaitWidth - 3), (cell * 4) % (WaitHeight - 4), 3, 4};
    SDL_FillRect(on, &rect, SDL_MapRGB(on->format, value, 0, 0));
    return rect;
  };
  std::vector<double> periods;
  periods.reserve(size_t(options.frames));
  const PlayCpu cpu;
  const Clock::time_point first = Clock::now();
  Clock::time_point last = first;
  for (int frame = 1; frame <= options.frames; ++frame) {
    const SDL_Rect changed = frame_at(frame, uint8_t(frame), surface);
    SDL_UpdateWindowSurfaceRects(window, &changed, 1);
    for (SDL_Event event; SDL_PollEvent(&event) == 1;) {
    }
    std::this_thread::sleep_until(first + std::chrono::milliseconds(FrameDelay) * frame);
    const Clock::time_point now = Clock::now();
    periods.push_back(Ms(now - last));
    last = now;
  }
  std::vector<double> figures = PeriodFigures(periods, Ms(last - first), double(options.frames) * FrameDelay);
  cpu.Add(figures, last - first);
  SDL_DestroyWindow(window);
  SDL_Quit();
  Result("minimal-play", figures);
}

// ---- start-up ----

// A data directory in which the game reaches its speed question.
std::filesystem::path StartupData() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("wyrmbit-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string scores;
  for (int i = 0; i < 18; ++i) scores += "KALO\r\n100\r\nCITY\r\n";
  std::ofstream(dir / "SCORES.DAT", std::ios::binary) << scores;
  // Scrambled as the game keeps it, by the game's own scrambler.
  pc::ResetMachine();
  pc::dos::SetCurrentDirectory(dir);
  files::ScrambleFile("SCORES.DAT", files::ScrambleKey());
  return dir;
}

// Spawns the program and reads its standard error up to "first frame at steady clock N ns".
std::optional<double> OneStartup(std::vector<std::string> args) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  setenv("WYRMBIT_REPORT_FIRST_FRAME", "1", 1);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const Clock::time_point spawned = Clock::now();
  const int failed = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (failed) {
    close(pipe_fds[0]);
    std::fprintf(stderr, "window_bench: cannot start %s\n", args[0].c_str());
    return std::nullopt;
  }
  std::string err;
  std::optional<double> ms;
  char buffer[512];
  ssize_t got = 0;
  while (!ms && (got = read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
    err.append(buffer, size_t(got));
    const char* marker = "first frame at steady clock ";
    const size_t at = err.find(marker);
    if (at != std::string::npos && err.find(" ns", at) != std::string::npos) {
      const long long ns = std::atoll(err.c_str() + at + std::strlen(marker));
      ms = (double(ns) - double(std::chrono::duration_cast<std::chrono::nanoseconds>(spawned.time_since_epoch()).count())) / 1e6;
    }
  }
  // Asked to end, and made to when it has not within two seconds.
  kill(pid, SIGTERM);
  int status = 0;
  const Clock::time_point asked = Clock::now();
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() - asked > 2s) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  close(pipe_fds[0]);
  if (!ms) std::fprintf(stderr, "window_bench: no first frame reported; it said:\n%s\n", err.c_str());
  return ms;
}

std::string SelfPath() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

void Startups(const Options& options, bool minimal) {
  const std::filesystem::path data = StartupData();
  std::vector<double> times;
  for (int i = 0; i < options.startups; ++i) {
    const std::optional<double> ms = minimal ? OneStartup({SelfPath(), "--only", "minimal-startup-once"})
                                             : OneStartup({options.program, "--data", data.string()});
    if (ms) times.push_back(*ms);
  }
  std::filesystem::remove_all(data);
  if (times.empty()) std::exit(1);
  Result(minimal ? "minimal-startup" : "startup",
         {Percentile(times, 0.5), *std::min_element(times.begin(), times.end()),
          *std::max_element(times.begin(), times.end())});
}

// ---- the report ----

// Runs one measure in a process of its own and gathers its result and renderer lines.
struct Measured {
  std::map<std::string, std::vector<double>> results;
  std::string renderer;
};

void RunChild(const Options& options, const std::string& renderer, const std::string& measure, Measured& measured) {
  std::ostringstream command;
  command << (renderer == "default" ? std::string("env -u SDL_RENDER_DRIVER") : "SDL_RENDER_DRIVER=" + renderer)
          << " '" << SelfPath() << "' --only " << measure << " --frames "
          << options.frames << " --presents " << options.presents << " --cpu-seconds " << options.cpuSeconds
          << " --startups " << options.startups << " --program '" << options.program << "'";
  FILE* child = popen(command.str().c_str(), "r");
  if (!child) return;
  char line[1024];
  while (std::fgets(line, sizeof line, child)) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "result") {
      std::string name;
      in >> name;
      std::vector<double>& values = measured.results[name];
      for (double value = 0; in >> value;) values.push_back(value);
    } else if (word == "renderer" && measured.renderer.empty()) {
      measured.renderer = std::string(line + 9, std::strcspn(line + 9, "\n"));
    }
  }
  pclose(child);
}

// Play, measured in rounds: the window and the minimal program take turns (A B A B ...), so
// that a slow spell of the machine falls on both alike, and each figure is the median of its
// rounds, which no single round decides.
struct Rounds {
  std::vector<std::vector<double>> ours;     // each round's "frames" result
  std::vector<std::vector<double>> minimal;  // each round's "minimal-play" result
};

Rounds RunPlayRounds(const Options& options, const std::string& renderer, Measured& measured) {
  Rounds rounds;
  for (int round = 0; round < options.rounds; ++round) {
    for (const char* measure : {"frames", "minimal-play"}) {
      Measured one;
      RunChild(options, renderer, measure, one);
      if (measured.renderer.empty()) measured.renderer = one.renderer;
      const auto found = one.results.find(measure);
      if (found == one.results.end()) continue;
      (std::string(measure) == "frames" ? rounds.ours : rounds.minimal).push_back(found->second);
    }
  }
  return rounds;
}

// The figure at index in each round, in the order the rounds ran.
std::vector<double> Column(const std::vector<std::vector<double>>& rounds, size_t index) {
  std::vector<double> column;
  for (const std::vector<double>& round : rounds)
    if (round.size() > index) column.push_back(round[index]);
  return column;
}

// NaN when no round has it, which Format prints as "-".
double Median(const std::vector<std::vector<double>>& rounds, size_t index) {
  const std::vector<double> column = Column(rounds, index);
  return column.empty() ? std::nan("") : Percentile(column, 0.5);
}

std::string Machine() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line, model = "unknown processor";
  while (std::getline(cpuinfo, line)) {
    if (line.rfind("model name", 0) == 0) {
      model = line.substr(line.find(':') + 2);
      break;
    }
  }
  utsname system{};
  uname(&system);
  return model + ", " + std::to_string(std::thread::hardware_concurrency()) + " threads, " + system.sysname + " " +
         system.release;
}

std::string Format(double value, const char* format) {
  if (std::isnan(value)) return "-";
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// "a / b" of a result's value at index, or "-" when the measure did not run.
std::string Value(const Measured& measured, const std::string& name, size_t index, const char* format) {
  const auto found = measured.results.find(name);
  if (found == measured.results.end() || found->second.size() <= index) return "-";
  return Format(found->second[index], format);
}

void Row(const char* what, const std::string& ours, const std::string& minimal) {
  std::printf("  %-60s %-26s %s\n", what, ours.c_str(), minimal.c_str());
}

// The play rounds' CPU figures: the medians, their ratio, and every round's figure.
void PlayCpuRows(const Rounds& rounds) {
  const auto row = [&](const char* what, size_t index) {
    const double ours = Median(rounds.ours, index);
    const double minimal = Median(rounds.minimal, index);
    Row(what, Format(ours, "%.3f %%"), Format(minimal, "%.3f %%") + "  ratio " + Format(ours / minimal, "%.2f"));
    const std::vector<double> a = Column(rounds.ours, index);
    const std::vector<double> b = Column(rounds.minimal, index);
    std::string each;
    for (size_t round = 0; round < std::max(a.size(), b.size()); ++round) {
      each += (each.empty() ? "" : ", ") + Format(round < a.size() ? a[round] : std::nan(""), "%.3f") + " / " +
              Format(round < b.size() ? b[round] : std::nan(""), "%.3f");
    }
    Row("  each round, wyrmbit / minimal", "", each);
  };
  row("play at 25 ms a frame: CPU of the process (% of a core)", 4);
  row("play at 25 ms a frame: CPU of the X server (% of a core)", 5);
}

bool Wants(const Options& options, const char* group) {
  return std::find(options.measures.begin(), options.measures.end(), group) != options.measures.end();
}

void Report(const Options& options) {
  SDL_version version{};
  SDL_GetVersion(&version);
  std::printf("window_bench on %s; SDL %d.%d.%d\n", Machine().c_str(), version.major, version.minor, version.patch);
  std::printf("key waits %.0f s at %d x %d; presents %d at %d x %d; %d start-ups; play: %d rounds of %d frames\n",
              options.cpuSeconds, WaitWidth, WaitHeight, options.presents, PresentWidth, PresentHeight,
              options.startups, options.rounds, options.frames);
  std::fflush(stdout);
  for (const std::string& renderer : options.renderers) {
    Measured m;
    std::vector<const char*> measures;
    if (Wants(options, "waits")) measures.insert(measures.end(), {"cpu-text", "minimal-cpu-text", "cpu-picture", "minimal-cpu-picture"});
    if (Wants(options, "present")) measures.insert(measures.end(), {"present", "minimal-present"});
    if (Wants(options, "startup")) measures.insert(measures.end(), {"startup", "minimal-startup"});
    if (Wants(options, "play")) measures.push_back("minimal-frames");
    for (const char* measure : measures) RunChild(options, renderer, measure, m);
    const Rounds rounds = Wants(options, "play") ? RunPlayRounds(options, renderer, m) : Rounds{};
    std::printf("\n%s%s: %s\n", renderer == "default" ? "" : "SDL_RENDER_DRIVER=", renderer.c_str(),
                m.renderer.c_str());
    Row("", "wyrmbit", "minimal SDL2 program");
    if (Wants(options, "waits")) {
      Row("CPU at the speed question's key wait (% of a core)", Value(m, "cpu-text", 0, "%.2f %%"),
          Value(m, "minimal-cpu-text", 0, "%.2f %%"));
      Row("CPU at a picture screen's key wait (% of a core)", Value(m, "cpu-picture", 0, "%.2f %%"),
          Value(m, "minimal-cpu-picture", 0, "%.2f %%"));
    }
    if (Wants(options, "present")) {
      const auto present = [&](const char* what, size_t first) {
        Row(what, Value(m, "present", first, "%.2f") + " / " + Value(m, "present", first + 1, "%.2f") + " (" +
                      Value(m, "present", first + 2, "%.2f") + ")",
            Value(m, "minimal-present", first, "%.2f") + " / " + Value(m, "minimal-present", first + 1, "%.2f") +
                " (" + Value(m, "minimal-present", first + 2, "%.2f") + ")");
      };
      present("present 1280 x 960, a game's frame: median / p99 (CPU), ms", 0);
      present("present 1280 x 960, all of it new: median / p99 (CPU), ms", 3);
      std::printf("  writing 1280 x 960 x 4 bytes once: %s ms\n", Value(m, "minimal-present", 6, "%.3f").c_str());
    }
    if (Wants(options, "startup")) {
      Row("start to the speed question: median (best-worst, ms)",
          Value(m, "startup", 0, "%.1f") + " (" + Value(m, "startup", 1, "%.1f") + "-" +
              Value(m, "startup", 2, "%.1f") + ")",
          Value(m, "minimal-startup", 0, "%.1f") + " (" + Value(m, "minimal-startup", 1, "%.1f") + "-" +
              Value(m, "minimal-startup", 2, "%.1f") + ")");
    }
    if (Wants(options, "play")) {
      // The window's frame period is the median of its play rounds; the anchor, a loop that
      // only sleeps to each deadline, ran once, and the minimal play program's is beside it.
      Row("frame period at 25 ms: median / p99 (ms), median of rounds",
          Format(Median(rounds.ours, 0), "%.3f") + " / " + Format(Median(rounds.ours, 1), "%.3f"),
          Value(m, "minimal-frames", 0, "%.3f") + " / " + Value(m, "minimal-frames", 1, "%.3f") +
              " (sleeping to each deadline)");
      Row("frame period at 25 ms: drift over the run", Format(Median(rounds.ours, 3), "%+.4f %%"),
          Value(m, "minimal-frames", 3, "%+.4f %%"));
      PlayCpuRows(rounds);
      Row("", "", "the minimal play program's frame period: " + Format(Median(rounds.minimal, 0), "%.3f") + " / " +
                      Format(Median(rounds.minimal, 1), "%.3f") + " ms, drift " +
                      Format(Median(rounds.minimal, 3), "%+.4f %%") + " (changing a cell of its window surface)");
    }
    std::fflush(stdout);
  }
}

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> parts;
  std::istringstream in(list);
  for (std::string part; std::getline(in, part, ',');)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (!value) {
      std::fprintf(stderr, "window_bench: %s needs a value\n", arg.c_str());
      return 64;
    }
    ++i;
    if (arg == "--frames") options.frames = std::max(1, std::atoi(value));
    else if (arg == "--presents") options.presents = std::max(1, std::atoi(value));
    else if (arg == "--cpu-seconds") options.cpuSeconds = std::max(0.1, std::atof(value));
    else if (arg == "--startups") options.startups = std::max(1, std::atoi(value));
    else if (arg == "--renderers") options.renderers = Split(value);
    else if (arg == "--measures") options.measures = Split(value);
    else if (arg == "--rounds") options.rounds = std::max(1, std::atoi(value));
    else if (arg == "--only") options.only = value;
    else if (arg == "--program") options.program = value;
    else {
      std::fprintf(stderr, "window_bench: unknown option %s\n", arg.c_str());
      return 64;
    }
  }
  const std::string& only = options.only;
  if (only.empty()) Report(options);
  else if (only == "cpu-text" || only == "cpu-picture") HostKeyWait(options, only == "cpu-text");
  else if (only == "minimal-cpu-text" || only == "minimal-cpu-picture") MinimalKeyWait(options, only == "minimal-cpu-text");
  else if (only == "present") HostPresent(options);
  else if (only == "minimal-present") MinimalPresent(options);
  else if (only == "startup" || only == "minimal-startup") Startups(options, only == "minimal-startup");
  else if (only == "minimal-startup-once") MinimalStartup();
  else if (only == "frames") HostFrames(options);
  else if (only == "minimal-frames") MinimalFrames(options);
  else if (only == "minimal-play") MinimalPlay(options);
  else {
    std::fprintf(stderr, "window_bench: unknown measure %s\n", only.c_str());
    return 64;
  }
  return 0;
}
