#pragma once
// What --version prints: the program's version and the commit it was built
// from, "Ratebox 2.0 (g1234abc)" ("-dirty" after the hash when the tracked
// files differed from it), or "Ratebox 2.0" alone when built without git.
// The definition is made at build time.

namespace host {
const char* VersionLine();
}  // namespace host
