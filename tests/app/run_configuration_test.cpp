// The run's configuration, made once into the program's records: what it
// holds is what the program reads; the waits' clock and the printer are
// main's to set, so a test that chose its clock keeps it.
#include "app/run_configuration.h"

#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/program_records.h"
#include "host/clock.h"
#include "host/printer.h"
#include "pc/virtual_pc.h"
#include "pc/machine_clock.h"

namespace {

TEST(RunConfiguration, TheProgramKeepsItsConfigurationButSetsNeitherTheClockNorThePrinter) {
  app::RunConfiguration configuration;
  configuration.platform.pause_clock = host::clock::PauseClock::Virtual;
  configuration.platform.printer = "|lpr";
  configuration.platform.json_file = "-";
  configuration.command_line = app::CommandLine("/c9:fast y");
  const app::Program program(configuration);
  EXPECT_EQ(pc::clock::CurrentPauseClock(), host::clock::PauseClock::Real);
  EXPECT_NE(host::printer::Destination(pc::machine.printer_port), "|lpr");
  const app::RunConfiguration& kept = program.configuration;
  EXPECT_EQ(kept.platform.printer, "|lpr");
  EXPECT_EQ(kept.platform.json_file, "-");
  EXPECT_EQ(kept.command_line.SwitchNumber('c', true), 9);
  EXPECT_EQ(kept.command_line.SwitchText('C', false), "fast");
  EXPECT_EQ(kept.command_line.PlainWord(1), "y");

  pc::clock::SetPauseClock(host::clock::PauseClock::Virtual);
  const app::Program unconfigured;
  EXPECT_EQ(pc::clock::CurrentPauseClock(), host::clock::PauseClock::Virtual);
  pc::clock::SetPauseClock(host::clock::PauseClock::Real);
  EXPECT_FALSE(unconfigured.configuration.command_line.SwitchPresent('C', false));
  EXPECT_EQ(unconfigured.configuration.command_line.PlainWordCount(), 0u);
}

}  // namespace
