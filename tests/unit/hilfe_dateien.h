// Help files for the tests: compiled from source text into a temporary
// directory that is the current directory while the test runs.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "hlpc.h"
#include "ui/saahilfe.h"

class HilfeDateien : public ::testing::Test {
 protected:
  void SetUp() override {
    alt_ = std::filesystem::current_path();
    char vorlage[] = "/tmp/zentrix-hilfe-XXXXXX";
    ASSERT_NE(mkdtemp(vorlage), nullptr);
    dir_ = vorlage;
    std::filesystem::current_path(dir_);
    DLGHILFEDATEI("rired");
  }
  void TearDown() override {
    I_DLGINDEXFREIGEBEN();
    std::filesystem::current_path(alt_);
    std::filesystem::remove_all(dir_);
  }

  static void schreiben(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }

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

  // The text lines of page p as the viewer shows them.
  static std::vector<std::string> seite(int p) {
    const HLPANZEIGE& a = I_DLGHILFEANZEIGE();
    std::vector<std::string> z;
    for (int i = a.AWSEITENSTART[p]; i < a.AWSEITENSTART[p + 1]; ++i) z.push_back(a.ASTRZEILE[i].str());
    return z;
  }

  std::filesystem::path alt_, dir_;
};
