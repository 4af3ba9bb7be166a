#include "hosts/window/host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "hosts/keyboard/keytable.h"
#include "hosts/window/display.h"
#include "hosts/window/icon.h"
#include "hosts/window/layout.h"

namespace pc::window {

namespace {

// How long a key test that found nothing sleeps: short enough that a
// program polling the keyboard sees keys at once, long enough to use no CPU;
// a program that does nothing but test is waiting for a key and may sleep longer.
constexpr std::uint64_t IdleWaitNs = 5'000'000;
constexpr std::uint64_t SpinWaitNs = 50'000'000;
// A wake-up later than its deadline by less than this (a frame being drawn,
// the scheduler) is not the machine falling behind: the next deadline, set
// from this one, makes up for it. Catching up would stretch each tone and
// delay by its wake-up time.
constexpr std::uint64_t LateWakeNs = 50'000'000;
// The PC's beep: 896 Hz (the timer divided by 1331); it sounds for most of
// the bell's time, so that two bells in a row are heard as two.
constexpr unsigned BellHz = 896;
constexpr std::uint64_t BellToneNs = (Machine::BellMs - 50) * 1'000'000;

constexpr const char* Title = "Veln";
constexpr const char* EndedTitle = "Veln has ended \xe2\x80\x93 a key or the close button closes this window";

unsigned ModifiersOf(Uint16 mod) {
  unsigned modifiers = keyboard::NoModifier;
  if ((mod & KMOD_SHIFT) != 0) modifiers |= keyboard::Shift;
  if ((mod & KMOD_CTRL) != 0) modifiers |= keyboard::Ctrl;
  if ((mod & KMOD_ALT) != 0) modifiers |= keyboard::Alt;
  if ((mod & KMOD_NUM) != 0) modifiers |= keyboard::NumLock;
  return modifiers;
}

bool IsModifierKey(SDL_Scancode code) { return code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI; }

}  // namespace

WindowHost::WindowHost(const Options& options)
    : options_(options), start_(std::chrono::steady_clock::now()), pixels_(options.appearance) {
  if (const auto dir = Probe::DirFromEnvironment()) probe_.emplace(*dir, options.appearance);
}

WindowHost::~WindowHost() {
  audio_.Close();
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
}

std::uint64_t WindowHost::RealNs() const {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_).count());
}

void WindowHost::EndOnLostDisplay(int exitCode, std::string report) {
  lostExitCode_ = exitCode;
  lostReport_ = std::move(report);
}

bool WindowHost::Start() {
  // The close button is the player's Ctrl-Break, not a quit: only a signal
  // from outside (SIGINT, SIGTERM) comes as SDL_QUIT.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A game left waiting at a prompt lets the screen saver and lock come on.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // SDL's own log lines are no message for the player; what matters is said below.
  SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
  std::string problem;
  {
    // SDL's drivers, and libwayland and Mesa below them, write their own lines while SDL tries them.
    const QuietStandardError quiet;
    problem = OpenWindow();
  }
  if (!problem.empty()) {
    std::fputs(problem.c_str(), stderr);
    return false;
  }
  TreatHangupAndQuitAsTerminate();
  EndWhenXDisplayLost(window_, lostReport_, lostExitCode_);
  audio_.Open();
  start_ = std::chrono::steady_clock::now();
  return true;
}

std::string WindowHost::OpenWindow() {
  const char* display = std::getenv("DISPLAY");
  const char* waylandDisplay = std::getenv("WAYLAND_DISPLAY");
  const char* chosenDriver = std::getenv("SDL_VIDEODRIVER");
  const bool driverChosen = chosenDriver != nullptr && *chosenDriver != '\0';
  if (const auto driver = ChosenVideoDriver(display, waylandDisplay, chosenDriver)) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver->c_str());
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    return driverChosen ? "veln-window: cannot open a window (" + std::string(SDL_GetError()) + ").\n"
                        : NoDisplayMessage(display, waylandDisplay);
  }
  // With no display SDL falls back to drawing nowhere; nobody would see the game.
  const std::string_view driver = SDL_GetCurrentVideoDriver();
  if ((driver == "offscreen" || driver == "dummy") && !driverChosen) return NoDisplayMessage(display, waylandDisplay);
  const Size shape = ShapeOf(options_.appearance.look, options_.squarePixels);
  // The largest whole scale that fits the desktop, with room for the window's frame.
  SDL_Rect usable{0, 0, shape.width, shape.height};
  SDL_GetDisplayUsableBounds(0, &usable);
  constexpr int FrameRoom = 64;
  const int scale = std::max(1, LargestScale(shape, {usable.w, usable.h - FrameRoom}));
  window_ = SDL_CreateWindow(Title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, shape.width * scale,
                             shape.height * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ != nullptr) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    const pixels::Image& image = pixels_.image();
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, image.width, image.height);
  }
  if (texture_ == nullptr) return "veln-window: cannot open a window (" + std::string(SDL_GetError()) + ").\n";
  SDL_SetWindowMinimumSize(window_, shape.width / 2, shape.height / 2);
  // SDL copies the icon's pixels; the surface only lends them.
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(IconRgb), IconWidth, IconHeight,
                                                             24, IconWidth * 3, SDL_PIXELFORMAT_RGB24)) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  return "";
}

void WindowHost::Present(const Machine& machine) {
  const ScreenSnapshot screen = machine.Snapshot();
  const pixels::Changes& changes = pixels_.Render(screen, pixels::PhaseAt(std::chrono::nanoseconds(RealNs())));
  if (!changes.Empty()) {
    const pixels::Rect& area = changes.bounds;
    const SDL_Rect rect{area.x, area.y, area.width, area.height};
    const std::uint8_t* first =
        pixels_.image().rgb.data() + (static_cast<std::size_t>(area.y) * pixels_.image().width + area.x) * 3;
    SDL_UpdateTexture(texture_, &rect, first, pixels_.image().width * 3);
  }
  if (changes.Empty() && !redraw_) return;
  redraw_ = false;
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const Placement place = Place(ShapeOf(options_.appearance.look, options_.squarePixels), {width, height});
  const SDL_Rect target{place.x, place.y, place.width, place.height};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
  if (probe_) probe_->FrameShown(screen);
}

void WindowHost::ToggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  redraw_ = true;
}

void WindowHost::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      ++closes_;
      toldToQuit_ = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: ++closes_; break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED: redraw_ = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST: keys_.FocusLost(); break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      const unsigned modifiers = ModifiersOf(key.mod);
      if (key.scancode == SDL_SCANCODE_RETURN && (modifiers & keyboard::Alt) != 0) {
        if (event.key.repeat == 0) ToggleFullScreen();
        break;
      }
      if (!IsModifierKey(key.scancode) && event.key.repeat == 0) keyDown_ = true;
      keys_.KeyDown(static_cast<std::uint16_t>(key.scancode), modifiers, event.key.repeat != 0, RealNs());
      break;
    }
    case SDL_KEYUP: keys_.KeyUp(static_cast<std::uint16_t>(event.key.keysym.scancode)); break;
    case SDL_TEXTINPUT: keys_.Text(event.text.text, RealNs()); break;
    default:
      if (event.type == AudioOut::IdleEvent()) audio_.OnIdle();
      break;
  }
}

void WindowHost::Pump(const Machine& machine, std::optional<std::uint64_t> deadlineNs) {
  const std::uint64_t now = RealNs();
  std::uint64_t wakeNs =
      now + static_cast<std::uint64_t>(pixels::NextPhaseChange(std::chrono::nanoseconds(now)).count());
  if (deadlineNs) wakeNs = std::min(wakeNs, *deadlineNs);
  if (const auto repeat = keys_.NextRepeatNs()) wakeNs = std::min(wakeNs, *repeat);
  // SDL waits in whole milliseconds: round up, so a deadline is never woken for early and spun on.
  const std::uint64_t left = wakeNs > now ? wakeNs - now : 0;
  const int timeoutMs = static_cast<int>((left + 999'999) / 1'000'000);
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeoutMs) != 0) {
    Handle(event);
    while (SDL_PollEvent(&event) != 0) Handle(event);
  }
  keys_.Repeat(RealNs());
  // Past the deadline the caller goes on at once, and draws at its next wait.
  if (!deadlineNs || RealNs() < *deadlineNs) Present(machine);
}

void WindowHost::Deliver(Machine& machine) {
  machine.Deliver(keys_.Take());
  keyDown_ = false;
  for (; closes_ > 0; --closes_) machine.RequestEnd();  // closing the window asks the program to end
}

void WindowHost::WaitUntil(Machine& machine, std::uint64_t untilNs) {
  Present(machine);
  while (RealNs() < untilNs) {
    Pump(machine, untilNs);
    Deliver(machine);
  }
  if (RealNs() > untilNs + LateWakeNs) machine.CatchUp(RealNs());
}

void WindowHost::Idle(Machine& machine) {
  // Nothing moved the machine's clock since the last key test: the program does nothing but test.
  const bool spinning = machine.NowNs() == lastIdleClockNs_;
  Present(machine);
  if (spinning && probe_) probe_->KeyWait(machine.Snapshot());
  Pump(machine, RealNs() + (spinning ? SpinWaitNs : IdleWaitNs));
  Deliver(machine);
  machine.CatchUp(RealNs());
  lastIdleClockNs_ = machine.NowNs();
}

void WindowHost::WaitForKey(Machine& machine) {
  Present(machine);
  if (probe_) probe_->KeyWait(machine.Snapshot());
  while (machine.PendingKeys() == 0 && !machine.BreakPending()) {
    Pump(machine, std::nullopt);
    Deliver(machine);
  }
  machine.CatchUp(RealNs());
}

void WindowHost::Busy(Machine& machine) {
  Present(machine);
  KeepPace(machine);
  machine.CatchUp(RealNs());
}

// A busy program runs ahead of real time by up to a busy-loop period; a
// tone waits for real time, so that its end, which comes in real time, is
// as far from its start in sound as in machine time.
void WindowHost::KeepPace(Machine& machine) {
  while (RealNs() < machine.NowNs()) {
    Pump(machine, machine.NowNs());
    Deliver(machine);
  }
}

void WindowHost::Bell(Machine& machine) {
  Present(machine);  // what the program wrote before the bell is seen while it sounds
  KeepPace(machine);
  audio_.Set(BellHz, machine.NowNs());
  audio_.Set(0, machine.NowNs() + BellToneNs);
}

void WindowHost::Speaker(Machine& machine, unsigned hz) {
  Present(machine);
  KeepPace(machine);
  audio_.Set(hz, machine.NowNs());
}

void WindowHost::ProgramEnded(Machine& machine, int exitCode) {
  Present(machine);
  if (probe_) probe_->ProgramEnded(machine.Snapshot(), exitCode);
}

void WindowHost::Linger(const Machine& machine) {
  if (machine.Halted() || toldToQuit_) return;
  SDL_SetWindowTitle(window_, EndedTitle);
  keys_.Take();
  keyDown_ = false;
  closes_ = 0;
  Present(machine);
  while (!keyDown_ && closes_ == 0) {
    Pump(machine, std::nullopt);
    keys_.Take();
  }
}

}  // namespace pc::window
