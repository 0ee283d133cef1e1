/*
 * Tests the window that lists floppy and hard disk drives. Each test describes a machine by its
 * drives, and the fixture starts the system on it, opens the window with PDRIVES, closes it by key
 * and hands back the text rows. The rows are compared together with the globals DRIVEZ and
 * HDRIVEZ, which hold the index of the last drive found and not a count. These globals outlast a
 * call, which one of the tests relies on.
 */
#include "app/laufwerk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/varunit.h"
#include "info_fixture.h"
#include "platform/pc/dosfs.h"
#include "platform/pc/machine.h"
#include "platform/pc/video.h"
#include "tempdrive.h"

namespace {

using testutil::ab;
using testutil::cp;
using Zeilen = std::vector<std::string>;

plat::DiskDrive diskette(uint8_t koepfe = 2) { return plat::DiskDrive{80, koepfe, 18, 4, true, 0}; }
// The last field is the total number of sectors. For 1024 x 16 x 63 that is 1032192, more than 16
// bits hold, so the product is formed in 32 bits.
plat::DiskDrive platte(uint16_t zylinder, uint8_t koepfe, uint8_t sektoren) {
  return plat::DiskDrive{zylinder, koepfe, sektoren, 0, false, uint32_t(zylinder) * koepfe * sektoren};
}

// Sets the number flush right as the window does: -1 in width 7 becomes five blanks and -1. The
// comparison keeps the unsigned subtraction from wrapping round when the number is wider than the
// field; it then stays whole.
std::string rechts(long long n, std::size_t breite) {
  std::string s = std::to_string(n);
  return std::string(s.size() < breite ? breite - s.size() : 0, ' ') + s;
}

class Laufwerke : public ::testing::Test {
 protected:
  // -1 stands for no drive. A scan that finds nothing leaves the old values, so they must not come
  // over from an earlier test.
  void SetUp() override {
    zentrix::DRIVEZ = -1;
    zentrix::HDRIVEZ = -1;
  }
  // The drive window on this machine, closed with Enter after the keys
  // given: its inner rows from the first (screen row 5, column 11).
  Zeilen fenster(const plat::Machine& m, std::vector<const char*> tasten = {}) {
    user = &testutil::info_start({"PATH=C:\\DOS"}, m);
    // A: lies on a temporary folder; the other drives are not mapped.
    plat::mount_drive('A', a.root());
    for (const char* t : tasten) user->tasten.push_back(t);
    user->tasten.push_back(testutil::EINGABE);
    std::string vorher = testutil::seite();
    plat::video_set_cursor_shape(0x20, 0);  // as the menus leave it
    zentrix::PDRIVES();
    EXPECT_TRUE(user->tasten.empty());
    EXPECT_EQ(testutil::seite(), vorher);
    Zeilen z;
    // Without a picture there was no window, and back() on an empty list would be undefined; the
    // caller gets no rows.
    if (user->bilder.empty()) return z;
    // The interior has 18 rows, 5 to 22. Empty rows at the end are dropped, so that an expected
    // list can stop at the closing line.
    for (int r = 5; r <= 22; ++r) z.push_back(ab(user->bilder.back(), r, 10));
    while (!z.empty() && z.back().empty()) z.pop_back();
    return z;
  }
  testutil::TempDrive a{'A'};
  testutil::Nutzer* user = nullptr;
};

const std::string KOPF1 = cp(" Laufwerk    Köpfe  Zylinder  Sektoren     Kapazität");
const std::string KOPF2 = cp(" Festplatte  Köpfe  Zylinder  Sektoren     Kapazität");

TEST_F(Laufwerke, TwoFloppiesAndOneHardDisk) {
  plat::Machine m = plat::headless_machine();
  m.floppies = {diskette(), diskette()};
  m.hard_disks = {platte(615, 4, 17)};
  Zeilen z = fenster(m);
  // Asked after fenster, which mounts A:, and not written as a constant, since the size comes from
  // the host. B: and C: are not mapped and show -1.
  std::string groesse_a = rechts(plat::DISKSIZE(1), 7);
  EXPECT_EQ(z, (Zeilen{"", KOPF1, "",
                       " A          2          80        18   " + groesse_a + " 2",
                       " B          2          80        18        -1 2",
                       "", KOPF2, "",
                       " C  4    615    17          -1 0       -1  3",
                       "", cp("Drück RETURN")}));
  EXPECT_EQ(zentrix::DRIVEZ, 1);
  EXPECT_EQ(zentrix::HDRIVEZ, 0);
  // The records hold the highest number counted from 0: 615 cylinders give 614 and 4 heads give 3.
  // The window adds 1 again.
  EXPECT_EQ(zentrix::HDISK[0].MAXCYL, 614);
  EXPECT_EQ(zentrix::HDISK[0].MAXHEAD, 3);
}

TEST_F(Laufwerke, AFloppyWithoutHeadsIsListedOnlyBelowOneWithHeads) {
  plat::Machine m = plat::headless_machine();
  m.floppies = {diskette(1)};
  m.hard_disks = {};
  Zeilen z = fenster(m);
  EXPECT_EQ(z, (Zeilen{"", KOPF1, "", "", KOPF2, "", "", cp("Drück RETURN")}));
  EXPECT_EQ(zentrix::DRIVEZ, -1);
  EXPECT_EQ(zentrix::HDRIVEZ, -1);

  // The two-headed B moves the last index to 1, and the list runs from A up to it, so the
  // one-headed A now appears as well.
  m.floppies = {diskette(1), diskette(2)};
  z = fenster(m);
  ASSERT_GE(z.size(), 5u);
  EXPECT_EQ(z[3].substr(0, 38), " A          1          80        18   ");
  EXPECT_EQ(z[4].substr(0, 38), " B          2          80        18   ");
}

TEST_F(Laufwerke, CountersStayInTheTablesAndKeepTheirValueWhenNothingAnswers) {
  plat::Machine m = plat::headless_machine();
  // Ten floppies are cut to eight, last index 7, and eight hard disks to six, last index 5.
  m.floppies.assign(10, diskette());
  m.hard_disks.assign(8, platte(1024, 16, 63));  // more than the BIOS numbers
  Zeilen z = fenster(m);
  EXPECT_EQ(zentrix::DRIVEZ, 7);
  EXPECT_EQ(zentrix::HDRIVEZ, 5);
  // 22 lines and the last line end in 18 rows: the window scrolled by 5,
  // floppy C is on top.
  ASSERT_EQ(z.size(), 17u);
  EXPECT_EQ(z[0].substr(0, 2), " C");
  EXPECT_EQ(z[5].substr(0, 2), " H");
  EXPECT_EQ(z[14].substr(0, 22), " H  16   1024    63   ");
  EXPECT_EQ(z[16], cp("Drück RETURN"));

  // A scan where no drive answers keeps the counters: the drives listed
  // show their all-zero records, 1 head, 1 cylinder and 0 sectors.
  m.floppies.clear();
  m.hard_disks.clear();
  z = fenster(m);
  EXPECT_EQ(zentrix::DRIVEZ, 7);
  EXPECT_EQ(zentrix::HDRIVEZ, 5);
  ASSERT_EQ(z.size(), 17u);
  EXPECT_EQ(z[0].substr(0, 38), " C          1           1         0   ");
  EXPECT_EQ(z[10], " D  1      1     0          -1 0       -1  0");
}

TEST_F(Laufwerke, OnlyEnterClosesTheWindow) {
  plat::Machine m = plat::headless_machine();
  fenster(m, {testutil::ESC, "x", testutil::RUNTER});
  // Four keys, four pictures: the three keys that are ignored and the Enter that closes. A key
  // that closed the window early would leave the rest in the queue.
  ASSERT_EQ(user->bilder.size(), 4u);
  for (const std::string& bild : user->bilder) EXPECT_TRUE(testutil::zeigt(bild, cp("Drück RETURN")));
  EXPECT_EQ(user->cursor_an, std::vector<bool>(4, true)) << "the window shows its cursor";
  EXPECT_NE(user->bilder[0].find("Laufwerke"), std::string::npos);
}

TEST_F(Laufwerke, IoSaysItIsNotBuiltIn) {
  user = &testutil::info_start();
  user->tasten = {testutil::EINGABE};
  std::string vorher = testutil::seite();
  zentrix::PIO();
  ASSERT_EQ(user->bilder.size(), 1u);
  EXPECT_EQ(testutil::box(user->bilder[0], "Das"), Zeilen{"Das ist in dieser Version noch nicht eingebaut."});
  EXPECT_EQ(testutil::seite(), vorher);
}

}  // namespace
