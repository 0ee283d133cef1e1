#include "ui/saashell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "harness.h"
#include "hlpc.h"
#include "platform/pc/dosenv.h"
#include "platform/heap.h"
#include "platform/pc/machine.h"
#include "platform/pc/mousedrv.h"
#include "platform/pc/params.h"
#include "screen_fixture.h"
#include "tempdrive.h"
#include "toene.h"
#include "ui/saaglob.h"
#include "ui/saahilfe.h"
#include "ui/saamsm.h"
#include "ui/saautl.h"
#include "ui/saavio.h"
#include "ui/saawin.h"

namespace {

constexpr uint16_t ENTER = 0x1C0D, ESC = 0x011B, F1 = 0x3B00, TASTE_X = 0x2D78;

std::string cp(std::string_view utf8) { return plat::utf8_to_cp437(utf8); }

// The cursor as the BIOS keeps it.
struct Cursor {
  uint16_t spalte, zeile, start, stop;
  bool operator==(const Cursor&) const = default;
};
Cursor cursor() {
  Cursor c{};
  VIOGETCURSOR(c.spalte, c.zeile, c.start, c.stop);
  return c;
}

class SaaShell : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // One of each at a time: a recorder owns the setting, a drive the mounts.
    band.reset();
    band = std::make_unique<Tonband>();
    drive.reset();
    drive = std::make_unique<testutil::TempDrive>();
    drive->file("rired/zen-trix.exe", "program");
    plat::set_program_file_host(drive->host("rired/zen-trix.exe"));
    dos("COMSPEC=C:\\SHELL");
    // The interpreter leaves a mark in the directory it runs in.
    skript("shell", "echo \"$0 $#\" > lief.txt");
    MSMCURSORON();
    VIOSETCURSORPOS(40, 20);
    VIOSETCURSORTYP(0, 7);
  }
  void TearDown() override {
    plat::set_program_file_host("");
    drive.reset();
    band.reset();
    plat::start_dos_headless();
    DialogTest::TearDown();
  }
  // DOS started with one environment entry (none when empty).
  void dos(const std::string& eintrag, uint8_t version = 5) {
    plat::Machine m = plat::headless_machine();
    m.dos_major = version;
    plat::DosStart s;
    if (!eintrag.empty()) s.environment.push_back(eintrag);
    s.program_path = "C:\\RIRED\\ZEN-TRIX.EXE";
    plat::start_dos(s, m);
  }
  void skript(const std::string& name, const std::string& zeilen, mode_t modus = 0755) {
    drive->file(name, "#!/bin/sh\n" + zeilen + "\n");
    ::chmod(drive->host(name).c_str(), modus);
  }
  bool lief() const { return drive->exists("lief.txt"); }
  int toene() const { return int(band->toene().size()); }

  std::unique_ptr<Tonband> band;
  std::unique_ptr<testutil::TempDrive> drive;
};

TEST_F(SaaShell, TheDialogSaysWhatHappensAndHowToComeBack) {
  const Bild vorher = bildschirm();
  const Cursor c = cursor();
  pruefe([&] {
    EXPECT_EQ(text(10, 6, 60), cp("┌──────────────────────────────────────────────────────────┐"));
    EXPECT_EQ(text(34, 7, 11), " DOS-Shell ");
    EXPECT_EQ(text(13, 9, 56), "Es wird das Betriebssystem aufgerufen                   ");
    EXPECT_EQ(text(13, 10, 56), cp("Geben Sie EXIT ein, um zu ZEN-TRIX.EXE zurückzukehren   "));
    EXPECT_EQ(text(13, 12, 36), cp("<─┘=Eingabe   Esc=Abbruch   F1=Hilfe"));
  });
  taste(ESC);
  DLGSHELL(1);
  EXPECT_EQ(bildschirm(), vorher);
  EXPECT_EQ(cursor(), c);
  EXPECT_FALSE(lief());

  // DOS 2 gives no program name.
  dos("COMSPEC=C:\\SHELL", 2);
  pruefe([&] { EXPECT_EQ(text(13, 10, 56), cp("Geben Sie EXIT ein, um zum Programm zurückzukehren.     ")); });
  taste(ESC);
  DLGSHELL(1);
  EXPECT_EQ(toene(), 0);
}

TEST_F(SaaShell, EscOrItsHintCancelsAndOtherInputChangesNothing) {
  struct Fall {
    const char* name;
    std::function<void(SaaShell&)> abbruch;
  } const faelle[] = {
      {"Esc", [](SaaShell& t) { t.taste(ESC); }},
      {"first column of Esc=Abbruch", [](SaaShell& t) { t.klick(27, 12); }},
      {"last column of Esc=Abbruch", [](SaaShell& t) { t.klick(37, 12); }},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const Bild vorher = bildschirm();
    const Cursor c = cursor();
    const int vorher_toene = toene();
    // A key without a meaning beeps; clicks beside the hints, on the text
    // and with the right button do nothing.
    taste(TASTE_X);
    klick(24, 12);
    klick(38, 12);
    klick(49, 12);
    klick(20, 9);
    klick(15, 12, MSM_R_DOWN);
    f.abbruch(*this);
    DLGSHELL(0);
    EXPECT_EQ(bildschirm(), vorher);
    EXPECT_EQ(cursor(), c);
    EXPECT_EQ(toene(), vorher_toene + 1);
    EXPECT_FALSE(lief());
  }
}

TEST_F(SaaShell, F1ShowsTheShellsTopicAndTheDialogWaitsOn) {
  hlpc::Output out;
  std::string fehler;
  ASSERT_TRUE(hlpc::compile({{"t.txt", "[DOSSHELL] Shell\nHilfe zur Shell\n"}}, 8, out, fehler)) << fehler;
  drive->file("rired.hlp", out.hlp);
  drive->file("rired.idx", out.idx);
  DLGHILFEDATEI("rired");
  Bild dialog{};
  pruefe([&] { dialog = bildschirm(); });
  taste(F1);
  pruefe([&] { EXPECT_EQ(text(8, 5, 15), "Hilfe zur Shell"); });
  taste(ESC);
  pruefe([&] { EXPECT_EQ(bildschirm(), dialog); });
  klick(41, 12);  // "F1=Hilfe"
  pruefe([&] { EXPECT_EQ(text(8, 5, 15), "Hilfe zur Shell"); });
  taste(ESC);
  taste(ESC);
  DLGSHELL(1);
  EXPECT_FALSE(lief());
}

TEST_F(SaaShell, AWindowThatCannotBeHadStartsNothing) {
  const Bild vorher = bildschirm();
  // No room for the control block, then none for the save buffer: the
  // message about it cannot be shown either, so only its tone is heard.
  for (std::size_t mehr : {std::size_t(0), sizeof(WKB)}) {
    SCOPED_TRACE(mehr);
    buch->sleep_us(100'000);  // a pause, so that the tones stay apart
    const int vorher_toene = toene();
    plat::heap_set_limit(plat::heap_in_use() + mehr);
    const std::size_t heap = plat::heap_in_use();
    DLGSHELL(1);
    EXPECT_EQ(plat::heap_in_use(), heap);
    plat::heap_set_limit(plat::kNoHeapLimit);
    EXPECT_EQ(bildschirm(), vorher);
    EXPECT_EQ(toene(), vorher_toene + 1);
    EXPECT_FALSE(lief());
  }
}

struct StartFall {
  const char* name;
  uint16_t attribut;
  bool mit_klick;    // a click on "<─┘=Eingabe" instead of Enter
  bool zeiger_an;    // the mouse pointer shown before
  bool maus = true;  // a mouse driver
};

TEST_F(SaaShell, TheInterpreterRunsAndScreenCursorAndPointerComeBack) {
  const StartFall faelle[] = {
      {"blank", 0, false, true},
      {"dissolved", 1, true, true},
      {"pointer hidden", 1, false, false},
      {"no mouse", 0, false, false, false},
  };
  for (const StartFall& f : faelle) {
    SCOPED_TRACE(f.name);
    SetUp();
    if (!f.maus) {
      plat::mouse_driver_reset(false);
      SAAMSM_INIT();
      MSMINIT();
    }
    if (!f.zeiger_an) MSMCURSOROFF();
    MSMSETRATIO(3, 6);
    const Bild vorher = bildschirm();
    const Cursor c = cursor();
    const int zeiger = plat::mouse_state().pointer_counter;
    const std::size_t heap = plat::heap_in_use();
    if (f.mit_klick)
      klick(13, 12);
    else
      taste(ENTER);
    const uint64_t t0 = jetzt();
    const std::size_t ausgabe = buch->output().size();
    DLGSHELL(f.attribut);
    EXPECT_TRUE(lief());
    EXPECT_EQ(drive->read("lief.txt"), drive->host("shell") + " 0\n");
    // Back as before, and no message about it.
    EXPECT_EQ(bildschirm(), vorher);
    EXPECT_EQ(cursor(), c);
    EXPECT_EQ(plat::mouse_state().pointer_counter, zeiger);
    EXPECT_EQ(plat::mouse_state().ratio_h, f.maus ? 3 : 8);
    EXPECT_EQ(plat::heap_in_use(), heap);
    EXPECT_EQ(toene(), 0);
    // Dissolving takes its 16 rounds of 50 ms and is shown as it goes: the
    // last picture before the interpreter is blank on black (a blank's
    // foreground does not show), but for the top left cell that goes last.
    e2e::Screen s;
    s.feed(std::string_view(buch->output()).substr(ausgabe));
    if (f.attribut == 1) {
      EXPECT_GE(jetzt() - t0, 800'000u);
      int leer = 0;
      for (int r = 1; r <= 25; ++r)
        for (int col = 1; col <= 80; ++col) leer += s.cell(col, r).ch == U' ' && s.cell(col, r).bg == 0;
      EXPECT_GE(leer, 1999);

    } else {
      EXPECT_LT(jetzt() - t0, 300'000u);
    }
    TearDown();
  }
}

struct FehlerFall {
  const char* name;
  std::string comspec;
  uint16_t fehler;
};

TEST_F(SaaShell, AnInterpreterThatCannotStartIsReportedAfterTheScreenIsBack) {
  drive->dir("ordner");
  skript("nichtaus", "exit 0", 0644);
  drive->file("text.exe", "nur Text");
  const FehlerFall faelle[] = {
      {"missing file", "COMSPEC=C:\\FEHLT.EXE", 2},
      {"missing directory", "COMSPEC=C:\\NIRGENDS\\CMD", 3},
      {"a directory", "COMSPEC=C:\\ORDNER", 5},
      {"not executable", "COMSPEC=C:\\NICHTAUS", 5},
      {"not a program", "COMSPEC=C:\\TEXT.EXE", 11},
      // An empty name names no program at all.
      {"no COMSPEC", "", 2},
  };
  for (const FehlerFall& f : faelle) {
    SCOPED_TRACE(f.name);
    dos(f.comspec);
    const Bild vorher = bildschirm();
    const Cursor c = cursor();
    std::string meldung;
    taste(ENTER);
    pruefe([&] {
      for (int r = 1; r <= 25; ++r) meldung += text(1, r, 80) + "\n";
    });
    taste(ENTER);
    DLGSHELL(0);
    EXPECT_NE(meldung.find("Fehlernummer    : " + std::to_string(f.fehler) + " "), std::string::npos)
        << meldung;
    EXPECT_EQ(bildschirm(), vorher);
    EXPECT_EQ(cursor(), c);
    EXPECT_FALSE(lief());
  }
}

// Without COMSPEC in the host's environment, DOS names the host's shell.
TEST_F(SaaShell, WithoutCOMSPECOnTheHostTheHostsShellStarts) {
  skript("wirtssh", "echo \"$#\" > " + drive->host("lief.txt"));
  const char* comspec = std::getenv("COMSPEC");
  const char* shell = std::getenv("SHELL");
  const std::optional<std::string> alt_comspec = comspec ? std::optional<std::string>(comspec) : std::nullopt;
  const std::optional<std::string> alt_shell = shell ? std::optional<std::string>(shell) : std::nullopt;
  ::unsetenv("COMSPEC");
  ::setenv("SHELL", drive->host("wirtssh").c_str(), 1);
  plat::start_dos_host({"zentrix"});
  if (alt_comspec) ::setenv("COMSPEC", alt_comspec->c_str(), 1);
  if (alt_shell)
    ::setenv("SHELL", alt_shell->c_str(), 1);
  else
    ::unsetenv("SHELL");
  taste(ENTER);
  DLGSHELL(0);
  EXPECT_EQ(drive->read("lief.txt"), "0\n");
}

}  // namespace
