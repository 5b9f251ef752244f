#pragma once
// The settings of the whole program: which drives to test and how. One
// record, the program's (app::Program), living as long as it; every test
// run resets part of it.
#include <array>
#include <cstdint>
#include <string>

#include "settings/pass_statistic.h"

namespace settings {

constexpr int kMaxDrives = 26;
constexpr size_t kMaxDriveList = 26;
constexpr size_t kMaxComment = 50;
constexpr size_t kMaxLogFileName = 79;

enum class ReadMode : uint8_t { Repeat, Sequential };

struct TestDrive {
  char letter = 0;                 // upper case
  uint8_t drive_number = 0;        // 0 = A:
  int32_t passes = 1;              // passes at each block size
  int32_t calibration_sector = 0;  // in a drive's record: the one it was measured from
  std::string comment;             // at most 50 characters
};

struct TestSettings {
  std::string drive_list;          // letters in test order, at most 26
  std::array<TestDrive, kMaxDrives> drives{};  // entry j-1 for the j-th letter
  ReadMode read_mode = ReadMode::Repeat;
  std::string passes_text = "1";   // entry 1's passes (one digit, two with --passes)
  bool live_pass_points = false;   // every pass plotted as a dot
  bool draw_intervals = false;     // each block size's 95% interval of the median drawn at its point
  settings::PassStatistic statistic = settings::PassStatistic::Mean;  // how a block size's passes make its time
  int32_t passes_of_run = 0;       // the passes of every drive of the run; 0: each drive's own
  bool log_on = false;
  std::string log_file_name;       // at most 79 characters
  bool unattended = false;         // command-line "+"
  bool quit = false;
  bool first_menu_entry = true;    // the command line applies only now
  std::string menu_notice;         // what the menu says when it comes back (a stopped test)
  std::array<uint8_t, 5> animation_history{};  // calibration animation kinds
};

// Texts keep their beginning when they are longer than their field.
std::string Cut(const std::string& text, size_t max_length);

}  // namespace settings
