// The printer on Linux. A device is opened without blocking and every write
// waits at most kTimeOutMs for the device to take bytes, as the BIOS gave
// up on a printer that did not answer; a file is replaced; "|COMMAND" runs
// the user's own command through /bin/sh -c with the printout on its
// standard input (its output is discarded, its error output kept for the
// time-out line).
#include "host/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/shutdown.h"
#include "host/signal_state.h"
#include "host/whole_file.h"
#include "host/stop_signals.h"

namespace host::printer {

namespace files = host::files;

namespace {

constexpr const char* kDefaultDevices[] = {"/dev/usb/lp0", "/dev/lp0"};

// The printer command that runs, for the shutdown chain to end it on any
// end of the program (an ending signal among them): the signal state's part.
PrinterCommandState& CommandRecord() { return stop_signals::signal_state.printer_command; }

std::string SystemReason(const char* what, const std::string& destination, int error) {
  return std::string(what) + " " + destination + ": " + std::strerror(error);
}

// Waits up to timeout_ms for the command to end; true once it has (and has
// been reaped, its status in status). An ending signal cuts the wait short.
bool WaitForCommand(pid_t pid, int timeout_ms, int& status) {
  constexpr int kStepMs = 10;
  for (int waited_ms = 0;; waited_ms += kStepMs) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) return true;
    if (waited_ms >= timeout_ms || stop_signals::EndDue()) return false;
    pollfd wake{stop_signals::WakeFd(), POLLIN, 0};
    poll(&wake, 1, kStepMs);
  }
}

// Ends the command's whole group: SIGTERM, and SIGKILL to what is left
// after grace_ms; the command is reaped.
void EndCommandGroup(pid_t pid, int grace_ms) {
  kill(-pid, SIGTERM);
  int status = 0;
  constexpr int kStepMs = 10;
  bool reaped = false;
  for (int waited_ms = 0; waited_ms < grace_ms; waited_ms += kStepMs) {
    if (!reaped) reaped = waitpid(pid, &status, WNOHANG) != 0;
    if (reaped && kill(-pid, 0) != 0) break;   // the whole group is gone
    usleep(kStepMs * 1000);
  }
  kill(-pid, SIGKILL);
  if (!reaped) waitpid(pid, &status, 0);
}

void EndLiveCommand() {
  if (CommandRecord().live_command > 0) EndCommandGroup(CommandRecord().live_command, kEndGraceMs);
  CommandRecord().live_command = 0;
}

void RememberCommand(pid_t pid) {
  if (!CommandRecord().end_registered) host::RegisterShutdownStep(EndLiveCommand);
  CommandRecord().end_registered = true;
  CommandRecord().live_command = pid;
}

bool IsCommand(const std::string& destination) {
  return !destination.empty() && destination[0] == '|';
}

std::string CommandOf(const std::string& destination) {
  size_t start = 1;
  while (start < destination.size() && destination[start] == ' ') ++start;
  return destination.substr(start);
}

// The first line the command wrote to its standard error, if any.
std::string CommandErrorLine(int fd) {
  if (fd < 0) return {};
  char text[256] = {};
  const ssize_t got = pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return {};
  std::string line(text, static_cast<size_t>(got));
  const size_t end = line.find('\n');
  if (end != std::string::npos) line.resize(end);
  return line;
}

void IgnoreSigpipe() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (sigaction(SIGPIPE, &ignore, &CommandRecord().saved_sigpipe) == 0) CommandRecord().sigpipe_saved = true;
}

void RestoreSigpipe() {
  if (CommandRecord().sigpipe_saved) sigaction(SIGPIPE, &CommandRecord().saved_sigpipe, nullptr);
  CommandRecord().sigpipe_saved = false;
}

bool StartCommand(const std::string& destination, Printer& printer, std::string& reason) {
  const std::string command = CommandOf(destination);
  if (command.empty()) {
    reason = "no printer command after \"|\"";
    return false;
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    reason = SystemReason("cannot start the printer command", command, errno);
    return false;
  }
  FILE* errors = std::tmpfile();
  const int errors_fd = errors ? dup(fileno(errors)) : -1;
  if (errors) std::fclose(errors);

  const pid_t pid = fork();
  if (pid < 0) {
    const int error = errno;
    close(ends[0]);
    close(ends[1]);
    if (errors_fd >= 0) close(errors_fd);
    reason = SystemReason("cannot start the printer command", command, error);
    return false;
  }
  if (pid == 0) {
    // A group of its own, so that the command and all it starts can be
    // ended together.
    setpgid(0, 0);
    stop_signals::DefaultsForChild();
    dup2(ends[0], STDIN_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) dup2(null_fd, STDOUT_FILENO);
    if (errors_fd >= 0) dup2(errors_fd, STDERR_FILENO);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(pid, pid);   // also here: whichever of the two runs first
  close(ends[0]);
  fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
  IgnoreSigpipe();
  RememberCommand(pid);
  printer.fd = ends[1];
  printer.command_pid = static_cast<int>(pid);
  printer.command_errors_fd = errors_fd;
  return true;
}

}  // namespace

namespace {
const char* FoundDevice() {
  for (const char* device : kDefaultDevices) {
    if (access(device, F_OK) == 0) return device;
  }
  return nullptr;
}
}  // namespace

std::string Destination(const std::string& chosen) {
  if (!chosen.empty()) return chosen;
  const char* device = FoundDevice();
  return device != nullptr ? device : kDefaultDevices[1];
}

bool Found(const std::string& chosen) { return !chosen.empty() || FoundDevice() != nullptr; }

bool Open(const std::string& destination, Printer& printer, std::string& reason) {
  printer = Printer{};
  printer.destination = destination;
  if (IsCommand(destination)) return StartCommand(destination, printer, reason);

  struct stat info {};
  // A device or a named pipe is written without blocking, so that one that
  // takes nothing cannot hold the program; anything else is a file, which
  // is written whole at the end.
  const bool is_device =
      stat(destination.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode));
  if (!is_device) {
    const std::string folder = files::FolderOf(destination);
    if (access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0) {
      reason = SystemReason("cannot open the printer", destination, errno);
      return false;
    }
    printer.to_file = true;
    return true;
  }
  printer.fd = open(destination.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (printer.fd < 0) {
    reason = SystemReason("cannot open the printer", destination, errno);
    return false;
  }
  return true;
}

bool Send(Printer& printer, const uint8_t* bytes, size_t count, std::string& reason) {
  if (printer.to_file) {
    printer.file_bytes.append(reinterpret_cast<const char*>(bytes), count);
    return true;
  }
  size_t sent = 0;
  while (sent < count) {
    const ssize_t wrote = write(printer.fd, bytes + sent, count - sent);
    if (wrote > 0) {
      sent += static_cast<size_t>(wrote);
      continue;
    }
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // An ending signal wakes the wait: the program ends as the signal.
      pollfd waiting[2] = {{printer.fd, POLLOUT, 0}, {stop_signals::WakeFd(), POLLIN, 0}};
      const int ready = poll(waiting, 2, printer.time_out_ms);
      if (stop_signals::EndDue()) {
        reason = "the printout was cut short by a signal";
        return false;
      }
      if (ready > 0 && (waiting[0].revents & POLLOUT)) continue;
      if (ready < 0 && errno == EINTR) continue;
      reason = "the printer " + printer.destination + " took no bytes for " +
               std::to_string(printer.time_out_ms / 1000) + " seconds";
      return false;
    }
    const int error = wrote < 0 ? errno : EIO;
    reason = error == EPIPE ? "the printer command " + CommandOf(printer.destination) +
                                  " stopped reading the printout"
                            : SystemReason("cannot write to the printer", printer.destination,
                                           error);
    const std::string said = CommandErrorLine(printer.command_errors_fd);
    if (!said.empty()) reason += " (" + said + ")";
    return false;
  }
  return true;
}

bool Close(Printer& printer, std::string& reason) {
  bool ok = true;
  if (printer.to_file) {
    const files::WholeFileResult written = files::WriteWholeFile(printer.destination, printer.file_bytes);
    if (!written.Ok()) {
      reason = SystemReason("cannot finish the printout on", printer.destination, written.errno_value);
      ok = false;
    }
    printer.to_file = false;
    printer.file_bytes.clear();
  }
  if (printer.fd >= 0 && close(printer.fd) != 0 && printer.command_pid < 0) {
    reason = SystemReason("cannot finish the printout on", printer.destination, errno);
    ok = false;
  }
  printer.fd = -1;
  if (printer.command_pid >= 0) {
    int status = 0;
    // The time-out bounds the wait for the command to end, too.
    const bool ended = WaitForCommand(printer.command_pid, printer.time_out_ms, status);
    RestoreSigpipe();
    if (!ended) {
      EndCommandGroup(printer.command_pid, printer.end_grace_ms);
      CommandRecord().live_command = 0;
      if (ok)
        reason = stop_signals::EndDue() ? "the printout was cut short by a signal"
                                        : "the printer command " + CommandOf(printer.destination) +
                                              " did not end within " + std::to_string(printer.time_out_ms / 1000) +
                                              " seconds of the printout's end";
      ok = false;
    }
    CommandRecord().live_command = 0;
    const bool succeeded = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (ended && !succeeded && ok) {
      const std::string command = CommandOf(printer.destination);
      reason = WIFEXITED(status)
                   ? "the printer command " + command + " ended with exit status " +
                         std::to_string(WEXITSTATUS(status))
                   : "the printer command " + command + " did not end normally";
      const std::string said = CommandErrorLine(printer.command_errors_fd);
      if (!said.empty()) reason += " (" + said + ")";
      ok = false;
    }
    printer.command_pid = -1;
  }
  if (printer.command_errors_fd >= 0) close(printer.command_errors_fd);
  printer.command_errors_fd = -1;
  return ok;
}

}  // namespace host::printer
