// Text from outside (an argument, an environment variable, a display's
// name) as it may be written back to a terminal in a message.
#pragma once

#include <string>
#include <string_view>

namespace hosts {

// text as it may be shown on a terminal: a backslash, control characters
// (C0, DEL and C1) and bytes that are not UTF-8 become visible escapes
// (\\, \e, \n, \x01, \u009b, \xff), so an argument echoed in a message
// never drives the terminal; other characters stay as they are.
std::string Escaped(std::string_view text);

}  // namespace hosts
