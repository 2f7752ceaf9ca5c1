// The host of a watched link that starts at a chosen frame (the theatre's seek bar and its
// frame steps): the keys up to that frame replay headless, at full speed, and from there the
// web host replays the rest in real time. A seek is a new page, so the game starts afresh
// and this host runs it to the frame in milliseconds.
#pragma once

#include <cstdint>
#include <memory>

#include "host/host.h"
#include "host/script/key_script.h"
#include "hosts/headless/headless_host.h"
#include "hosts/web/web_host.h"

namespace app::web {

class SeekingHost final : public host::Host {
 public:
  SeekingHost(const host::script::ParsedScript& keys, uint64_t frame);

  void Present() override { Now().Present(); }
  void PollInput() override { Now().PollInput(); }
  void SleepUntil(uint64_t clock_ms) override { Now().SleepUntil(clock_ms); }
  void WaitForInput() override;

  // The web host once the frame has come (or the keys have run out); until then none.
  host::web::WebHost* Web() const { return web_.get(); }

 private:
  host::Host& Now();
  void SwitchToWeb();

  host::script::ParsedScript keys_;
  host::headless::HeadlessHost fast_;
  std::unique_ptr<host::web::WebHost> web_;
  uint64_t frame_;
};

}  // namespace app::web
