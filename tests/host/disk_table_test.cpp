// The drive table: letters, reads by drive number, the one-time notice of a
// drive that cannot be read, and the listing of --list-drives.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "host/disk.h"
#include "pc/virtual_pc.h"
#include "tests/support/disk_images.h"
#include "tests/support/screen_text.h"
#include "tests/support/test_drive.h"

namespace host::disk {
namespace {

// The screen's text with every run of blanks as one blank, so that a notice
// broken over rows reads as the sentence it is.
std::string ScreenWords() {
  // A blank is kept only after a non-blank character, so leading blanks are dropped and a run at
  // the end leaves one: "  a   b  " becomes "a b ". Searches in the result therefore need single
  // blanks between words.
  std::string words;
  for (char c : testsupport::ScreenRun())
    if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
  return words;
}

// A notice with its line breaks taken out; each of its lines fits a row.
std::string Unwrapped(const std::string& notice) {
  // The loop handles the lines that end in "\r\n" and turns each break into one blank; the text
  // after the last break is measured and added behind the loop, as find no longer stops there. A
  // notice without breaks comes back unchanged.
  std::string text;
  size_t line_start = 0;
  for (size_t end; (end = notice.find("\r\n", line_start)) != std::string::npos; line_start = end + 2) {
    EXPECT_LE(end - line_start, 79u) << notice;
    text += notice.substr(line_start, end - line_start) + " ";
  }
  EXPECT_LE(notice.size() - line_start, 79u) << notice;
  return text + notice.substr(line_start);
}

// The search goes on one character after the start of a match, not after its end, so overlapping
// matches count too: "aa" is found twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& part) {
  size_t found = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

// Makes a table of this one drive. The returned pointer lets a test set what the drive holds and
// look at the requests that reached it.
testsupport::TestDrive* InstallOne(char letter, uint64_t size_sectors) {
  return testsupport::InstallTestDrives({{letter, size_sectors}})[0];
}

// The drive table and the text screen are global to the process. The screen is cleared before a
// test so that a search finds only what that test put there, and the table is emptied afterwards
// so that no drive is carried into the next one.
class DiskTable : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::ClearTextScreen(); }
  void TearDown() override { SetDriveTable({}); }
};

// Builds by hand the entry that a failed open leaves, without touching a device: no drive is set,
// and the error is there both as number and as text. The path need not exist on the machine that
// runs the tests.
DriveEntry Unopenable(char letter, const std::string& path, int error) {
  DriveEntry entry;
  entry.letter = letter;
  entry.path = path;
  entry.open_errno = error;
  entry.open_error = std::strerror(error);
  return entry;
}

// A device of root:disk 0660 that a user outside the group was refused.
DriveEntry RefusedToUser(char letter, const std::string& path) {
  // The owner, group, mode and user are filled in by hand, so the advice built from them is the
  // same on any machine and for any user running the test.
  DriveEntry entry = Unopenable(letter, path, EACCES);
  entry.access = {.path_known = true, .owner_uid = 0, .group_gid = 6, .mode = 0660, .owner_name = "root",
                  .group_name = "disk", .as_root = false, .user_name = "ann"};
  return entry;
}
const char kRefusedToUser[] =
    "permission denied: %s belongs to root:disk with mode 0660: join group disk to read it (\"sudo usermod -aG "
    "disk ann\"), then log out and in again, as a group counts from a new login; or run as root";
std::string RefusedToUserReason(const std::string& path) {
  // Puts the path in place of the two characters "%s". The pattern must keep that mark: without it
  // find gives npos, and replace throws.
  std::string text = kRefusedToUser;
  return text.replace(text.find("%s"), 2, path);
}

// C is given twice with E and A around it, so both the sorting and the replacing show: four
// entries go in, three letters come out, and C has the later path.
TEST_F(DiskTable, LettersComeInAlphabeticalOrderAndARepeatedLetterTakesTheLastPath) {
  std::vector<DriveEntry> entries;
  entries.push_back(Unopenable('E', "/dev/sdb", EIO));
  entries.push_back(Unopenable('C', "/dev/sda", EIO));
  entries.push_back(Unopenable('A', "/dev/fd0", EIO));
  entries.push_back(Unopenable('C', "second.img", EIO));
  SetDriveTable(std::move(entries));
  EXPECT_EQ(DriveLetters(), "ACE");
  // Stops the test here if C is missing, as the next line reads through the pointer.
  ASSERT_NE(FindDrive('C'), nullptr);
  EXPECT_EQ(FindDrive('C')->path, "second.img");
  EXPECT_EQ(FindDrive('D'), nullptr);
}

// Drive numbers count from A as 0, so 3 is D and 2 is C.
TEST_F(DiskTable, ReadsGoToTheDriveOfTheNumber) {
  testsupport::TestDrive* drive = InstallOne('D', 50);
  drive->boot_sector = {0x11, 0x22};
  uint8_t buffer[3 * kSectorBytes] = {};
  // Sectors 7 to 9 lie within the 50 of the drive. The second read then puts sector 0 at the start
  // of the same buffer, which is where the two boot bytes are looked for.
  EXPECT_EQ(AbsoluteRead(3, 7, 3, buffer), 0);
  EXPECT_EQ(AbsoluteRead(3, 0, 1, buffer), 0);
  // The count is asserted before the list is indexed. The reads that must fail come further down,
  // so this count covers the two good ones only.
  ASSERT_EQ(drive->requests.size(), 2u);
  EXPECT_EQ(drive->requests[0], (testsupport::ReadRequest{7, 3}));
  EXPECT_EQ(buffer[0], 0x11);
  EXPECT_EQ(buffer[1], 0x22);
  EXPECT_EQ(DriveSizeSectors(3), 50u);
  EXPECT_EQ(DriveSizeSectors(2), 0u);
  // Sector 49 is the last of 50, so a read of two from there runs past the end and is refused as a
  // whole. A number with no drive gives a different code, not ready.
  EXPECT_EQ(AbsoluteRead(3, 49, 2, buffer), kSectorNotFound);
  EXPECT_EQ(AbsoluteRead(2, 0, 1, buffer), kNotReady);
}

TEST_F(DiskTable, UnopenableDriveIsNotReadyAndItsNoticeIsGivenOnce) {
  std::vector<DriveEntry> entries;
  entries.push_back(RefusedToUser('C', "/dev/sdz"));
  SetDriveTable(std::move(entries));
  uint8_t buffer[kSectorBytes];
  // Failed reads neither print the notice nor use it up: after three of them the screen is still
  // without it, and the first TakeOpenNotice below returns it in full. The second call returns an
  // empty text.
  for (int attempt = 0; attempt < 3; ++attempt) EXPECT_EQ(AbsoluteRead(2, 0, 1, buffer), kNotReady);
  EXPECT_EQ(ScreenWords().find("/dev/sdz"), std::string::npos) << "the table itself shows nothing";
  const std::string notice = TakeOpenNotice(2);
  EXPECT_NE(notice.find("/dev/sdz"), std::string::npos) << notice;
  EXPECT_NE(notice.find("permission denied"), std::string::npos) << notice;
  EXPECT_NE(notice.find("join group disk"), std::string::npos) << notice;
  EXPECT_EQ(TakeOpenNotice(2), "");
}

// Three reasons, three pieces of advice: C is refused for want of rights, D has a path where
// nothing was made, and E is given a folder. Only D and E go through OpenDrive, so their errors
// come from the real file system.
TEST_F(DiskTable, TheNoticeSaysWhatToDoForTheReason) {
  testsupport::ImageDir dir;
  std::vector<DriveEntry> entries;
  entries.push_back(RefusedToUser('C', "/dev/sdz"));
  entries.push_back(OpenDrive('D', dir.File("typo.img")));
  entries.push_back(OpenDrive('E', dir.path()));
  SetDriveTable(std::move(entries));
  struct Case {
    uint8_t drive_number;
    std::string expected;
  };
  const Case cases[] = {
      {2, "Drive C: cannot be opened, " + RefusedToUserReason("/dev/sdz") + "."},
      {3, "Drive D: cannot be opened, gone: there is no " + dir.File("typo.img") +
              " (unplugged, or a wrong path); name it again with --drive=D:PATH."},
      {4, "Drive E: cannot be opened, " + dir.path() +
              " is a folder: name a block device or an image file; name it again with --drive=E:PATH."},
  };
  // Taking a notice uses it up, so each drive is asked once. Unwrapped removes the line breaks,
  // whose places depend on the length of the temporary path.
  for (const Case& c : cases) EXPECT_EQ(Unwrapped(TakeOpenNotice(c.drive_number)), c.expected);
}

// A drive that could not be opened is tried again (at Go!): once its
// device is there, it opens and keeps its model; one still missing keeps
// saying why. A drive that opened is left as it is.
TEST_F(DiskTable, ADriveThatCouldNotBeOpenedIsTriedAgain) {
  testsupport::ImageDir dir;
  const std::string later = dir.File("later.img");
  std::vector<DriveEntry> entries;
  entries.push_back(OpenDrive('C', later));
  // The model is set after the failed open, so the check further down shows that reopening fills
  // in the drive and leaves this field alone.
  entries.back().model = "Disk Model 9";
  entries.push_back(OpenDrive('D', dir.File("never.img")));
  SetDriveTable(std::move(entries));
  ASSERT_EQ(FindDrive('C')->drive, nullptr);
  EXPECT_NE(OpenProblemLine(*FindDrive('C')).find("gone: there is no " + later), std::string::npos);

  // The image appears only now, between the failed open and the retry. Its size is given in
  // sectors, the same 64 that the opened drive reports.
  testsupport::WritePatternImage(later, 64);
  EXPECT_TRUE(ReopenDrive(*FindDrive('C')));
  ASSERT_NE(FindDrive('C')->drive, nullptr);
  EXPECT_EQ(FindDrive('C')->drive->SizeSectors(), 64u);
  EXPECT_EQ(FindDrive('C')->model, "Disk Model 9");
  EXPECT_EQ(OpenProblemLine(*FindDrive('C')), "");
  // The address is kept to compare after the second call: ReopenDrive returns true for a drive
  // already open, yet must not replace the object, which others may be reading through.
  const Drive* opened = FindDrive('C')->drive.get();
  EXPECT_TRUE(ReopenDrive(*FindDrive('C')));
  EXPECT_EQ(FindDrive('C')->drive.get(), opened) << "an open drive is not opened again";

  // This text has no full stop at its end, while the notice for the same reason has one; the
  // listing uses the form without.
  EXPECT_FALSE(ReopenDrive(*FindDrive('D')));
  EXPECT_EQ(OpenProblemLine(*FindDrive('D')), "Drive D: cannot be opened, gone: there is no " + dir.File("never.img") +
                                                  " (unplugged, or a wrong path); name it again with --drive=D:PATH");
}

TEST_F(DiskTable, LetterMissingFromTheTableSaysHowToNameIt) {
  InstallOne('C', 10);
  // Number 4 is E, which has no entry at all. It still has one notice to give, used up like that
  // of a drive that failed to open.
  const std::string notice = Unwrapped(TakeOpenNotice(4));
  EXPECT_NE(notice.find("E:"), std::string::npos);
  EXPECT_NE(notice.find("--drive=E:"), std::string::npos);
  EXPECT_EQ(TakeOpenNotice(4), "");
  EXPECT_EQ(TakeOpenNotice(2), "") << "C: opened, nothing to say";
  uint8_t buffer[kSectorBytes];
  EXPECT_EQ(AbsoluteRead(4, 0, 1, buffer), kNotReady);
  // Number 30 lies beyond Z, which is 25, and has no letter; it is answered like a missing drive.
  EXPECT_EQ(AbsoluteRead(30, 0, 1, buffer), kNotReady);
  EXPECT_EQ(Occurrences(ScreenWords(), "--drive="), 0u) << "the notice was taken already";
}

TEST_F(DiskTable, ListingShowsSizeModelAndWhetherEachDriveOpens) {
  testsupport::ImageDir disk_dir;
  const std::string image = disk_dir.File("floppy.img");
  testsupport::WritePatternImage(image, 2880);
  // Files under /dev/shm are held in memory. This image gives the listing its case of a drive that
  // opens but is read through the system cache.
  testsupport::ImageDir memory_dir("/dev/shm");
  const std::string memory_image = memory_dir.File("mem.img");
  testsupport::WritePatternImage(memory_image, 8);

  std::vector<DriveEntry> entries;
  entries.push_back(OpenDrive('C', image));
  entries.push_back(OpenDrive('D', memory_image));
  entries.push_back(OpenDrive('E', disk_dir.File("absent.img")));
  entries.push_back(RefusedToUser('F', "/dev/sdq"));
  entries.back().model = "Disk Model 9";
  SetDriveTable(std::move(entries));

  const std::string listing = DescribeDriveTable();
  std::vector<std::string> lines;
  // Only text ended by a line feed is collected, so the last drive's line needs one as well to
  // make up the count of four.
  for (size_t at = 0, end; (end = listing.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(listing.substr(at, end - at));
  ASSERT_EQ(lines.size(), 4u) << listing;
  // The sizes are in decimal units of 512-byte sectors: 2,880 sectors are 1,474,560 bytes, shown
  // as 1.5 MB, and the 8 of the next drive are 4,096 bytes, shown as 4.1 KB.
  EXPECT_EQ(lines[0], "C: " + image + ", 2,880 sectors (1.5 MB), transport: file: opens, direct reads");
  EXPECT_EQ(lines[1], "D: " + memory_image + ", 8 sectors (4.1 KB), transport: file: opens, read through the system cache: its "
                      "figures are not the drive's");
  EXPECT_EQ(lines[2], "E: " + disk_dir.File("absent.img") + ", size unknown: cannot be opened, gone: there is no " +
                          disk_dir.File("absent.img") + " (unplugged, or a wrong path); name it again with --drive=E:PATH");
  EXPECT_EQ(lines[3], "F: /dev/sdq, size unknown, Disk Model 9: cannot be opened, " + RefusedToUserReason("/dev/sdq"));
}

// With no drives the listing is not empty but explains the option, while the string of letters is
// empty.
TEST_F(DiskTable, EmptyListingSaysHowToNameADrive) {
  SetDriveTable({});
  EXPECT_NE(DescribeDriveTable().find("--drive="), std::string::npos);
  EXPECT_EQ(DriveLetters(), "");
}

}  // namespace
}  // namespace host::disk
