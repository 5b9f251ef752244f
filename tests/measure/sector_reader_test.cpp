// Sector reads, the shared error code and the drive probe: the size from the
// boot sector, the six-cell size field, the title panel's drive picture and
// the progress row; real images (sparse, in memory, made by mkfs.fat).
#include "measure/sector_reader.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/run_screen.h"
#include "settings/run_settings.h"
#include "host/disk.h"
#include "pc/text_console.h"
#include "pc/virtual_pc.h"
#include "tests/support/disk_images.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_drive.h"

namespace measure {
namespace {

namespace disk = host::disk;

// The reads' buffer, as a run owns it; the fixture takes it.
ReadBuffer buffer;
namespace con = pc::con;
using testsupport::CellsAt;
using testsupport::RowText;

// The probe of the boot sector, told to the program's run screen (a row
// more above the progress rows with the log on); gives the probe's error
// code.
uint16_t ProbeOnScreen(uint8_t drive, int row, int64_t& size_sectors, bool log_on = false) {
  std::array<uint8_t, 5> animation_history{};
  app::AnimationRandom random;
  // Each call makes a new run screen, so only the text screen, the drive table and the shared
  // buffer carry over from one probe to the next.
  app::RunScreen screen(log_on, animation_history, random, {});
  return ProbeDrive(buffer, drive, 0, 1, row, screen, size_sectors);
}

// Builds just the fields of a FAT boot sector that the size depends on, low byte first; all the
// rest stays zero. A total of 2880 (0x0B40) puts 0x40 at 0x13 and 0x0B at 0x14. A total16 above
// 65,535 would lose its upper bits, so larger sizes go in total32 with total16 zero.
std::vector<uint8_t> BootSector(uint32_t total16, uint32_t total32, uint32_t bytes_per_sector = 512,
                                bool signature = true) {
  std::vector<uint8_t> sector(512, 0);
  sector[0x0B] = static_cast<uint8_t>(bytes_per_sector);
  sector[0x0C] = static_cast<uint8_t>(bytes_per_sector >> 8);
  sector[0x13] = static_cast<uint8_t>(total16);
  sector[0x14] = static_cast<uint8_t>(total16 >> 8);
  // 409,600 is 0x00064000, stored as 00 40 06 00.
  for (int i = 0; i < 4; ++i) sector[0x20 + i] = static_cast<uint8_t>(total32 >> (8 * i));
  if (signature) {
    sector[510] = 0x55;
    sector[511] = 0xAA;
  }
  return sector;
}

// The second argument, 123456, is the device's own size and comes back whenever the sector cannot
// be used. A nonzero 16-bit total wins over the 32-bit one, which is why the first case carries
// 77777 as a decoy. The largest 32-bit total must come out positive, so it may not pass through a
// signed 32-bit value.
TEST(SizeFromBootSector, FatFieldsWhereThereAreSomeElseTheDevice) {
  struct Case {
    const char* what;
    std::vector<uint8_t> sector;
    int64_t expected;
  };
  const Case cases[] = {
      {"16-bit total", BootSector(2880, 77777), 2880},
      {"32-bit total", BootSector(0, 409600), 409600},
      {"largest 32-bit total", BootSector(0, 0xFFFFFFFFu), 0xFFFFFFFFll},
      {"no signature", BootSector(2880, 0, 512, false), 123456},
      {"4096-byte sectors", BootSector(2880, 0, 4096), 123456},
      {"both totals zero (NTFS)", BootSector(0, 0), 123456},
      {"all zeros", std::vector<uint8_t>(512, 0), 123456},
  };
  for (const Case& c : cases) EXPECT_EQ(SizeFromBootSector(c.sector.data(), 123456), c.expected) << c.what;
}

// Sizes are decimal, from sectors of 512 bytes, and rounded: 409,600 sectors are 209,715,200
// bytes, shown as 210 MB. Above megabytes, a value under ten keeps one decimal and a larger one
// has none. Zero and negative counts both read 0 MB. INT64_MAX sectors are about 4.7e21 bytes,
// more than a 64-bit integer holds, so the byte count cannot be formed in one.
TEST(SizeFieldText, DecimalMegabytesWhileTheyFitThenLargerUnitsInSixCells) {
  struct Case {
    int64_t sectors;
    const char* expected;
  };
  const Case cases[] = {
      {0, "0 MB  "},
      {-5, "0 MB  "},
      {2880, "1 MB  "},                 // 1.47 MB
      {409600, "210 MB"},               // 209.7 MB
      {1951171, "999 MB"},              // 999.0 MB
      {1952149, "1.0 GB"},              // 999.5 MB: 1000 would need four digits
      {4194304, "2.1 GB"},              // 2 GiB, past 31 bits of bytes
      {19531250, "10 GB "},             // 10.0 GB
      {976562500, "500 GB"},
      {1953125000, "1.0 TB"},
      {5859375000, "3.0 TB"},           // past 32 bits of sectors
      {39062500000, "20 TB "},
      {INT64_MAX, "4.7 ZB"},
  };
  for (const Case& c : cases) {
    const std::string text = SizeFieldText(c.sectors);
    EXPECT_EQ(text, c.expected) << c.sectors;
    // Shorter texts are padded with spaces, so a new size covers all six cells of the one before.
    // This also catches an expected text mistyped at another length.
    EXPECT_EQ(text.size(), 6u) << c.sectors;
  }
}

// Columns and rows count from 1 as on the console, while the text array counts from 0.
uint8_t AttributeAt(int column, int row) { return pc::machine.text[row - 1][column - 1].attribute; }

testsupport::TestDrive* InstallOne(char letter, uint64_t size_sectors) {
  return testsupport::InstallTestDrives({{letter, size_sectors}})[0];
}

// Gives each test a clear screen and a taken buffer, and afterwards empties the drive table so
// that no drive reaches the next test. The buffer is shared by the whole file, so a test that
// releases it early relies on Release standing a second call in TearDown.
class SectorReader : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ClearTextScreen();
    // A fatal failure here makes GoogleTest skip the test body, so no read runs without its
    // buffer.
    ASSERT_TRUE(buffer.Take());
  }
  void TearDown() override {
    buffer.Release();
    disk::SetDriveTable({});
  }
};

// Drive numbers count from 0 for A, so 2 is C and 3 is D. Start sector and count must arrive
// unchanged, up to the largest read of 127 sectors.
TEST_F(SectorReader, ReadsHandTheRequestToTheDriveOfTheNumber) {
  testsupport::TestDrive* drive = InstallOne('C', 1000);
  EXPECT_EQ(ReadSectors(buffer, 2, 381, 127), 0);
  EXPECT_EQ(ReadSectors(buffer, 2, 0, 1), 0);
  ASSERT_EQ(drive->requests.size(), 2u);
  EXPECT_EQ(drive->requests[0], (testsupport::ReadRequest{381, 127}));
  EXPECT_EQ(drive->requests[1], (testsupport::ReadRequest{0, 1}));
}

TEST_F(SectorReader, EachReadGivesItsOwnCodeWhateverCameBefore) {
  testsupport::TestDrive* drive = InstallOne('C', 1000);
  // Only sector 500 fails, but any read that covers it does too: 450 with a count of 60 spans 450
  // to 509. On a drive of 1,000 sectors, 999 is the last one, so two sectors from there run past
  // the end while one is still good.
  drive->failing = {500};
  struct Case {
    int64_t start;
    uint16_t count;
    uint16_t code;
  };
  // In this order: a good read after a failed one gives 0, and a failure
  // of another kind gives its own code.
  for (const Case c : {Case{450, 60, disk::kDataError}, Case{0, 10, 0}, Case{999, 2, disk::kSectorNotFound},
                       Case{999, 1, 0}, Case{500, 1, disk::kDataError}}) {
    EXPECT_EQ(ReadSectors(buffer, 2, c.start, c.count), c.code) << c.start << " " << c.count;
  }
}

TEST_F(SectorReader, RequestsTheBufferCannotHoldAreRefusedWithoutReading) {
  testsupport::TestDrive* drive = InstallOne('C', 1000);
  // 127 sectors are the most one read may ask for, so 128 is the first count refused.
  EXPECT_EQ(ReadSectors(buffer, 2, 0, 128), disk::kBadRequest);
  EXPECT_EQ(ReadSectors(buffer, 2, -1, 1), disk::kSectorNotFound);
  // Without its buffer even a one-sector read is refused, as there is nowhere to put the data.
  buffer.Release();
  EXPECT_EQ(ReadSectors(buffer, 2, 0, 1), disk::kBadRequest);
  // The codes alone would not show who refused; the empty list proves that none of the three
  // requests reached the drive.
  EXPECT_TRUE(drive->requests.empty());
}

TEST_F(SectorReader, ADriveOutsideTheTableIsNotReady) {
  InstallOne('C', 1000);
  EXPECT_EQ(ReadSectors(buffer, 3, 0, 1), disk::kNotReady);
}

TEST_F(SectorReader, ProbeShowsSizeLightAndLetterAndLeavesTheWindowOnTheProgressRow) {
  testsupport::TestDrive* drive = InstallOne('D', 409600);
  drive->boot_sector = BootSector(0, 409600);
  // Starts at a value no probe gives, so the check below shows that the size was really written.
  int64_t size = -1;
  EXPECT_EQ(ProbeOnScreen(3, 1, size), 0);
  EXPECT_EQ(size, 409600);
  // A probe costs exactly one read, the boot sector.
  ASSERT_EQ(drive->requests.size(), 1u);
  EXPECT_EQ(drive->requests[0], (testsupport::ReadRequest{0, 1}));

  EXPECT_EQ(CellsAt(54, 4, 6), "210 MB");
  for (int column = 54; column < 60; ++column) EXPECT_EQ(AttributeAt(column, 4), 0x74) << column;
  EXPECT_EQ(CellsAt(60, 4, 1), " ") << "nothing past the six cells";
  // The same cell as column 51, row 5 in the next check, here counted from 0.
  EXPECT_EQ(pc::machine.text[4][50].character, 15);
  EXPECT_EQ(AttributeAt(51, 5), 0xFA) << "blinking light green on light grey";
  EXPECT_EQ(CellsAt(59, 7, 1), "D") << "the letter of the drive number";
  EXPECT_EQ(AttributeAt(59, 7), 0x1B);
  // The panel's colours must not stay set, or the text that follows would be written in them.
  EXPECT_EQ(con::TextAttr(), 0x07);

  // The window runs from the drive's progress row to the bottom of the screen. Cursor positions
  // count from the window's corner, so 1, 1 is the start of screen row 18.
  const con::WindowRect window = con::CurrentWindow();
  EXPECT_EQ(window.left, 1);
  EXPECT_EQ(window.top, 18);
  EXPECT_EQ(window.right, 80);
  EXPECT_EQ(window.bottom, 25);
  EXPECT_EQ(con::WhereX(), 1);
  EXPECT_EQ(con::WhereY(), 1);
}

// The progress row is 17 plus the drive's row in the list, and one lower with the log on. Row 8
// without the log gives 25, the last screen row; row 9, or row 8 with the log, would give 26, so
// no window is set and the cursor stays where the panel left it.
TEST_F(SectorReader, ProgressRowsFollowTheDriveListAndTheLog) {
  testsupport::TestDrive* drive = InstallOne('C', 2880);
  drive->boot_sector = BootSector(2880, 0);
  struct Case {
    int row;
    bool log_on;
    int top;  // 0: the window stays the whole screen
  };
  for (const Case c : {Case{1, false, 18}, Case{8, false, 25}, Case{9, false, 0}, Case{1, true, 19},
                       Case{7, true, 25}, Case{8, true, 0}}) {
    // The case before may have left a narrower window, which would hide whether this one set its
    // own.
    con::Window(1, 1, 80, 25);
    int64_t size = 0;
    ProbeOnScreen(2, c.row, size, c.log_on);
    EXPECT_EQ(size, 2880);
    EXPECT_EQ(CellsAt(54, 4, 6), "1 MB  ");
    if (c.top != 0) {
      EXPECT_EQ(con::CurrentWindow().top, c.top) << c.row << " " << c.log_on;
      EXPECT_EQ(con::WhereX(), 1);
    } else {
      EXPECT_EQ(con::CurrentWindow().top, 1) << c.row << " " << c.log_on;
      EXPECT_EQ(con::WhereX(), 60) << "just after the letter";
      EXPECT_EQ(con::WhereY(), 7);
    }
  }
}

// The first probe leaves a valid boot sector of 2880 sectors in the shared buffer. When the second
// read fails, that old data must not be taken for the new answer: the size has to come from the
// device, 4000.
TEST_F(SectorReader, AFailedProbeSetsTheCodeAndShowsTheDevicesSize) {
  testsupport::TestDrive* drive = InstallOne('C', 4000);
  drive->boot_sector = BootSector(2880, 0);
  int64_t size = 0;
  EXPECT_EQ(ProbeOnScreen(2, 1, size), 0);
  EXPECT_EQ(size, 2880);
  drive->failing = {0};
  EXPECT_EQ(ProbeOnScreen(2, 1, size), disk::kDataError);
  EXPECT_EQ(size, 4000) << "not the boot sector of the probe before";
}

// The table holds an entry with a letter and a path but no opened drive. The probe then gives not
// ready and a size of 0, and its message begins in the first column of the drive's progress row.
TEST_F(SectorReader, ADriveThatCannotBeOpenedSaysWhyOnItsProgressRow) {
  std::vector<disk::DriveEntry> entries(1);
  entries[0].letter = 'C';
  entries[0].path = "/dev/sdq";
  entries[0].open_error = "Permission denied";
  entries[0].open_errno = EACCES;
  disk::SetDriveTable(std::move(entries));
  int64_t size = -1;
  EXPECT_EQ(ProbeOnScreen(2, 1, size), disk::kNotReady);
  EXPECT_EQ(size, 0);
  const std::string progress_row = RowText(18);
  EXPECT_EQ(progress_row.find("Drive C: cannot be opened, permission denied: you need read access to /dev/sdq"), 0u) << progress_row;
  EXPECT_EQ(con::WhereX(), 1);
  // The window's top plus the cursor's row in it, less one, is the row on the screen.
  EXPECT_GT(con::CurrentWindow().top + con::WhereY() - 1, 18) << "the caller's line goes below it";
  for (int row = 1; row < 18; ++row) EXPECT_EQ(RowText(row).find("/dev/sdq"), std::string::npos) << row;
}

// ReadSectors takes no screen and only returns its code, so the caller follows a failed read with
// TellOpenNotice. Retries repeat that pair of calls, and the reason must still be printed a single
// time.
TEST_F(SectorReader, AReadOfADriveThatCannotBeOpenedSaysWhyOnce) {
  std::vector<disk::DriveEntry> entries(1);
  entries[0].letter = 'C';
  entries[0].path = "/dev/sdz";
  entries[0].open_error = "Permission denied";
  entries[0].open_errno = EACCES;
  disk::SetDriveTable(std::move(entries));
  std::array<uint8_t, 5> animation_history{};
  app::AnimationRandom random;
  app::RunScreen screen_observer(false, animation_history, random, {});
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_EQ(ReadSectors(buffer, 2, 0, 1), disk::kNotReady);
    TellOpenNotice(2, screen_observer);
  }
  // The rows are joined with line breaks, so a path is counted only where it stands whole within
  // one row.
  std::string screen;
  for (int row = 1; row <= pc::kTextRows; ++row) screen += RowText(row) + "\n";
  size_t shown = 0;
  for (size_t at = screen.find("/dev/sdz"); at != std::string::npos; at = screen.find("/dev/sdz", at + 1)) ++shown;
  EXPECT_EQ(shown, 1u) << screen;
  EXPECT_NE(screen.find("permission denied: you need read access"), std::string::npos) << screen;
}

TEST_F(SectorReader, ACachedDriveIsNamedOnceThenItsRowIsCleared) {
  testsupport::TestDrive* drive = InstallOne('C', 2880);
  drive->cached = true;
  int64_t size = 0;
  ProbeOnScreen(2, 1, size);
  const disk::DriveEntry* entry = disk::FindDrive('C');
  ASSERT_NE(entry, nullptr);
  // The notice is gone from the screen by the time the probe returns, so this flag is what shows
  // that it was given.
  EXPECT_TRUE(entry->cached_notice_shown);
  EXPECT_EQ(RowText(18), std::string(80, ' ')) << "the progress line starts on a clean row";
  EXPECT_EQ(con::WhereX(), 1);
  EXPECT_EQ(con::WhereY(), 1);
  // A text of 80 characters or more would reach the end of the row, and clearing one row might
  // then not remove it all.
  EXPECT_LT(CachedNoticeText('C').size(), 80u) << "one row";
  EXPECT_NE(CachedNoticeText('C').find("C:"), std::string::npos);
}

// Real image files: nothing is ever written to them.
TEST_F(SectorReader, ImagesAreReadAndLeftAsTheyWere) {
  testsupport::ImageDir dir;
  const std::string plain = dir.File("plain.img");
  // With no boot sector the size must come from the file's length. 1,000 sectors are 512,000
  // bytes, which round up to 1 MB; the 256 sectors of the image in memory are 131,072 bytes and
  // round down to 0 MB.
  testsupport::WritePatternImage(plain, 1000);  // no boot sector
  const std::string floppy = dir.File("floppy.img");
  testsupport::WritePatternImage(floppy, 2880);
  // The pattern is written first and the boot sector over its first sector; the other way round
  // the pattern would wipe it out.
  testsupport::WriteAt(floppy, 0, BootSector(2880, 0));
  const std::string sparse = dir.File("sparse.img");
  // 3,000,000,000,000 bytes are 5,859,375,000 sectors, more than 32 bits hold, though the sparse
  // file takes up hardly any disk space.
  ASSERT_TRUE(testsupport::MakeSparseImage(sparse, 3'000'000'000'000ull));
  // On Linux this directory is a file system held in memory.
  testsupport::ImageDir memory_dir("/dev/shm");
  const std::string in_memory = memory_dir.File("memory.img");
  testsupport::WritePatternImage(in_memory, 256);

  struct Case {
    std::string path;
    int64_t size;
    const char* field;
  };
  const std::vector<Case> cases = {{plain, 1000, "1 MB  "},
                                   {floppy, 2880, "1 MB  "},
                                   {sparse, 5'859'375'000, "3.0 TB"},
                                   {in_memory, 256, "0 MB  "}};
  std::vector<uint64_t> before;
  // Digesting the sparse image would mean reading all 3 TB, so it gets a 0 that keeps this list in
  // step with the cases; the comparison at the end passes over it as well.
  for (const Case& c : cases) before.push_back(c.path == sparse ? 0 : testsupport::FileDigest(c.path));

  for (const Case& c : cases) {
    std::vector<disk::DriveEntry> entries;
    entries.push_back(disk::OpenDrive('C', c.path));
    // Must come before the move below, which empties the list of entries.
    ASSERT_NE(entries[0].drive, nullptr) << c.path << ": " << entries[0].open_error;
    disk::SetDriveTable(std::move(entries));
    int64_t size = 0;
    ProbeOnScreen(2, 1, size);
    EXPECT_EQ(size, c.size) << c.path;
    EXPECT_EQ(CellsAt(54, 4, 6), c.field) << c.path;
    // Block sizes 1, 22, 43, 64, 85, 106 and 127, so both ends of the range are read.
    for (uint16_t spb = 1; spb <= 127; spb += 21) EXPECT_EQ(ReadSectors(buffer, 2, 0, spb), 0) << c.path << " " << spb;
    // The last sector reads well and the one after it is not found; the read that follows shows
    // that this failure does not stick.
    EXPECT_EQ(ReadSectors(buffer, 2, c.size - 1, 1), 0) << c.path;
    EXPECT_EQ(ReadSectors(buffer, 2, c.size, 1), disk::kSectorNotFound) << c.path;
    EXPECT_EQ(ReadSectors(buffer, 2, 1, 1), 0) << c.path;
  }
  disk::SetDriveTable({});
  for (size_t i = 0; i < cases.size(); ++i) {
    if (cases[i].path != sparse) {
      EXPECT_EQ(testsupport::FileDigest(cases[i].path), before[i]) << cases[i].path;
    }
  }
}

// mkfs.fat (dosfstools) writes the boot sector; the probe takes its size.
TEST_F(SectorReader, ImagesMadeByMkfsFatHaveTheSizeItWrote) {
  // The shell's own lookup tells whether the tool is there; without it the test is skipped and
  // does not fail.
  if (std::system("command -v mkfs.fat >/dev/null 2>&1") != 0) GTEST_SKIP() << "mkfs.fat not installed";
  testsupport::ImageDir dir;
  struct Case {
    const char* options;
    int kilobytes;
    int64_t sectors;
    const char* field;
  };
  // mkfs.fat counts in blocks of 1,024 bytes, so the sectors are twice the kilobytes. 2880 fits
  // the 16-bit total, while 409,600 is above 65,535 and needs the 32-bit one, so both fields are
  // read from real images.
  const Case cases[] = {{"-F 12", 1440, 2880, "1 MB  "}, {"-F 16", 204800, 409600, "210 MB"}};
  for (const Case& c : cases) {
    // The size in the name gives each case its own file, as -C is there to create a new one.
    const std::string image = dir.File("fat" + std::to_string(c.kilobytes) + ".img");
    const std::string command =
        std::string("mkfs.fat -C ") + c.options + " '" + image + "' " + std::to_string(c.kilobytes) + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Taken after mkfs.fat has written the image and before the drive is opened, so a difference
    // later could only come from the probe or the reads.
    const uint64_t before = testsupport::FileDigest(image);
    std::vector<disk::DriveEntry> entries;
    entries.push_back(disk::OpenDrive('C', image));
    ASSERT_NE(entries[0].drive, nullptr) << entries[0].open_error;
    disk::SetDriveTable(std::move(entries));
    int64_t size = 0;
    ProbeOnScreen(2, 1, size);
    EXPECT_EQ(size, c.sectors) << image;
    EXPECT_EQ(CellsAt(54, 4, 6), c.field);
    EXPECT_EQ(ReadSectors(buffer, 2, 0, 127), 0);
    // The drive leaves the table before the second digest, so the file is compared once the
    // program has finished with it.
    disk::SetDriveTable({});
    EXPECT_EQ(testsupport::FileDigest(image), before);
  }
}

}  // namespace
}  // namespace measure
