#pragma once
// The records the whole program owns: made once by main, living until its
// end, and handed by reference to each test run and to the seams it builds.
// Each record is written only through its owner's functions.
#include "app/output_wiring.h"
#include "app/run_configuration.h"
#include "app/run_outcome.h"
#include "graph/graph_state.h"
#include "graph/palette.h"
#include "settings/run_settings.h"

namespace app {

struct Program {
  explicit Program(RunConfiguration given) : configuration(std::move(given)) {}
  Program() = default;
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The options and the split command line: set by main, read by the rest.
  RunConfiguration configuration;
  // The test's settings: the menu, the command line and the run's set-up.
  settings::TestSettings settings;
  // The colours shown at start-up and black, read once the screen is up.
  graph::Palettes palettes;
  // The open graph's record: graph/'s alone.
  graph::GraphState graph;
  // The log's files and the file decided for the run.
  ProgramLog log;
  // What the runs leave for the end: its exit code and summary lines.
  RunOutcome outcome;
};

}  // namespace app
