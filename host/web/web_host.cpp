// The browser's program around the game: the page gives the options, the canvas shows the frames,
// the assets come preloaded with the page and the saves live in IndexedDB.
#include "web_host.h"

#include <emscripten.h>
#include <ge_host.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "session.h"
#include "window.h"

// The page's side of things (shell.html). JavaScript, which clang-format would take apart.
// clang-format off
EM_JS(int, pageHidden, (), { return document.hidden ? 1 : 0; });
EM_JS(int, savesChanged, (), { return Module.rotfallSaves.changed() ? 1 : 0; });
EM_ASYNC_JS(void, storeSaves, (), { await Module.rotfallSaves.store(); });
// A message comes back at once; a timeout would wait at least 4 ms once nested.
EM_ASYNC_JS(void, yieldToPage, (), { await Module.rotfallMessage(); });
EM_ASYNC_JS(void, sleepMs, (double ms), {
  // A timeout set from a timeout's own callback, five deep, waits at least 4 ms, and each wake-up
  // is one: set from a message instead, it waits what it is asked, to a fraction of a millisecond.
  await Module.rotfallMessage();
  await new Promise(resolve => setTimeout(resolve, ms));
});
EM_JS(void, paintCanvas, (const uint32_t* rgba, int width, int height), {
  const canvas = Module.canvas;
  // SDL resizes the canvas for a full screen of its own; the page scales it instead.
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  const bytes = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  canvas.getContext('2d').putImageData(new ImageData(bytes, width, height), 0, 0);
});
EM_JS(void, framePresented, (), { Module.rotfallFramePresented(); });
EM_JS(void, runEnded, (int status), { Module.rotfallRunEnded(status); });
// clang-format on

namespace host {
namespace {

// Where the page puts things in the program's file system (shell.html agrees).
constexpr const char* kAssetFolder = "/rotfall";
constexpr const char* kSaveFolder = "/save";
constexpr const char* kFontFile = "/fonts/DejaVuSans.ttf";
constexpr const char* kSettingsFile = "/save/settings.ini";

// A scripted run on the virtual clock hands the page back its thread this often, so the canvas
// is painted and the page answers while the game runs ahead of real time.
constexpr double kYieldEveryMs = 16;

// The canvas's bytes are R, G, B, A; the frame's pixels are 0xAARRGGBB, opaque once shown.
void toCanvasBytes(const uint32_t* pixels, std::vector<uint32_t>& rgba) {
  constexpr uint32_t kOpaque = 0xff000000;
  for (size_t i = 0; i < rgba.size(); ++i) {
    const uint32_t p = pixels[i];
    rgba[i] = kOpaque | ((p & 0xff) << 16) | (p & 0xff00) | ((p >> 16) & 0xff);
  }
}

// The desktop's SDL window on the page's canvas (its devices and events), with what a page adds:
// the frame goes to the canvas directly, the game sleeps while the tab is hidden, and the saves
// go to IndexedDB as soon as the game has written them.
class PageDisplay final : public Display {
 public:
  explicit PageDisplay(std::unique_ptr<Window> window) : window_(std::move(window)) {}
  // SDL leaves a closed window's canvas empty: the last frame stays in view once the run ended.
  ~PageDisplay() override {
    window_.reset();
    paintCanvas(rgba_.data(), rt::kScreenWidth, rt::kScreenHeight);
  }
  PageDisplay(const PageDisplay&) = delete;
  PageDisplay& operator=(const PageDisplay&) = delete;

  // SDL's software renderer would convert, scale and copy the frame three times over, which took
  // half of a fight's frame time: one pass here, and the browser's own copy.
  void present(const uint32_t* pixels) override {
    toCanvasBytes(pixels, rgba_);
    paintCanvas(rgba_.data(), rt::kScreenWidth, rt::kScreenHeight);
    framePresented();
  }
  Requests pump() override {
    if (savesChanged()) storeSaves();
    const double now = emscripten_get_now();
    if (now - lastYield_ >= kYieldEveryMs) {
      yieldToPage();
      lastYield_ = emscripten_get_now();
    }
    return window_->pump();
  }
  rt::PadState devicePad() override { return window_->devicePad(); }
  void textInput(bool on) override { window_->textInput(on); }
  std::string typedText() override { return window_->typedText(); }
  // A hidden tab is the page's lost focus: a click elsewhere on the page must not stop the game.
  bool unfocused() const override { return pageHidden() != 0; }
  void waitForEvent(int ms) override { emscripten_sleep(static_cast<unsigned>(ms)); }
  bool fullscreen() const override { return window_->fullscreen(); }
  void setFullscreen(bool on) override { window_->setFullscreen(on); }
  rt::Runtime::InputDevice inputDevice() const override { return window_->inputDevice(); }
  std::string gamepadLabel(uint32_t button) const override { return window_->gamepadLabel(button); }

 private:
  std::unique_ptr<Window> window_;
  std::vector<uint32_t> rgba_ = std::vector<uint32_t>(rt::kScreenWidth * rt::kScreenHeight);
  double lastYield_ = emscripten_get_now();
};

void sleepInPage(std::chrono::microseconds time) {
  sleepMs(static_cast<double>(time.count()) / 1000);
}

}  // namespace

int runWeb(int argc, char** argv, Entry entry) {
  std::string error;
  const auto options = parseOptions(argc, argv, error);
  if (!options) return fail(error, kBadUsage);
  Session session;
  session.assetDir = kAssetFolder;
  session.saveDir = kSaveFolder;
  RunOutputs outputs;
  if (const int status = takeOptions(*options, session, outputs); status != 0) return status;
  // A scripted pad plays on the virtual clock, tick by tick as headless, so that its trace is the
  // desktop's; the player's keyboard and gamepads play on the real one.
  const bool scripted = session.script.has_value();
  if (scripted) {
    session.makeClock = [] { return std::make_unique<VirtualClock>(); };
  } else {
    session.makeClock = [] { return std::make_unique<RealClock>(sleepInPage); };
  }
  session.sleepsUnfocused = !scripted && !options->noSleep;
  // The volume a player set is kept with the saves; a script plays with the defaults, as on the
  // desktop. No controls file: a page gives the player no way to edit one.
  if (!scripted) session.settingsFile = kSettingsFile;
  session.openDisplay = [](std::string& openError) -> std::unique_ptr<Display> {
    // The page has one video driver; naming it is what the window asks of a display.
    setenv("SDL_VIDEODRIVER", "emscripten", 0);
    // A 2D canvas takes the frame as it is; WebGL without a GPU costs most of a frame.
    setenv("SDL_RENDER_DRIVER", "software", 0);
    // The page scales the canvas itself, and a page goes full screen only on a player's click:
    // the window starts at one canvas pixel a game pixel, whatever the settings remember.
    std::unique_ptr<Window> window = Window::open({.scale = 1, .fullscreen = false}, openError);
    if (!window) return nullptr;
    return std::make_unique<PageDisplay>(std::move(window));
  };
  geUseSystemFontFile(kFontFile);
  int status = play(session, entry, argc, argv, error);
  storeSaves();
  if (!error.empty()) status = fail(error, status);
  outputs = {};  // the trace and the recording are whole on the page's disk before it is told
  runEnded(status);
  return status;
}

}  // namespace host
