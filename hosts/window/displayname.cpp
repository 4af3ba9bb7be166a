// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

#include "hosts/window/displayname.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "hosts/text/escaped.h"

namespace hosts::window {

namespace {

// An empty variable counts as unset, so DISPLAY="" is treated like no DISPLAY at all.
bool Set(const char* value) { return value != nullptr && *value != '\0'; }

// What a connect to the Unix socket at path (abstract when it starts with
// a NUL byte) gives: 0, or errno.
int ConnectError(std::string_view path) {
  // Zeroed, so that the bytes after the copied path are NUL and a file path is terminated without
  // a further step.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path as long as sun_path is refused too: its last byte has to stay free for the closing NUL.
  if (path.size() >= sizeof address.sun_path) return ENAMETOOLONG;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  const int result = connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
  // Kept before close, which may set errno itself.
  const int error = result == 0 ? 0 : errno;
  close(fd);
  return error;
}

// ENOENT means there is no socket file; ECONNREFUSED means the file is there but no process
// listens on it, as after a server that died.
bool NothingListens(int error) { return error == ENOENT || error == ECONNREFUSED; }

// Built by appending: GCC 12 misjudges a literal put in front of a string (-Wrestrict).
std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += Escaped(text, EchoLimit);
  quoted += '"';
  return quoted;
}

std::string WhyWaylandDisplayFailed(std::string_view name) {
  std::string path(name);
  // An absolute name is the socket's path as it stands; another is looked up in the runtime
  // directory: "wayland-0" with /run/user/1000 gives /run/user/1000/wayland-0.
  if (!name.starts_with('/')) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!Set(runtime)) return "XDG_RUNTIME_DIR, where its socket is, is not set";
    path = std::string(runtime) + "/" + path;
  }
  const int error = ConnectError(path);
  if (NothingListens(error)) return "no Wayland compositor is running there";
  if (error != 0) return std::string("its socket cannot be opened: ") + std::strerror(error);
  // The connect worked here, so a compositor listens, and the failure came after that.
  return "the compositor refused the connection";
}

}  // namespace

std::optional<XDisplayName> ParseXDisplayName(std::string_view name) {
  // The last colon divides, so a host that has colons itself stays whole: "::1:0" gives host "::1"
  // and number 0.
  const std::size_t colon = name.rfind(':');
  if (colon == std::string_view::npos) return std::nullopt;
  XDisplayName parsed{std::string(name.substr(0, colon)), 0};
  std::string_view rest = name.substr(colon + 1);
  const std::size_t dot = rest.find('.');
  const std::string_view number = rest.substr(0, dot);
  // A missing screen counts as "0" to pass the check below; the screen is checked but not kept, so
  // ":10.2" gives number 10.
  const std::string_view screen = dot == std::string_view::npos ? std::string_view("0") : rest.substr(dot + 1);
  const auto digits = [](std::string_view part) {
    // At most six digits, so std::stoi can neither overflow nor throw; signs, blanks and a second
    // dot fail as well.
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
  // Only a display on this machine has a Unix socket to try; "localhost:10" already ends here.
  if (!parsed->host.empty() && parsed->host != "unix")
    return "its X server cannot be reached or refused the connection";
  const std::string path = "/tmp/.X11-unix/X" + std::to_string(parsed->number);
  int error = ConnectError(std::string(1, '\0') + path);  // the abstract socket, then the file
  // The second result replaces the first, so the messages below speak of the socket file.
  if (error != 0) error = ConnectError(path);
  if (NothingListens(error)) return "no X server is running there";
  if (error != 0) return "its socket cannot be opened: " + std::string(std::strerror(error));
  return "its X server refused the connection (is XAUTHORITY right?)";
}

std::string NoDisplayMessage(const char* display, const char* waylandDisplay) {
  // Past this return at least one display is set, so the sentence begun below gets its ending.
  if (!Set(display) && !Set(waylandDisplay)) {
    return "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)";
  }
  std::string message = "cannot open a window on ";
  if (Set(display)) message += "the X display " + Quoted(display) + ": " + WhyXDisplayFailed(display);
  if (Set(display) && Set(waylandDisplay)) message += "; nor on ";
  if (Set(waylandDisplay)) {
    message += "the Wayland display " + Quoted(waylandDisplay) + ": " + WhyWaylandDisplayFailed(waylandDisplay);
  }
  return message;
}

}  // namespace hosts::window
