/*
 * Runs the on-screen keyboard as a per-frame loop. startDanzeff seeds a Keyboard from initialText,
 * then each frame reads the pad, takes the runtime's typed text, moves the cursor through
 * DirectionRepeat, applies CROSS, SQUARE and START, and draws, returning the trimmed text once
 * done is set. Every input path edits the Keyboard only through type and erase, so the printable
 * and length limits hold however a character arrives. A TextInput object keeps the host's text
 * input switched on for as long as the call lasts.
 */
#include "danzeff.h"

#include <pspctrl.h>
#include <runtime.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The grid: five rows of characters, then a row of three wide keys.
constexpr int kColumns = 13;
// drawKeys and pressSelected index each row with every column below kColumns, so each string must
// hold exactly kColumns characters.
constexpr std::array<std::string_view, 5> kCharacterRows = {
    "ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "abcdefghijklm", "nopqrstuvwxyz", "0123456789-_."};
constexpr int kCommandRow = static_cast<int>(kCharacterRows.size());
// Here kCommandRow is 5 and kRows is 6, so the wide keys form the sixth row.
constexpr int kRows = kCommandRow + 1;

enum class Command { kSpace, kDelete, kDone };

struct CommandKey {
  const char* label;
  Command command;
  int firstColumn;
  int span;
};

// The spans 5, 4 and 4 cover columns 0 to 12 with no gap or overlap; commandAt relies on this to
// map any column to one key.
constexpr std::array<CommandKey, 3> kCommandKeys = {{
    {"Space", Command::kSpace, 0, 5},
    {"Del", Command::kDelete, 5, 4},
    {"Done", Command::kDone, 9, 4},
}};

// A direction held this many frames starts repeating, one move every kRepeatEvery frames.
constexpr int kRepeatDelay = 18;
constexpr int kRepeatEvery = 5;
constexpr unsigned kDirections = PSP_CTRL_UP | PSP_CTRL_DOWN | PSP_CTRL_LEFT | PSP_CTRL_RIGHT;

// Layout, in screen pixels.
constexpr int kScreenCentreX = 240;
constexpr int kPromptY = 14;
constexpr int kFieldX = 130;
constexpr int kFieldY = 40;
constexpr int kFieldWidth = 220;
constexpr int kFieldHeight = 25;
constexpr int kFieldPadding = 8;
constexpr int kCellWidth = 30;
constexpr int kCellHeight = 24;
// Centres the grid: 240 - 13 * 30 / 2 = 45.
constexpr int kGridX = kScreenCentreX - kColumns * kCellWidth / 2;
constexpr int kGridY = 84;
constexpr int kPanelMargin = 6;
constexpr int kTextHeight = 13;
constexpr int kHintY = 246;
constexpr int kCaretBlinkFrames = 30;

// The menu's look: grey labels outlined in white, the selection in red.
constexpr uint32_t kLabelColor = 0xff969696;
constexpr uint32_t kLabelBorder = 0xc8ffffff;
constexpr uint32_t kSelectedColor = 0xff0a14ff;
constexpr uint32_t kWhite = 0xffffffff;
constexpr uint32_t kDarkBorder = 0xc80a0a0a;
constexpr uint32_t kPanelColor = 0xa0000000;
constexpr uint32_t kFieldColor = 0xd0000000;
constexpr uint32_t kFieldFrame = 0xffc8c8c8;
constexpr uint32_t kKeyCapColor = 0x38ffffff;
constexpr int kKeyGap = 2;

// row stays in [0, kRows) and column in [0, kColumns). Moving up or down keeps column, so on the
// command row it can fall inside a wide key rather than on its first column; commandAt resolves
// that.
struct Keyboard {
  std::string text;
  int row = 0;
  int column = 0;
  bool done = false;
  // The hint names the keys of what the player uses: the keyboard once they type on it, the pad
  // (or gamepad) once they press its buttons.
  bool typing = false;
};

void type(Keyboard& k, char c) {
  // Characters that are not printable, or that would pass kDanzeffMaxLength, are dropped without
  // notice.
  if (rt::typedPrintable(c) && k.text.size() < kDanzeffMaxLength) k.text += c;
}

void erase(Keyboard& k) {
  if (!k.text.empty()) k.text.pop_back();
}

// Returns the index of the wide key covering column; for example, column 7 lies in 5..8, which
// gives Del. A column no key covers falls back to key 0.
int commandAt(int column) {
  for (int i = 0; i < static_cast<int>(kCommandKeys.size()); ++i) {
    const CommandKey& key = kCommandKeys[i];
    if (column >= key.firstColumn && column < key.firstColumn + key.span) return i;
  }
  return 0;
}

// C++ % keeps the sign of value, so the count is added before the second %: wrap(-1, 6) = (-1 + 6)
// % 6 = 5.
int wrap(int value, int count) {
  return (value % count + count) % count;
}

// Left and right wrap round a row; on the wide keys they go a whole key at a time.
void moveAcross(Keyboard& k, int step) {
  if (k.row == kCommandRow) {
    // From Done (index 2), a step right gives wrap(3, 3) = 0, so the cursor lands on Space at
    // column 0.
    const int next = wrap(commandAt(k.column) + step, static_cast<int>(kCommandKeys.size()));
    k.column = kCommandKeys[next].firstColumn;
  } else {
    k.column = wrap(k.column + step, kColumns);
  }
}

// Up and down held together cancel out, since both are applied in turn; the same goes for left and
// right.
void move(Keyboard& k, unsigned directions) {
  if (directions & PSP_CTRL_UP) k.row = wrap(k.row - 1, kRows);
  if (directions & PSP_CTRL_DOWN) k.row = wrap(k.row + 1, kRows);
  if (directions & PSP_CTRL_LEFT) moveAcross(k, -1);
  if (directions & PSP_CTRL_RIGHT) moveAcross(k, 1);
}

void run(Keyboard& k, Command command) {
  switch (command) {
    case Command::kSpace:
      type(k, ' ');
      break;
    case Command::kDelete:
      erase(k);
      break;
    case Command::kDone:
      k.done = true;
      break;
  }
}

void pressSelected(Keyboard& k) {
  if (k.row == kCommandRow) {
    run(k, kCommandKeys[commandAt(k.column)].command);
  } else {
    type(k, kCharacterRows[k.row][k.column]);
  }
}

// Any typed text switches the hint to the keyboard. Enter ends the call, and whatever follows it
// in the same batch is dropped.
void takeTyped(Keyboard& k, std::string_view typed) {
  if (!typed.empty()) k.typing = true;
  for (char c : typed) {
    if (c == rt::kTypedBackspace) {
      erase(k);
    } else if (c == rt::kTypedEnter) {
      k.done = true;
      return;
    } else {
      type(k, c);
    }
  }
}

// Newly pressed directions, and held ones again once they have been held long enough.
class DirectionRepeat {
 public:
  // If the held directions differ from the last frame's, the count restarts and only the newly
  // pressed ones move. Otherwise frames_ counts frames of the same hold, and moves repeat when it
  // reaches 18, 23, 28 and so on.
  unsigned moves(unsigned buttons, unsigned previous) {
    const unsigned held = buttons & kDirections;
    if (held == 0 || held != (previous & kDirections)) {
      frames_ = 0;
      return held & ~previous;
    }
    ++frames_;
    const bool repeats = frames_ >= kRepeatDelay && (frames_ - kRepeatDelay) % kRepeatEvery == 0;
    return repeats ? held : 0;
  }

 private:
  int frames_ = 0;
};

// The real keyboard types only while the on-screen one is up, however the call ends.
class TextInput {
 public:
  // Switching text input on in the constructor and off in the destructor pairs the two calls, even
  // when the function returns from inside its loop.
  TextInput() { rt::current().textInput(true); }
  ~TextInput() { rt::current().textInput(false); }
  TextInput(const TextInput&) = delete;
  TextInput& operator=(const TextInput&) = delete;
};

// Draws eight copies shifted one pixel in each direction in the border colour, then the text on
// top of them.
void printOutlined(IntraFont* font, int x, int y, const char* text, uint32_t color,
                   uint32_t border) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx != 0 || dy != 0) geIntraFontPrintScreen(x + dx, y + dy, font, text, border);
    }
  }
  geIntraFontPrintScreen(x, y, font, text, color);
}

// The top and bottom bars take the full width, and the sides fit between them, so no corner is
// filled twice; this matters for blended colours.
void frame(int x, int y, int w, int h, int thickness, uint32_t color) {
  geFillRectScreen(x, y, w, thickness, color);
  geFillRectScreen(x, y + h - thickness, w, thickness, color);
  geFillRectScreen(x, y + thickness, thickness, h - 2 * thickness, color);
  geFillRectScreen(x + w - thickness, y + thickness, thickness, h - 2 * thickness, color);
}

void drawField(IntraFont* font, const Keyboard& k, int frameNumber) {
  geFillRectScreen(kFieldX, kFieldY, kFieldWidth, kFieldHeight, kFieldColor);
  frame(kFieldX, kFieldY, kFieldWidth, kFieldHeight, 1, kFieldFrame);
  const int textY = kFieldY + (kFieldHeight - kTextHeight) / 2;
  const int textX = kFieldX + kFieldPadding;
  geIntraFontPrintScreen(textX, textY, font, k.text.c_str(), kWhite);
  // The caret blinks: shown for frames 0 to 29, hidden for frames 30 to 59, and so on.
  if ((frameNumber / kCaretBlinkFrames) % 2 == 0) {
    const int caretX = textX + geFontTextWidth(font, k.text.c_str()) + 1;
    geFillRectScreen(caretX, textY, 2, kTextHeight + 1, kSelectedColor);
  }
  // The counter, for example "5/18", is right-aligned inside the field's padding.
  const std::string count = std::to_string(k.text.size()) + "/" + std::to_string(kDanzeffMaxLength);
  geIntraFontPrintScreen(
      kFieldX + kFieldWidth - kFieldPadding - geFontTextWidth(font, count.c_str()), textY, font,
      count.c_str(), kLabelColor);
}

void drawKey(IntraFont* font, int column, int row, int span, const char* label, bool selected) {
  const int x = kGridX + column * kCellWidth;
  const int y = kGridY + row * kCellHeight;
  const int width = span * kCellWidth;
  // kKeyGap insets each cap, so neighbouring keys show a 4-pixel gap between them.
  geFillRectScreen(x + kKeyGap, y + kKeyGap, width - 2 * kKeyGap, kCellHeight - 2 * kKeyGap,
                   kKeyCapColor);
  if (selected) frame(x + 1, y + 1, width - 2, kCellHeight - 2, 2, kSelectedColor);
  const int labelX = x + (width - geFontTextWidth(font, label)) / 2;
  const int labelY = y + (kCellHeight - kTextHeight) / 2;
  printOutlined(font, labelX, labelY, label, selected ? kSelectedColor : kLabelColor, kLabelBorder);
}

void drawKeys(IntraFont* font, const Keyboard& k) {
  // The backing panel is 13 * 30 + 12 = 402 pixels wide and 6 * 24 + 12 = 156 pixels high.
  geFillRectScreen(kGridX - kPanelMargin, kGridY - kPanelMargin,
                   kColumns * kCellWidth + 2 * kPanelMargin, kRows * kCellHeight + 2 * kPanelMargin,
                   kPanelColor);
  for (int row = 0; row < kCommandRow; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const char label[2] = {kCharacterRows[row][column], '\0'};
      drawKey(font, column, row, 1, label, k.row == row && k.column == column);
    }
  }
  // -1 matches no index, so no wide key is highlighted while the cursor sits in the character
  // rows.
  const int selectedCommand = k.row == kCommandRow ? commandAt(k.column) : -1;
  for (int i = 0; i < static_cast<int>(kCommandKeys.size()); ++i) {
    const CommandKey& key = kCommandKeys[i];
    drawKey(font, key.firstColumn, kCommandRow, key.span, key.label, i == selectedCommand);
  }
}

void printCentred(IntraFont* font, int y, const char* text, uint32_t color, uint32_t border) {
  printOutlined(font, kScreenCentreX - geFontTextWidth(font, text) / 2, y, text, color, border);
}

// While the keyboard types, only these keys do anything (the host takes the others).
constexpr const char* kTypingHint = "Type your name   Backspace: Delete   Enter: Done";

// The handheld's symbols, or the gamepad's own names for the same buttons.
std::string padHint() {
  struct Part {
    unsigned button;
    const char* symbol;
    const char* does;
  };
  constexpr Part kParts[] = {{PSP_CTRL_CROSS, "X", "Type"},
                             {PSP_CTRL_SQUARE, "[]", "Delete"},
                             {PSP_CTRL_START, "START", "Done"}};
  rt::Runtime& runtime = rt::current();
  const bool gamepad = runtime.inputDevice() == rt::Runtime::InputDevice::kGamepad;
  std::string hint;
  for (const Part& part : kParts) {
    // When the gamepad has no name for a button, the hint falls back to the handheld's symbol.
    std::string label = gamepad ? runtime.gamepadLabel(part.button) : std::string();
    if (label.empty()) label = part.symbol;
    if (!hint.empty()) hint += "   ";
    hint += label + ": " + part.does;
  }
  return hint;
}

void draw(IntraFont* font, const char* prompt, Image* background, const Keyboard& k,
          int frameNumber) {
  geClearScreen();
  if (background != nullptr) geDrawImage(0, 0, background);
  printCentred(font, kPromptY, prompt, kWhite, kDarkBorder);
  drawField(font, k, frameNumber);
  drawKeys(font, k);
  const std::string hint = k.typing ? kTypingHint : padHint();
  printCentred(font, kHintY, hint.c_str(), kWhite, kDarkBorder);
}

// A name is saved without the spaces around it: they can't be seen on the score board.
std::string trimmed(const std::string& text) {
  // Only spaces are trimmed: "  ab c " becomes "ab c", and text made only of spaces becomes empty.
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string startDanzeff(IntraFont* font, const char* initialText, const char* prompt,
                         Image* background) {
  Keyboard k;
  if (initialText != nullptr) {
    for (const char* c = initialText; *c != '\0'; ++c) type(k, *c);
  }
  if (prompt == nullptr) prompt = "";
  // Must live until the function returns, since it keeps the real keyboard typing.
  TextInput textInput;
  // Chooses the first hint from the device in use before any input arrives.
  k.typing = rt::current().inputDevice() == rt::Runtime::InputDevice::kKeyboard;
  // Buttons still held from the screen before type nothing.
  SceCtrlData previous{};
  // Peeking records the buttons already down, so pressed below excludes them on the first frame.
  sceCtrlPeekBufferPositive(&previous, 1);
  DirectionRepeat repeat;
  for (int frameNumber = 0;; ++frameNumber) {
    SceCtrlData pad{};
    sceCtrlReadBufferPositive(&pad, 1);
    // Takes only the buttons that went down this frame, not those still held.
    const unsigned pressed = pad.Buttons & ~previous.Buttons;
    // Keys that are no typing keys (Esc, say) press pad buttons too: they keep the typing hint.
    if (pressed != 0 && rt::current().inputDevice() != rt::Runtime::InputDevice::kKeyboard)
      k.typing = false;
    // Typed text is applied before pad moves and presses, so every source within one frame edits
    // the same text in a fixed order.
    takeTyped(k, rt::current().typedText());
    move(k, repeat.moves(pad.Buttons, previous.Buttons));
    if (pressed & PSP_CTRL_CROSS) pressSelected(k);
    if (pressed & PSP_CTRL_SQUARE) erase(k);
    if (pressed & PSP_CTRL_START) k.done = true;
    // The frame in which the text is confirmed is never shown.
    if (k.done) return trimmed(k.text);
    draw(font, prompt, background, k, frameNumber);
    geSwapBuffers();
    // Saved after drawing, it becomes the baseline for the next frame's presses and for the repeat
    // count.
    previous = pad;
  }
}
