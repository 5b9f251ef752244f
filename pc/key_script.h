#pragma once
// The --keys script: keys typed for the program from a text. Plain
// characters stand for themselves; <Enter>, <Esc>, <Tab>, <BS>, <Space>,
// <F1>..<F10>, <S-F1>..<S-F10>, <Up>, <Down>, <Left>, <Right>, <Home>,
// <End>, <PgUp>, <PgDn>, <Ins>, <Del> name keys; "<<" is a "<"; <Wait:MS>
// makes the next key arrive that long after the one before it, all the
// waits of a script coming to an hour at most; <Paste:TEXT> types TEXT at
// once as a paste, as a terminal's paste arrives.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc::keys {

struct ScriptKey {
  std::vector<uint8_t> codes;  // one code, or 0 and a scan code
  bool timed = false;          // arrives at its time, waiting or not
  int wait_ms = 0;             // after the key before it, when timed
  bool paste = false;          // the codes are a paste's characters
};

struct ScriptParse {
  std::vector<ScriptKey> keys;
  std::string error;           // empty when the script is good
};

ScriptParse ParseKeyScript(std::string_view script);

}  // namespace pc::keys
