#include "hosts/window/display.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "hosts/launch/commandline.h"

namespace pc::window {

namespace {

bool Set(const char* value) { return value != nullptr && *value != '\0'; }

// What a connect to the Unix socket at path (abstract when it starts with
// a NUL byte) gives: 0, or errno.
int ConnectError(std::string_view path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return ENAMETOOLONG;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  const int result = connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
  const int error = result == 0 ? 0 : errno;
  close(fd);
  return error;
}

bool NothingListens(int error) { return error == ENOENT || error == ECONNREFUSED; }

std::string Quoted(std::string_view text) { return "\"" + Escaped(text) + "\""; }

std::string WhyWaylandDisplayFailed(std::string_view name) {
  std::string path(name);
  if (!name.starts_with('/')) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!Set(runtime)) return "XDG_RUNTIME_DIR, where its socket is, is not set";
    path = std::string(runtime) + "/" + path;
  }
  const int error = ConnectError(path);
  if (NothingListens(error)) return "no Wayland compositor is running there";
  if (error != 0) return std::string("its socket cannot be opened: ") + std::strerror(error);
  return "the compositor refused the connection";
}

// Where the display is lost: Xlib's handler must not return, and may only end the process.
std::string DisplayName;
std::string Report;
int LostExitCode = 0;

[[noreturn]] void EndLost(const std::string& why) {
  const std::string lines = "veln-window: " + why + ".\n" + Report;
  const char* bytes = lines.data();
  std::size_t left = lines.size();
  while (left > 0) {
    const ssize_t written = write(STDERR_FILENO, bytes, left);
    if (written <= 0) break;
    bytes += written;
    left -= static_cast<std::size_t>(written);
  }
  _exit(LostExitCode);
}

int OnIoError(Display* /*display*/) { EndLost("the connection to the display " + Quoted(DisplayName) + " was lost"); }

// A window or drawable that is no longer there: another client destroyed
// the window (without a window manager nothing stops it). Any other error
// is reported as Xlib would, and also ends the program.
int OnError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) {
    EndLost("another program destroyed the window");
  }
  std::array<char, 128> text{};
  XGetErrorText(display, error->error_code, text.data(), static_cast<int>(text.size()));
  EndLost("X error: " + std::string(text.data()) + " (request " + std::to_string(error->request_code) + ")");
}

void AsTerminate(int /*signal*/) { raise(SIGTERM); }

}  // namespace

std::optional<XDisplayName> ParseXDisplayName(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  XDisplayName parsed{std::string(name.substr(0, colon)), 0};
  std::string_view rest = name.substr(colon + 1);
  const std::size_t dot = rest.find('.');
  const std::string_view number = rest.substr(0, dot);
  const std::string_view screen = dot == std::string_view::npos ? std::string_view("0") : rest.substr(dot + 1);
  const auto digits = [](std::string_view part) {
    return !part.empty() && part.size() <= 6 && part.find_first_not_of("0123456789") == std::string_view::npos;
  };
  if (!digits(number) || !digits(screen)) return std::nullopt;
  parsed.number = std::stoi(std::string(number));
  return parsed;
}

std::optional<std::string> ChosenVideoDriver(const char* display, const char* waylandDisplay, const char* videoDriver) {
  if (Set(videoDriver)) return std::nullopt;  // the user's own choice
  if (Set(display) && !Set(waylandDisplay)) return "x11";
  return std::nullopt;
}

std::string WhyXDisplayFailed(std::string_view name) {
  const auto parsed = ParseXDisplayName(name);
  if (!parsed) return "that is not an X display name such as :0";
  if (!parsed->host.empty() && parsed->host != "unix")
    return "its X server cannot be reached or refused the connection";
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(parsed->number);
  int error = ConnectError(std::string(1, '\0') + path);  // the abstract socket, then the file
  if (error != 0) error = ConnectError(path);
  if (NothingListens(error)) return "no X server is running there";
  if (error != 0) return "its socket cannot be opened: " + std::string(std::strerror(error));
  return "its X server refused the connection (is XAUTHORITY right?)";
}

std::string NoDisplayMessage(const char* display, const char* waylandDisplay) {
  if (!Set(display) && !Set(waylandDisplay)) {
    return "veln-window: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set).\n";
  }
  std::string message = "veln-window: cannot open a window on ";
  if (Set(display)) message += "the X display " + Quoted(display) + ": " + WhyXDisplayFailed(display);
  if (Set(display) && Set(waylandDisplay)) message += "; nor on ";
  if (Set(waylandDisplay)) {
    message += "the Wayland display " + Quoted(waylandDisplay) + ": " + WhyWaylandDisplayFailed(waylandDisplay);
  }
  return message + ".\n";
}

QuietStandardError::QuietStandardError() {
  std::fflush(stderr);
  const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere < 0) return;
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ >= 0) dup2(nowhere, STDERR_FILENO);
  close(nowhere);
}

QuietStandardError::~QuietStandardError() {
  if (saved_ < 0) return;
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

bool EndWhenXDisplayLost(SDL_Window* window, std::string report, int exitCode) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  DisplayName = DisplayString(info.info.x11.display);
  Report = std::move(report);
  LostExitCode = exitCode;
  XSetIOErrorHandler(OnIoError);
  XSetErrorHandler(OnError);
  return true;
}

void TreatHangupAndQuitAsTerminate() {
  struct sigaction terminate {};
  sigaction(SIGTERM, nullptr, &terminate);
  if (terminate.sa_handler == SIG_DFL || terminate.sa_handler == SIG_IGN) return;  // SDL_QUIT does not come from it
  struct sigaction action {};
  action.sa_handler = AsTerminate;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
}

}  // namespace pc::window
