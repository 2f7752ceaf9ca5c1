#include "app/web/seeking_host.h"

#include <utility>

#include "pc/clock.h"

namespace app::web {

SeekingHost::SeekingHost(const host::script::ParsedScript& keys, uint64_t frame)
    : keys_(keys), fast_(keys), frame_(frame) {}

void SeekingHost::SwitchToWeb() {
  host::script::ParsedScript rest;
  rest.events.assign(keys_.events.end() - std::ptrdiff_t(fast_.RemainingEvents()), keys_.events.end());
  rest.end_ms = keys_.end_ms;
  host::web::WebOptions options;
  options.replay = std::move(rest);
  web_ = std::make_unique<host::web::WebHost>(std::move(options));
}

host::Host& SeekingHost::Now() {
  if (!web_ && pc::clock::DelayCount() >= frame_) SwitchToWeb();
  if (web_) return *web_;
  return fast_;
}

void SeekingHost::WaitForInput() {
  // With no keys left the headless host would end the game here: the page takes over.
  if (!web_ && fast_.RemainingEvents() == 0) SwitchToWeb();
  Now().WaitForInput();
}

}  // namespace app::web
