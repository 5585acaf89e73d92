#include "host_runtime.h"

#include <algorithm>
#include <ctime>
#include <iostream>
#include <system_error>

#include "exit_request.h"
#include "png.h"

namespace host {

namespace fs = std::filesystem;

HostRuntime::HostRuntime(RuntimeSetup setup)
    : setup_(std::move(setup)),
      clock_(setup_.clock.get()),
      frame_(static_cast<size_t>(rt::kScreenWidth) * rt::kScreenHeight, 0xff000000u) {
  std::stable_sort(setup_.screenshots.begin(), setup_.screenshots.end(),
                   [](const Screenshot& a, const Screenshot& b) { return a.tick < b.tick; });
}

void HostRuntime::moveTo(uint64_t target) {
  clock_->runUntil(target, [this] { checkpoint(); });
}

void HostRuntime::checkpoint() {
  if (setup_.display) handle(setup_.display->pump());
  const uint64_t tick = rt::tickAt(nowUs());
  // A delay may jump past the last tick; the run ends there, so nothing later is shown.
  takeDueScreenshots(setup_.ticks ? std::min(tick, *setup_.ticks) : tick);
  const bool signalled = setup_.exitSignalled && setup_.exitSignalled();
  const bool ticksDone = setup_.ticks && tick >= *setup_.ticks;
  if (closeRequested_ || signalled || ticksDone) throw ExitRequest{};
}

void HostRuntime::handle(const Display::Requests& requests) {
  closeRequested_ = closeRequested_ || requests.close;
  if (requests.screenshot) saveDatedScreenshot();
}

rt::PadState HostRuntime::pad() {
  // One sample a tick, so two reads in the same tick agree, as they do when replayed.
  const uint64_t tick = rt::tickAt(nowUs());
  if (sampledTick_ == tick) return sample_;
  if (setup_.script) {
    sample_ = padAt(setup_.script->pad, tick);
  } else if (setup_.display) {
    sample_ = setup_.display->devicePad();
  } else {
    sample_ = {};
  }
  sampledTick_ = tick;
  if (setup_.record && sample_ != recorded_) {
    setup_.record->write(formatPadChange({tick, sample_}));
    // Changes are few, and a recording is most wanted after a crash: each goes out at once.
    setup_.record->flush();
    recorded_ = sample_;
  }
  return sample_;
}

void HostRuntime::textInput(bool on) {
  if (setup_.display) setup_.display->textInput(on);
}

std::string HostRuntime::typedText() {
  // Like the pad, text is taken once a tick, so that a recording types it back at the same call.
  const uint64_t tick = rt::tickAt(nowUs());
  if (typedTick_ == tick) return {};
  typedTick_ = tick;
  std::string text;
  if (setup_.script) {
    const auto& typing = setup_.script->text;
    for (; nextText_ < typing.size() && typing[nextText_].tick <= tick; ++nextText_)
      text += typing[nextText_].text;
  } else if (setup_.display) {
    text = setup_.display->typedText();
  }
  if (setup_.record && !text.empty()) {
    setup_.record->write(formatTypedText({tick, text}));
    setup_.record->flush();
  }
  return text;
}

bool HostRuntime::keepsFrame() const {
  return setup_.display || nextScreenshot_ < setup_.screenshots.size();
}

void HostRuntime::present(const uint32_t* pixels) {
  if (keepsFrame()) std::copy_n(pixels, frame_.size(), frame_.begin());
  if (setup_.display) {
    setup_.display->present(pixels);
    // Events are taken here as well, for a screen that draws without waiting; any way out they
    // ask for is taken at the next wait.
    handle(setup_.display->pump());
  }
}

int64_t HostRuntime::seedTime() {
  return setup_.seed ? *setup_.seed : static_cast<int64_t>(std::time(nullptr));
}

void HostRuntime::trace(std::string_view fields) {
  if (!setup_.trace) return;
  std::string line = "{\"tick\":" + std::to_string(rt::tickAt(nowUs()));
  if (!fields.empty()) (line += ',') += fields;
  line += '}';
  setup_.trace->write(line);
}

void HostRuntime::exitGame() {
  throw ExitRequest{};
}

void HostRuntime::flush() {
  if (setup_.trace) setup_.trace->flush();
  if (setup_.record) setup_.record->flush();
}

void HostRuntime::takeDueScreenshots(uint64_t tick) {
  auto& shots = setup_.screenshots;
  for (; nextScreenshot_ < shots.size() && shots[nextScreenshot_].tick <= tick; ++nextScreenshot_)
    saveFrame(shots[nextScreenshot_].file);
}

void HostRuntime::saveFrame(const fs::path& file) {
  std::string error;
  if (saveFramePng(frame_, file, error)) return;
  std::cerr << "rotfall: " << error << '\n';
  screenshotsSaved_ = false;
}

void HostRuntime::saveDatedScreenshot() {
  std::error_code ec;
  fs::create_directories(setup_.screenshotFolder, ec);
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", std::localtime(&now));
  // A second press within the same second gets a numbered name rather than overwriting.
  fs::path file = setup_.screenshotFolder / (std::string("rotfall_") + stamp + ".png");
  for (int n = 2; fs::exists(file); ++n)
    file = setup_.screenshotFolder /
           (std::string("rotfall_") + stamp + "_" + std::to_string(n) + ".png");
  saveFrame(file);
}

}  // namespace host
