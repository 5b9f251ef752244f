#pragma once
// The printer on the first parallel port, as the BIOS printer service gave
// it: bytes in, and a time-out when the printer cannot take them. Here the
// bytes of a printout go to --printer=PATH: a device, a file (replaced by
// each printout) or "|COMMAND", a command run through /bin/sh with the
// printout on its standard input. Without the option: /dev/usb/lp0 or
// /dev/lp0, whichever exists.
#include <cstddef>
#include <cstdint>
#include <string>

namespace host::printer {

// How long a device or command may refuse bytes before it counts as the
// BIOS time-out.
constexpr int kTimeOutMs = 30000;
// How long a printer command's group has to end once asked (SIGTERM), before
// what is left of it is killed.
constexpr int kEndGraceMs = 2000;

// The destination of the printouts to the printer chosen with --printer (a
// device, a file or "|COMMAND"; the virtual PC's printer port keeps it);
// empty: the default device.
std::string Destination(const std::string& chosen);
// False when none is chosen and no default device exists.
bool Found(const std::string& chosen);

// One printout's connection to the printer.
struct Printer {
  std::string destination;
  int fd = -1;             // where the bytes are written
  int command_pid = -1;    // the printer command, when there is one
  int command_errors_fd = -1;  // what the command wrote to its standard error
  int time_out_ms = kTimeOutMs;   // how long the printer may refuse bytes, or a command take to end
  int end_grace_ms = kEndGraceMs;  // how long a command that did not end has once asked to
  bool to_file = false;    // a plain file: the printout is kept here and
  std::string file_bytes;  // written whole when it ends
};

// Each answers false with the reason when the printer cannot be opened or
// stops taking bytes.
bool Open(const std::string& destination, Printer& printer, std::string& reason);
bool Send(Printer& printer, const uint8_t* bytes, size_t count, std::string& reason);
// Ends the printout: a device is closed, a file takes the whole printout in
// one step (an earlier printout stays when it cannot), a command is waited
// for and must end with exit status 0.
bool Close(Printer& printer, std::string& reason);

}  // namespace host::printer
