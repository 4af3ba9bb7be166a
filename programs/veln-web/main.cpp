// veln in a web page: the game on the virtual PC, its host the page.
#include <string>

#include "exitreport/exitreport.h"
#include "game/lookahead.h"
#include "game/program.h"
#include "hosts/launch/run.h"
#include "hosts/pixels/pixels.h"
#include "hosts/web/host.h"
#include "hosts/web/page.h"
#include "pc/host.h"
#include "programs/veln-web/guide.h"

int main() {
  pc::web::PageBindKeys();
  if (pc::web::PageStrongComputer()) ChosenComputerStrategy = ComputerStrategy::LookAhead;
  const pc::pixels::Appearance appearance = pc::web::PageAppearance();
  pc::web::WebHost host(VelnScreenGuide(), appearance);
  const bool monochrome = appearance.look == pc::pixels::Look::Monochrome;
  pc::MachineConfig config = pc::ShippedConfig(monochrome ? pc::Adapter::Monochrome : pc::Adapter::Colour);
  config.timeOfDayStartMs = static_cast<std::uint64_t>(pc::web::PageTimeOfDayMs());
  pc::Machine machine(host, config);
  host.Start(machine);
  const pc::RunEnd end = pc::RunProgram(machine, VelnMain);
  // The page repeats the line the exit report wrote on the screen.
  const std::string report =
      end.how == pc::RunEnd::How::Failed ? std::string(pc::RunEnd::FailureNote) : ExitReportLine(end.exitCode);
  host.Finish(machine, {end.exitCode, report, true});
  return 0;
}
