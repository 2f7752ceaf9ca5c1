// How long the one-pass scaler takes for a window-sized frame, in CPU time of the calling
// thread, beside the anchor measured in the same run: writing the frame's bytes once.
// The target is a 1280 x 960 frame in well under 1.5 ms. Each figure is the median of
// rounds that take turns, so that a busy machine slows them alike.
//
//   bench_scale [FRAMES]     FRAMES frames of each in every one of 9 rounds (default 100)
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "host/render/picture_layout.h"
#include "host/render/scale.h"

namespace {

using namespace host::render;

constexpr int Rounds = 9;

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

struct Job {
  std::string name;
  std::function<void()> run;
  std::vector<double> ms_per_frame;
  double Median() {
    std::sort(ms_per_frame.begin(), ms_per_frame.end());
    return ms_per_frame[ms_per_frame.size() / 2];
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;

  // A busy picture: every pixel its own colour, as noise.
  std::mt19937 random(11);
  std::vector<uint8_t> indices(320 * 200);
  for (uint8_t& index : indices) index = uint8_t(random());
  std::array<uint32_t, 256> palette{};
  for (uint32_t& entry : palette) entry = Rgbx(uint8_t(random()), uint8_t(random()), uint8_t(random()));
  std::vector<uint8_t> text(640 * 400 * 3);
  for (uint8_t& byte : text) byte = (random() & 1) ? 0xAA : 0x00;
  const IndexedPicture graphics{320, 200, indices.data(), palette};
  const RgbPicture textScreen{640, 400, text.data()};

  std::vector<uint32_t> buffer(std::size_t(1920) * 1440);
  auto scaleJob = [&](std::string name, int width, int height, bool isText) {
    const int sourceWidth = isText ? 640 : 320;
    const int sourceHeight = isText ? 400 : 200;
    PictureLayout layout = LayOutPicture(sourceWidth, sourceHeight, true, width, height);
    if (isText) layout = CrispLayout(layout, sourceWidth, sourceHeight, width, height);
    const RgbxBuffer out{buffer.data(), width, height, width};
    return Job{std::move(name), [=] {
                 if (isText) {
                   ScalePicture(textScreen, layout, out);
                 } else {
                   ScalePicture(graphics, layout, out);
                 }
               },
               {}};
  };
  std::vector<Job> jobs;
  jobs.push_back(Job{"anchor: writing 1280 x 960 x 4 bytes once",
                     [&] { std::fill_n(buffer.data(), 1280 * 960, uint32_t(random())); }, {}});
  jobs.push_back(scaleJob("mode 13h, 320 x 200 to 1280 x 960", 1280, 960, false));
  jobs.push_back(scaleJob("mode 13h, 320 x 200 to 960 x 720", 960, 720, false));
  jobs.push_back(scaleJob("mode 13h, 320 x 200 to 1000 x 750 (smoothed both ways)", 1000, 750, false));
  jobs.push_back(scaleJob("mode 13h, 320 x 200 to 1920 x 1440", 1920, 1440, false));
  jobs.push_back(scaleJob("text, 640 x 400 to 1280 x 960 (crisp)", 1280, 960, true));
  jobs.push_back(scaleJob("text, 640 x 400 to 960 x 720 (crisp)", 960, 720, true));

  for (int round = 0; round < Rounds; ++round) {
    for (Job& job : jobs) {
      const double start = ThreadCpuMs();
      for (int n = 0; n < frames; ++n) job.run();
      job.ms_per_frame.push_back((ThreadCpuMs() - start) / frames);
    }
  }

  std::printf("CPU time of one frame, median of %d rounds of %d frames\n", Rounds, frames);
  for (Job& job : jobs) std::printf("%-58s %7.3f ms\n", job.name.c_str(), job.Median());
  std::printf("target: 1280 x 960 in well under 1.5 ms\n");
  return 0;
}
