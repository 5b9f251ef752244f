#pragma once
// The two help pages: how to run the program from its command line, and how
// the single average shown with each test is worked out.
namespace app {

// Writes in the current text window and waits for Enter three times.
void ShowHelpPages();

}  // namespace app
