#pragma once
// TEMPORARY: a one-page stand-in for the help pages until they are written;
// it shows the command line's form and waits for Enter.
namespace app {

void ShowHelpPages();

}  // namespace app
