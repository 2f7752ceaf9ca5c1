// Measures the window host and prints the figures; it checks nothing.
//
//   window_bench [--frames N] [--presents N] [--cpu-seconds S] [--startups N]
//                [--only frames|present|cpu|startup] [--program PATH]
//
// frames:  the frame period against a frame delay of 25 ms (median, 99th percentile, drift)
// present: the cost of showing one mode-13h frame at 1280 x 960 (DAC lookup, upload, draw)
// cpu:     processor time used while the game waits for a key on a picture screen
// startup: from spawning wyrmbit to its first text-mode frame (the speed question), read
//          from the line that WYRMBIT_REPORT_FIRST_FRAME makes it print
//
// Run it where a window can open: under xvfb-run, or with SDL_VIDEODRIVER=offscreen.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "files/scrambler.h"
#include "host/sdl/window.h"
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

struct Options {
  int frames = 2000;
  int presents = 500;
  double cpuSeconds = 10;
  int startups = 5;
  std::string only;
  std::string program = WYRMBIT_BINARY;
};

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
  return values[at];
}

std::unique_ptr<host::sdl::WindowHost> OpenWindow() {
  pc::ResetMachine();
  pc::console::SetEchoToStdout(false);
  std::string error;
  host::sdl::WindowOptions options;
  options.pause_on_focus_loss = false;  // an unattended run must not stop when focus wanders
  auto window = host::sdl::WindowHost::Open(options, error);
  if (!window) {
    std::fprintf(stderr, "window_bench: cannot open the window: %s\n", error.c_str());
    std::exit(1);
  }
  host::Install(window.get());
  pc::vga::SetMode(pc::vga::GraphicsMode);
  for (uint16_t offset = 0; offset < 64000; ++offset) pc::Byte(pc::VgaSegment, offset) = uint8_t(offset % 251);
  return window;
}

void Resize(host::sdl::WindowHost& window, int width, int height) {
  SDL_SetWindowSize(window.Window(), width, height);
  for (int i = 0; i < 20; ++i) {
    window.PollInput();
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(window.Renderer(), &w, &h);
    if (w == width && h == height) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void BenchFrames(const Options& options) {
  auto window = OpenWindow();
  constexpr uint16_t FrameDelay = 25;
  std::vector<double> periods;
  periods.reserve(size_t(options.frames));
  // One frame as the game makes it: a pixel or two, a look at the keyboard, the delay. The
  // first frames, slow to draw while the renderer warms up, are left out; the frames after
  // them would make up for them and shorten the total.
  for (int frame = 0; frame < 20; ++frame) pc::clock::Delay(FrameDelay);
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
  const double total_ms = Ms(last - first);
  const double expected_ms = double(options.frames) * FrameDelay;
  std::printf("frame period (delay 25 ms, %d frames): median %.3f ms, p99 %.3f ms, max %.3f ms; "
              "total %.3f s against %.3f s (%+.4f %%)\n",
              options.frames, Percentile(periods, 0.5), Percentile(periods, 0.99),
              *std::max_element(periods.begin(), periods.end()), total_ms / 1000, expected_ms / 1000,
              (total_ms - expected_ms) / expected_ms * 100);
}

void BenchPresent(const Options& options) {
  auto window = OpenWindow();
  Resize(*window, 1280, 960);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(window->Renderer(), &w, &h);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(window->Renderer(), &info);
  std::vector<double> costs;
  for (int i = 0; i < options.presents + 20; ++i) {
    pc::Byte(pc::VgaSegment, uint16_t(i * 13)) = uint8_t(i);
    const Clock::time_point start = Clock::now();
    window->DrawNow();
    if (i >= 20) costs.push_back(Ms(Clock::now() - start));  // the first frames warm up
  }
  std::printf("present (%s renderer, %s video, %d x %d, %d frames): median %.3f ms, p99 %.3f ms\n",
              info.name, SDL_GetCurrentVideoDriver(), w, h, options.presents, Percentile(costs, 0.5),
              Percentile(costs, 0.99));
}

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BenchCpu(const Options& options) {
  auto window = OpenWindow();
  window->DrawNow();
  // A key arrives from another thread when the time is up, as a player's would.
  std::thread typist([seconds = options.cpuSeconds] {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&event);
  });
  const double cpu_before = CpuSeconds();
  const Clock::time_point start = Clock::now();
  pc::keyboard::WaitUntilKeyOrBreak();
  const double wall = Ms(Clock::now() - start) / 1000;
  const double cpu = CpuSeconds() - cpu_before;
  typist.join();
  std::printf("key wait: %.3f s of processor time in %.3f s (%.3f %% of one core)\n", cpu, wall,
              cpu / wall * 100);
}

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

std::optional<double> OneStartup(const Options& options, const std::filesystem::path& data) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  setenv("WYRMBIT_REPORT_FIRST_FRAME", "1", 1);
  std::string program = options.program;
  std::string data_flag = "--data";
  std::string data_arg = data.string();
  std::vector<char*> argv{program.data(), data_flag.data(), data_arg.data(), nullptr};
  pid_t pid = 0;
  const Clock::time_point spawned = Clock::now();
  const int failed = posix_spawn(&pid, options.program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (failed) {
    close(pipe_fds[0]);
    std::fprintf(stderr, "window_bench: cannot start %s\n", options.program.c_str());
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
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  close(pipe_fds[0]);
  if (!ms) std::fprintf(stderr, "window_bench: no first frame reported; it said:\n%s\n", err.c_str());
  return ms;
}

void BenchStartup(const Options& options) {
  const std::filesystem::path data = StartupData();
  std::vector<double> times;
  for (int i = 0; i < options.startups; ++i) {
    if (const std::optional<double> ms = OneStartup(options, data)) times.push_back(*ms);
  }
  std::filesystem::remove_all(data);
  if (times.empty()) return;
  std::printf("start to the speed question (%zu runs): median %.1f ms, best %.1f ms, worst %.1f ms\n",
              times.size(), Percentile(times, 0.5), *std::min_element(times.begin(), times.end()),
              *std::max_element(times.begin(), times.end()));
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
    else if (arg == "--only") options.only = value;
    else if (arg == "--program") options.program = value;
    else {
      std::fprintf(stderr, "window_bench: unknown option %s\n", arg.c_str());
      return 64;
    }
  }
  const auto wanted = [&options](const char* name) { return options.only.empty() || options.only == name; };
  if (wanted("startup")) BenchStartup(options);
  if (wanted("present")) BenchPresent(options);
  if (wanted("cpu")) BenchCpu(options);
  if (wanted("frames")) BenchFrames(options);
  return 0;
}
