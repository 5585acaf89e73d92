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
  const auto checkpoint = [this] { this->checkpoint(); };
  // A HOME menu opens as its tick starts, even inside a longer delay, so that a replay opens it
  // in the same wait of the game as the recorded run did.
  if (const auto home = nextHomeTick()) {
    const uint64_t at = *home * rt::kTickUs;
    if (at > nowUs() && at < target) clock_->runUntil(at, checkpoint);
  }
  clock_->runUntil(target, checkpoint);
}

// Loading a level, say, before its wait or after it: a frame the game itself made late says
// nothing of the window's pacing.
void HostRuntime::noteGameWork() {
  constexpr uint64_t kLongWorkUs = rt::kTickUs / 2;
  const uint64_t worked = nowUs() - std::min(nowUs(), waitEndedUs_ + presentingUs_);
  longWork_ = longWork_ || worked > kLongWorkUs;
}

void HostRuntime::waitFor(uint64_t target) {
  noteGameWork();
  moveTo(target);
  waitEndedUs_ = nowUs();
  presentingUs_ = 0;
}

void HostRuntime::checkpoint() {
  if (setup_.display) {
    handle(setup_.display->pump());
    sleepWhileUnfocused();
  }
  const uint64_t tick = rt::tickAt(nowUs());
  // A delay may jump past the last tick; the run ends there, so nothing later is shown.
  takeDueScreenshots(setup_.ticks ? std::min(tick, *setup_.ticks) : tick);
  const bool ticksDone = setup_.ticks && tick >= *setup_.ticks;
  if (closeRequested_ || signalled() || ticksDone) throw ExitRequest{};
  openHomeWhenDue();
  // The volume bar goes away by itself.
  if (overlayShown_ && !setup_.ui->showing(SystemUi::Clock::now())) show();
}

void HostRuntime::standStill(bool still) {
  if (still) clock_->hold();
  if (setup_.sleep) setup_.sleep(still);
  if (!still) clock_->release();
  if (!still && setup_.frameStats) setup_.frameStats->restart();
}

// Like a handheld put to sleep: the game stands in its wait, the clock with it, the sound holds.
// Closing the window or a signal still ends the run from here.
void HostRuntime::sleepWhileUnfocused() {
  constexpr int kWakeCheckMs = 100;  // how soon a signal is noticed while asleep
  if (!setup_.sleepsUnfocused || !setup_.display->unfocused()) return;
  standStill(true);
  while (setup_.display->unfocused() && !closeRequested_ && !signalled()) {
    setup_.display->waitForEvent(kWakeCheckMs);
    handle(setup_.display->pump());
  }
  standStill(false);
}

void HostRuntime::handle(const Display::Requests& requests) {
  closeRequested_ = closeRequested_ || requests.close;
  if (requests.screenshot) saveDatedScreenshot();
  if (!setup_.ui) return;
  // HOME belongs to the player at the keyboard or gamepad, not to a run a script plays.
  if (requests.home && !setup_.script && !homeTick_ && !setup_.ui->menuOpen())
    homeTick_ = rt::tickAt(nowUs()) + 1;
  if (requests.frameStats) {
    setup_.ui->toggleFrameStats();
    show();
  }
  if (requests.fullscreen) setup_.ui->noteFullscreen(*requests.fullscreen);
  if (requests.scale) setup_.ui->noteScale(*requests.scale);
  if (requests.volumeSteps != 0) {
    setup_.ui->stepVolume(requests.volumeSteps, SystemUi::Clock::now());
    show();
  }
}

std::optional<uint64_t> HostRuntime::nextHomeTick() const {
  if (homeTick_) return homeTick_;
  if (setup_.script && nextPause_ < setup_.script->pauses.size())
    return setup_.script->pauses[nextPause_].tick;
  return std::nullopt;
}

void HostRuntime::openHomeWhenDue() {
  const auto home = nextHomeTick();
  if (!setup_.ui || !home || rt::tickAt(nowUs()) < *home) return;
  if (setup_.script) {
    replayHomeMenu();
  } else {
    homeTick_.reset();
    playHomeMenu();
  }
}

// The menu works on the keyboard and gamepads until it closes; the game stands still meanwhile,
// as it does asleep, and the keys pressed are recorded for a replay.
void HostRuntime::playHomeMenu() {
  constexpr int kMenuFrameMs = 16;
  Display& display = *setup_.display;
  SystemUi& ui = *setup_.ui;
  HomePause pause{rt::tickAt(nowUs()), {}};
  standStill(true);
  // The name keyboard's typing keys work the menu meanwhile, and nothing typed reaches the name.
  if (typing_) display.textInput(false);
  ui.openMenu();
  show();
  // Buttons held as it opens press nothing in it.
  uint32_t held = display.devicePad().buttons;
  bool quit = false;
  while (ui.menuOpen() && !closeRequested_ && !signalled()) {
    display.waitForEvent(kMenuFrameMs);
    const Display::Requests requests = display.pump();
    handle(requests);
    const uint32_t buttons = display.devicePad().buttons;
    std::vector<MenuKey> keys = menuKeysOf(buttons & ~held);
    held = buttons;
    if (requests.home) keys.push_back(MenuKey::kHome);
    quit = pressInMenu(keys, pause) || quit;
    show();
  }
  recordPause(pause);
  heldOverMenu_ = held & ~sample_.buttons;
  if (typing_) display.textInput(true);
  standStill(false);
  if (quit) throw ExitRequest{};
}

void HostRuntime::replayHomeMenu() {
  SystemUi& ui = *setup_.ui;
  const auto& pauses = setup_.script->pauses;
  const uint64_t tick = pauses[nextPause_].tick;
  HomePause pause{tick, {}};
  standStill(true);
  ui.openMenu();
  bool quit = false;
  for (; nextPause_ < pauses.size() && pauses[nextPause_].tick == tick; ++nextPause_)
    quit = pressInMenu(pauses[nextPause_].keys, pause) || quit;
  if (ui.menuOpen()) ui.press(MenuKey::kHome);
  recordPause(pause);
  standStill(false);
  show();
  if (quit) throw ExitRequest{};
}

// Presses keys in the open menu, noting each in pause, until one closes it; true when one of
// them chose to quit.
bool HostRuntime::pressInMenu(const std::vector<MenuKey>& keys, HomePause& pause) {
  bool quit = false;
  for (const MenuKey key : keys) {
    if (!setup_.ui->menuOpen()) break;
    pause.keys.push_back(key);
    quit = follow(setup_.ui->press(key)) || quit;
  }
  return quit;
}

bool HostRuntime::follow(HomeMenu::Outcome outcome) {
  if (outcome == HomeMenu::Outcome::kFullscreen && setup_.display) {
    setup_.display->setFullscreen(!setup_.display->fullscreen());
    setup_.ui->noteFullscreen(setup_.display->fullscreen());
  }
  return outcome == HomeMenu::Outcome::kQuit;
}

void HostRuntime::recordPause(const HomePause& pause) {
  if (!setup_.record) return;
  for (const std::string& line : formatHomePause(pause)) record(line, pause.tick);
}

void HostRuntime::show() {
  if (!setup_.display) return;
  overlayShown_ = setup_.ui && setup_.ui->showing(SystemUi::Clock::now());
  if (overlayShown_)
    setup_.ui->compose(frame_, shown_, SystemUi::Clock::now(), inputDevice(),
                       setup_.display->fullscreen());
  noteGameWork();
  // Reading the thread's processor time is a system call: only when the figures are kept.
  const uint64_t cpuBefore = setup_.frameStats ? threadCpuUs() : 0;
  const uint64_t before = nowUs();
  setup_.display->present(overlayShown_ ? shown_.data() : frame_.data());
  presentingUs_ += nowUs() - before;
  if (setup_.frameStats)
    setup_.frameStats->presented(monotonicUs(), rt::tickAt(nowUs()), threadCpuUs() - cpuBefore,
                                 processCpuUs(), ticksWaited_ == 1 && !delayed_ && !longWork_);
  ticksWaited_ = 0;
  delayed_ = false;
  longWork_ = false;
}

rt::Runtime::InputDevice HostRuntime::inputDevice() {
  if (setup_.script || !setup_.display) return InputDevice::kHandheld;
  return setup_.display->inputDevice();
}

std::string HostRuntime::gamepadLabel(uint32_t button) {
  if (setup_.script || !setup_.display) return {};
  return setup_.display->gamepadLabel(button);
}

rt::PadState HostRuntime::pad() {
  // One sample a tick, so two reads in the same tick agree, as they do when replayed.
  const uint64_t tick = rt::tickAt(nowUs());
  if (sampledTick_ == tick) return sample_;
  if (setup_.script) {
    sample_ = padAt(setup_.script->pad, tick);
  } else if (setup_.display) {
    // The devices as late as can be: events that came since the last wait count in this sample.
    handle(setup_.display->pump());
    const uint32_t before = sample_.buttons;
    sample_ = setup_.display->devicePad();
    heldOverMenu_ &= sample_.buttons;
    sample_.buttons &= ~heldOverMenu_;
    const auto received = setup_.display->sampledInputUs();
    if (setup_.frameStats && received && sample_.buttons != before)
      setup_.frameStats->inputRead(*received);
  } else {
    sample_ = {};
  }
  sampledTick_ = tick;
  if (setup_.record && sample_ != recorded_) {
    record(formatPadChange({tick, sample_}), tick);
    recorded_ = sample_;
  }
  return sample_;
}

void HostRuntime::textInput(bool on) {
  typing_ = on;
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
  if (setup_.record && !text.empty()) record(formatTypedText({tick, text}), tick);
  return text;
}

bool HostRuntime::keepsFrame() const {
  return setup_.display || nextScreenshot_ < setup_.screenshots.size();
}

void HostRuntime::present(const uint32_t* pixels) {
  if (keepsFrame()) std::copy_n(pixels, frame_.size(), frame_.begin());
  if (setup_.display) {
    show();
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

// Changes are few, and a recording is most wanted after a crash: each goes out at once.
void HostRuntime::record(const std::string& line, uint64_t tick) {
  setup_.record->write(line);
  setup_.record->flush();
  lastRecordedTick_ = tick;
}

void HostRuntime::flush() {
  if (setup_.trace) setup_.trace->flush();
  if (setup_.record) setup_.record->flush();
}

void HostRuntime::finish() {
  const uint64_t now = rt::tickAt(nowUs());
  const uint64_t end = setup_.ticks ? std::min(now, *setup_.ticks) : now;
  // The last tick the run played: the one it ended in when it read the pad there, else the one
  // before. A replay of the recording ends once that tick is played.
  const bool playedEnd = sampledTick_ == end;
  if (setup_.record && (playedEnd || end > 0)) {
    const uint64_t last = playedEnd ? end : end - 1;
    if (!lastRecordedTick_ || *lastRecordedTick_ < last)
      record(formatPadChange({last, recorded_}), last);
  }
  flush();
  for (; nextScreenshot_ < setup_.screenshots.size(); ++nextScreenshot_) {
    const Screenshot& shot = setup_.screenshots[nextScreenshot_];
    screenshotFailed("--screenshot " + std::to_string(shot.tick) + ":" + shot.file +
                     ": the run ended at tick " + std::to_string(end) + ", before it");
  }
}

void HostRuntime::takeDueScreenshots(uint64_t tick) {
  auto& shots = setup_.screenshots;
  for (; nextScreenshot_ < shots.size() && shots[nextScreenshot_].tick <= tick; ++nextScreenshot_)
    saveFrame(frame_, shots[nextScreenshot_].file);
}

bool HostRuntime::saveFrame(const std::vector<uint32_t>& pixels, const fs::path& file) {
  std::string error;
  if (saveFramePng(pixels, file, error)) return true;
  screenshotFailed(error);
  return false;
}

void HostRuntime::screenshotFailed(const std::string& why) {
  std::cerr << "rotfall: " << why << '\n';
  screenshotsSaved_ = false;
}

void HostRuntime::saveDatedScreenshot() {
  const fs::path& folder = setup_.screenshotFolder;
  std::error_code ec;
  if (folder.empty()) {
    screenshotFailed("cannot save a screenshot: there is no save folder");
    return;
  }
  fs::create_directories(folder, ec);
  const std::time_t now = std::time(nullptr);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", std::localtime(&now));
  // A second press within the same second gets a numbered name rather than overwriting.
  // A link counts as taken, even one leading nowhere; a name that is free is no error.
  const auto taken = [&ec](const fs::path& f) {
    const fs::file_status status = fs::symlink_status(f, ec);
    if (status.type() == fs::file_type::not_found) ec.clear();
    return fs::exists(status);
  };
  fs::path file = folder / (std::string("rotfall_") + stamp + ".png");
  for (int n = 2; !ec && taken(file); ++n)
    file = folder / (std::string("rotfall_") + stamp + "_" + std::to_string(n) + ".png");
  if (ec) {
    screenshotFailed("cannot save a screenshot in \"" + folder.string() + "\": " + ec.message());
    return;
  }
  // The player pressed a key and sees nothing happen: the path says where the picture went.
  // What the player sees, the host's screens included.
  if (saveFrame(overlayShown_ ? shown_ : frame_, file)) std::cout << file.string() << std::endl;
}

}  // namespace host
