#pragma once
// The keyboard as the program sees it: the type-ahead queue of the virtual
// PC, fed by the front-end and, before it, by the key script.
#include <cstdint>
#include <vector>

#include "pc/key_script.h"

namespace pc::keyboard {

void SetScript(std::vector<pc::keys::ScriptKey> script);

// Takes what the front-end and the script's timed keys have ready into the
// queue, waiting at most timeout_ms.
void Pump(int timeout_ms);

// Thrown where a key is waited for that can never come: a headless run
// whose key script is used up. The program's end decides what follows.
struct KeysExhausted {};

// Waits until a code is in the queue and takes it. A script key is typed
// here, when the program waits. Throws KeysExhausted when none can come.
uint8_t TakeKey();
bool KeyWaiting();

// A flush discards the keys typed ahead only after a stretch of the
// program's own work (pc/key_read_clock.h).
void Flush();
// Flush, but a paste's keys waiting at the front of the queue stay: a paste
// is typed whole into a line even after the program's work.
void FlushKeepingPaste();


// Puts host key codes into the queue (front-ends call this); a paste's
// codes are marked as such.
void Push(const std::vector<uint8_t>& codes, bool paste = false);

}  // namespace pc::keyboard
