// Help files for the tests: compiled from source text into a temporary
// drive C: whose root is the current directory while the test runs.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "hlpc.h"
#include "platform/term/headless.h"
#include "tempdrive.h"
#include "ui/saahilfe.h"

class HilfeQuelle {
 public:
  void anlegen() {
    laufwerk_ = std::make_unique<testutil::TempDrive>();
    DLGHILFEDATEI("rired");
  }
  void abbauen() {
    I_DLGINDEXFREIGEBEN();
    laufwerk_.reset();
  }

  void schreiben(const std::string& name, const std::string& bytes) { laufwerk_->file(name, bytes); }
  void loeschen(const std::string& name) { std::filesystem::remove(laufwerk_->host(name)); }

  // Compiles source and writes rired.hlp and rired.idx.
  hlpc::Output uebersetzen(const std::string& quelle, uint16_t tab = 8) {
    hlpc::Output out;
    std::string fehler;
    EXPECT_TRUE(hlpc::compile({{"test.txt", quelle}}, tab, out, fehler)) << fehler;
    schreiben("rired.hlp", out.hlp);
    schreiben("rired.idx", out.idx);
    return out;
  }

  // Searches and loads the database as the viewer does before its first use.
  static HLPFEHLER laden() {
    DLGHILFEDATEI("rired");
    I_DLGHILFESUCHEN();
    return I_DLGHILFELADEN();
  }

  // Looks up, reads and decodes a topic into the viewer's lines and pages.
  static bool zeigen(const std::string& thema) {
    if (!I_DLGHILFETHEMA(thema) || I_DLGHILFETEXTLESEN() != HLP_OK) return false;
    I_DLGHILFEAUFBEREITEN();
    return true;
  }

  // The text lines of page p as the viewer keeps them.
  static std::vector<std::string> seite(int p) {
    const HLPANZEIGE& a = I_DLGHILFEANZEIGE();
    std::vector<std::string> z;
    for (int i = a.AWSEITENSTART[p]; i < a.AWSEITENSTART[p + 1]; ++i) z.push_back(a.ASTRZEILE[i].str());
    return z;
  }

  std::unique_ptr<testutil::TempDrive> laufwerk_;
};

class HilfeDateien : public ::testing::Test, public HilfeQuelle {
 protected:
  void SetUp() override {
    plat::install_headless();
    anlegen();
  }
  void TearDown() override { abbauen(); }
};
