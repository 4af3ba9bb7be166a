// veln in a web page: the game on the virtual PC, its host the page.
#include <string>

#include "exitreport/exitreport.h"
#include "game/program.h"
#include "hosts/web/host.h"
#include "hosts/web/page.h"
#include "pc/host.h"
#include "programs/veln-web/guide.h"

int main() {
  pc::web::PageBindKeys();
  pc::web::WebHost host(VelnScreenGuide());
  pc::MachineConfig config = pc::ShippedConfig();
  config.timeOfDayStartMs = static_cast<std::uint64_t>(pc::web::PageTimeOfDayMs());
  pc::Machine machine(host, config);
  int code = 0;
  std::string report;
  try {
    code = machine.Run(VelnMain);
    // The page repeats the line the exit report wrote on the screen.
    if (code > 0) report = ExitCategory(code) + " " + std::to_string(code) + ": " + ExitMessage(code);
  } catch (...) {
    code = 70;
    report = "internal error; the program was stopped";
  }
  host.Finish(machine, code, report);
  return 0;
}
