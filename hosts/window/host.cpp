// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/window/host.h"

#include <SDL_syswm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/keyboard/keytable.h"
#include "hosts/window/display.h"
#include "hosts/window/displayname.h"
#include "hosts/window/icon.h"
#include "hosts/window/layout.h"

namespace hosts::window {

namespace {

// After an error the last screen stays under this title, after the program's own.
constexpr const char* EndedTitle = " has ended \xe2\x80\x93 a key or the close button closes this window";

unsigned ModifiersOf(Uint16 mod) {
  unsigned modifiers = keyboard::NoModifier;
  if ((mod & KMOD_SHIFT) != 0) modifiers |= keyboard::Shift;
  if ((mod & KMOD_CTRL) != 0) modifiers |= keyboard::Ctrl;
  if ((mod & KMOD_ALT) != 0) modifiers |= keyboard::Alt;
  if ((mod & KMOD_NUM) != 0) modifiers |= keyboard::NumLock;
  return modifiers;
}

// X takes a key released and pressed again within 2 ms (text typed by a
// program: "ll", "00") for a desktop repeat, and SDL flags the second press
// as one. The X events themselves tell: a real repeat comes with no release
// before it (SDL asks X for detectable repeats). releasedKey is the key of
// the last X key event if that was a release; the result is whether the
// message is a press of that key again (and the next key-down with it).
bool SecondPress(const SDL_SysWMmsg& message, unsigned& releasedKey, bool secondPress) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (message.subsystem == SDL_SYSWM_X11) {
    const XEvent& event = message.msg.x11.event;
    if (event.type != KeyPress && event.type != KeyRelease) return secondPress;
    const unsigned released = releasedKey;
    releasedKey = event.type == KeyRelease ? event.xkey.keycode : 0;
    return event.type == KeyPress && event.xkey.keycode == released;
  }
#endif
  (void)message;
  (void)releasedKey;
  return secondPress;
}

bool IsModifierKey(SDL_Scancode code) { return code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI; }

}  // namespace

WindowHost::WindowHost(const Options& options, pacing::Ending lostDisplay)
    : options_(options),
      start_(std::chrono::steady_clock::now()),
      pixels_(options.appearance),
      lostDisplay_(std::move(lostDisplay)) {}

WindowHost::~WindowHost() {
  LetWindowGo();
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

bool WindowHost::Open(pc::Machine&) {
  // The close button is the player's Ctrl-Break, not a quit: only a signal
  // from outside (SIGINT, SIGTERM) comes as SDL_QUIT.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A text screen is drawn cheaply without OpenGL: where there is no GPU,
  // OpenGL on a software rasteriser costs milliseconds and a dozen threads
  // a frame. The window's own surface takes only the changed rectangles;
  // SDL_RENDER_DRIVER in the environment chooses one of SDL's renderers
  // instead.
  useRenderer_ = std::getenv("SDL_RENDER_DRIVER") != nullptr;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
    std::fprintf(stderr, "%s: %s.\n", options_.program.c_str(), problem.c_str());
    return false;
  }
  TreatHangupAndQuitAsTerminate();
  EndWhenXDisplayLost(window_, options_.program, lostDisplay_.report, lostDisplay_.exitCode);
  audio_.Open(options_.program);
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
  TakeXErrors(options_.program);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    return driverChosen ? "cannot open a window (" + std::string(SDL_GetError()) + ")"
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
  window_ =
      SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, shape.width * scale,
                       shape.height * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ != nullptr && useRenderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (window_ == nullptr || (!useRenderer_ && SDL_GetWindowSurface(window_) == nullptr))
    return "cannot open a window (" + std::string(SDL_GetError()) + ")";
  if (renderer_ != nullptr) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    const pixels::Image& image = pixels_.image();
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, image.width, image.height);
  }
  if (useRenderer_ && texture_ == nullptr) return "cannot open a window (" + std::string(SDL_GetError()) + ")";
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // for the X events behind a key's "repeat"
  SDL_SetWindowMinimumSize(window_, shape.width / 2, shape.height / 2);
  // SDL copies the icon's pixels; the surface only lends them.
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(IconRgb), IconWidth, IconHeight,
                                                             24, IconWidth * 3, SDL_PIXELFORMAT_RGB24)) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  return "";
}

void WindowHost::Present(pc::Machine& machine, pacing::BlinkPhase phase, bool) { Draw(machine, phase); }

void WindowHost::Draw(const pc::Machine& machine, pacing::BlinkPhase phase) {
  const pc::ScreenSnapshot screen = machine.Snapshot();
  blinks_ = pacing::WhatBlinks(screen);
  const pixels::Changes& changes = pixels_.Render(screen, phase);
  if (!useRenderer_) {
    if (!changes.Empty() || redraw_) DrawOnSurface(changes);
    return;
  }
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
}

// Scales the image's changed rectangle (all of it after redraw_) into the
// window's surface, nearest pixel, and sends only that rectangle to the
// display.
void WindowHost::DrawOnSurface(const pixels::Changes& changes) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const pixels::Image& image = pixels_.image();
  const Placement place = Place(ShapeOf(options_.appearance.look, options_.squarePixels), {surface->w, surface->h});
  pixels::Rect area = changes.bounds;
  if (redraw_) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    area = {0, 0, image.width, image.height};
  }
  // The window's pixels whose image pixel, floor(d * image / place), lies in area.
  const auto first = [](int at, int size, int placed) { return (at * placed + size - 1) / size; };
  const SDL_Rect rect{
      place.x + first(area.x, image.width, place.width), place.y + first(area.y, image.height, place.height),
      first(area.x + area.width, image.width, place.width) - first(area.x, image.width, place.width),
      first(area.y + area.height, image.height, place.height) - first(area.y, image.height, place.height)};
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const int bytes = surface->format->BytesPerPixel;
  for (int y = rect.y; y < rect.y + rect.h; ++y) {
    const int sourceY = (y - place.y) * image.height / place.height;
    auto* out = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    for (int x = rect.x; x < rect.x + rect.w; ++x) {
      const int sourceX = (x - place.x) * image.width / place.width;
      const std::uint8_t* rgb =
          image.rgb.data() + (static_cast<std::size_t>(sourceY) * image.width + static_cast<std::size_t>(sourceX)) * 3;
      const Uint32 pixel = SDL_MapRGB(surface->format, rgb[0], rgb[1], rgb[2]);
      std::memcpy(out + static_cast<std::ptrdiff_t>(x) * bytes, &pixel, static_cast<std::size_t>(bytes));
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (redraw_) {
    SDL_UpdateWindowSurface(window_);
  } else {
    SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
  }
  redraw_ = false;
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
    case SDL_SYSWMEVENT: {
      secondPress_ = SecondPress(*event.syswm.msg, releasedKey_, secondPress_);
      break;
    }
    case SDL_KEYDOWN: {
      const SDL_Keysym& key = event.key.keysym;
      const bool repeat = event.key.repeat != 0 && !secondPress_;
      secondPress_ = false;
      const unsigned modifiers = ModifiersOf(key.mod);
      if (key.scancode == SDL_SCANCODE_RETURN && (modifiers & keyboard::Alt) != 0) {
        if (!repeat) ToggleFullScreen();
        break;
      }
      if (!IsModifierKey(key.scancode) && !repeat) keyDown_ = true;
      keys_.KeyDown(static_cast<std::uint16_t>(key.scancode), modifiers, repeat, RealNs());
      break;
    }
    case SDL_KEYUP: keys_.KeyUp(static_cast<std::uint16_t>(event.key.keysym.scancode)); break;
    case SDL_TEXTINPUT: keys_.Text(event.text.text, RealNs()); break;
    default:
      if (event.type == AudioOut::IdleEvent()) audio_.OnIdle();
      break;
  }
}

void WindowHost::WaitForEvents(const pacing::EventWait& wait) {
  SDL_Event event;
  const int timeoutMs = wait.TimeoutMs();
  if (timeoutMs < 0 ? SDL_WaitEvent(&event) != 0 : SDL_WaitEventTimeout(&event, timeoutMs) != 0) {
    Handle(event);
    while (SDL_PollEvent(&event) != 0) Handle(event);
  }
  keys_.Repeat(RealNs());
}

void WindowHost::AwaitEvents(pc::Machine& machine, const pacing::EventWait& wait) {
  WaitForEvents(wait);
  Deliver(machine);
  if (redraw_) Draw(machine, Phase());
}

void WindowHost::Deliver(pc::Machine& machine) {
  HandOver(machine, keys_.Take());
  keyDown_ = false;
  for (; closes_ > 0; --closes_) machine.RequestEnd();  // closing the window asks the program to end
}

void WindowHost::Sound(pc::Machine&, const pacing::Tone& tone) {
  audio_.Set(tone.hz, tone.atNs);
  if (tone.untilNs) audio_.Set(0, *tone.untilNs);
}

void WindowHost::Close(pc::Machine& machine, const pacing::Ending& ending) {
  if (!ending.keepShown || machine.Halted() || toldToQuit_) return;
  SDL_SetWindowTitle(window_, (options_.title + EndedTitle).c_str());
  keys_.Take();
  keyDown_ = false;
  closes_ = 0;
  Draw(machine, Phase());
  while (!keyDown_ && closes_ == 0) {
    const std::optional<std::uint64_t> repeat = keys_.NextRepeatNs();
    std::optional<std::uint64_t> wake = pacing::NextChangeNs(RealNs(), blinks_);
    if (repeat) wake = std::min(wake.value_or(*repeat), *repeat);
    WaitForEvents(pacing::EventWait::Until(wake, RealNs()));
    keys_.Take();
    Draw(machine, Phase());
  }
}

}  // namespace hosts::window
