// A transmitter file read and written back: untouched lines byte for byte, edited ones in the
// file's encoding and line end, the bytes after the lines kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/uprava_vysilacu.h"
#include "data/vysilace.h"
#include "geo/kalibrace.h"
#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textfile.h"
#include "tests/support/station_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trap_files.h"

namespace {

const std::string kZnacka = "\xEF\xBB\xBF";

// A transmitter line with Czech letters where nobody reads them and in the description; `i`
// varies its coordinates.
std::string Radek(int i) {
  const std::string vteriny = std::to_string(10 + i % 50) + "." + std::to_string(100 + i % 900);
  return TransmitterLine({"50", "02", vteriny}, {"15", "46", vteriny},
                         "GSM" + std::to_string(1 + i % 9),
                         "Pardubice \x96 Pern\x9Aht\xFDnsk\xE9 " + std::to_string(i),
                         {"BTS-" + std::to_string(i), "st\xF8" "echa"});
}

// The same without a byte above 0x7F.
std::string AsciiRadek(int i) {
  std::string r = TransmitterLine({"50", "02", "17.944"}, {"15", "46", "43.070"}, "LTE5",
                                  "Dukla " + std::to_string(i));
  std::replace(r.begin(), r.end(), '\xB0', ' ');
  return r;
}

// A file made of its parts, so that a test knows each line's bytes: the lines (windows-1250)
// each with its line end as written, in UTF-8 when `utf8`, after `zacatek` and before `konec`.
struct Soubor {
  std::string co;
  std::vector<std::string> radky, konce;
  bool utf8 = false;
  std::string zacatek, konec;

  std::string Bajty(size_t k) const {
    return (utf8 ? Cp1250ToUtf8(radky[k]) : radky[k]) + konce[k];
  }
  std::string Bajty() const {
    std::string s = zacatek;
    for (size_t k = 0; k < radky.size(); ++k) s += Bajty(k);
    return s + konec;
  }
  size_t Nacteno() const { return std::min(radky.size(), static_cast<size_t>(kMaxVysilacu)); }
  // What the reader keeps after the lines it reads.
  std::string Zbytek() const {
    std::string s;
    for (size_t k = Nacteno(); k < radky.size(); ++k) s += Bajty(k);
    return s + konec;
  }
};

Soubor Radky(std::string co, size_t n, std::vector<std::string> konce_dokola) {
  Soubor s;
  s.co = std::move(co);
  for (size_t k = 0; k < n; ++k) {
    s.radky.push_back(Radek(static_cast<int>(k)));
    s.konce.push_back(konce_dokola[k % konce_dokola.size()]);
  }
  return s;
}

std::vector<Soubor> Soubory() {
  std::vector<Soubor> s;
  s.push_back(Radky("CR LF", 5, {"\r\n"}));
  s.push_back(Radky("LF", 5, {"\n"}));
  s.push_back(Radky("CR", 5, {"\r"}));
  s.push_back(Radky("mixed line ends", 7, {"\n", "\r\n", "\r"}));
  s.push_back(Radky("no line end after the last line", 4, {"\r\n"}));
  s.back().konce.back() = "";
  s.push_back(Radky("one line without a line end", 1, {""}));
  s.push_back(Radky("UTF-8", 5, {"\r\n"}));
  s.back().utf8 = true;
  s.push_back(Radky("UTF-8 with a byte order mark, LF, no line end after the last", 5, {"\n"}));
  s.back().utf8 = true;
  s.back().zacatek = kZnacka;
  s.back().konce.back() = "";
  {
    Soubor a;
    a.co = "ASCII with a byte order mark";
    for (int i = 0; i < 3; ++i) a.radky.push_back(AsciiRadek(i));
    a.konce = {"\r\n", "\r\n", "\r\n"};
    a.utf8 = true;  // read as UTF-8, since the mark says so
    a.zacatek = kZnacka;
    s.push_back(a);
  }
  s.push_back(Radky("101 lines", 101, {"\r\n", "\n"}));
  s.push_back(Radky("150 lines, no line end after the last", 150, {"\r\n"}));
  s.back().konce.back() = "";
  s.push_back(Radky("UTF-8, 120 lines", 120, {"\n"}));
  s.back().utf8 = true;
  s.push_back(Radky("a Ctrl-Z and bytes after it", 3, {"\r\n"}));
  s.back().konec = std::string("\x1A" "garbage\r\n\xFF\0\x1A", 13);
  s.push_back(Radky("a Ctrl-Z as the last byte, after a line without a line end", 3, {"\r\n"}));
  s.back().konce.back() = "";
  s.back().konec = "\x1A";
  s.push_back(Radky("a Ctrl-Z as the last byte, after a line end", 3, {"\r"}));
  s.back().konec = "\x1A";
  s.push_back(Radky("101 lines and a Ctrl-Z", 101, {"\n"}));
  s.back().konec = "\x1A" "x";
  s.push_back(Radky("empty", 0, {""}));
  s.push_back(Radky("only a Ctrl-Z and after it", 0, {""}));
  s.back().konec = "\x1A\r\nabc";
  return s;
}

class ObsahSouboru : public ::testing::Test {
 protected:
  void SetUp() override {
    kal.pocatek_vychodne = {15, 40, 0.0};
    kal.pocatek_severne = {50, 5, 0.0};
    kal.krok_vychodne = 2.0;
    kal.krok_severne = 1.0;
  }
  TSouborVysilacu Precti(const std::string& obsah) {
    return precti_soubor_vysilacu(dir.Write("v.dat", obsah), kal);
  }
  TempDir dir;
  TKalibrace kal;
};

TEST_F(ObsahSouboru, AFileReadIsWrittenBackByteForByte) {
  for (const Soubor& s : Soubory()) {
    SCOPED_TRACE(s.co);
    const TSouborVysilacu f = Precti(s.Bajty());
    ASSERT_EQ(f.vysilace.size(), s.Nacteno());
    EXPECT_EQ(f.prilis_mnoho, s.radky.size() > s.Nacteno());
    for (size_t k = 0; k < f.vysilace.size(); ++k) {
      EXPECT_EQ(f.vysilace[k].radek, s.radky[k]) << k;
      EXPECT_EQ(f.vysilace[k].surovy, s.Bajty(k)) << k;
    }
    EXPECT_EQ(f.format.utf8, s.utf8);
    EXPECT_EQ(f.format.zacatek, s.zacatek);
    EXPECT_EQ(f.format.konec_radku, s.radky.empty() || s.konce[0].empty() ? "\r\n" : s.konce[0]);
    EXPECT_EQ(f.format.zbytek, s.Zbytek());
    EXPECT_FALSE(f.format.zbytek_chybi);
    EXPECT_EQ(obsah_souboru(f.vysilace, f.format), s.Bajty());
  }
}

// The sample file the program ships, as it stands in the repository.
TEST_F(ObsahSouboru, TheSampleFileIsWrittenBackByteForByte) {
  const std::string cesta = VYSILMAPA_SOURCE_DIR "/samples/souradnice.dat";
  std::ifstream in(cesta, std::ios::binary);
  ASSERT_TRUE(in) << cesta;
  const std::string bajty(std::istreambuf_iterator<char>(in), {});
  const TSouborVysilacu f = precti_soubor_vysilacu(cesta, kalibrace_urovne(1, 869, 693));
  ASSERT_EQ(f.vysilace.size(), 40u);
  EXPECT_FALSE(f.format.utf8);
  EXPECT_EQ(f.format.konec_radku, "\r\n");
  EXPECT_EQ(obsah_souboru(f.vysilace, f.format), bajty);
}

// One line edited: that line alone is written anew, in the file's encoding and with its first
// line's line end; every other byte stays. Whether the window empties `surovy` or not.
TEST_F(ObsahSouboru, AnEditedLineAloneChanges) {
  const TUdajeVysilace u{"Vys\xEDla\xE8 7", {50, 3, 7.397}, {15, 45, 21.969}, "LTE5",
                         "Polabiny \x96 sever"};
  for (const Soubor& s : Soubory()) {
    const size_t n = s.Nacteno();
    for (const size_t k : {size_t{0}, n / 2, n - 1}) {
      if (k >= n) continue;
      for (const bool vyprazdnit : {true, false}) {
        SCOPED_TRACE(s.co + ", line " + std::to_string(k + 1) +
                     (vyprazdnit ? "" : ", bytes left"));
        TSouborVysilacu f = Precti(s.Bajty());
        f.vysilace[k].radek = uprav_radek(f.vysilace[k].radek, u);
        if (vyprazdnit) f.vysilace[k].surovy.clear();
        Soubor cekany = s;
        cekany.radky[k] = f.vysilace[k].radek;
        cekany.konce[k] = f.format.konec_radku;
        const std::string obsah = obsah_souboru(f.vysilace, f.format);
        EXPECT_EQ(obsah, cekany.Bajty());
        // Read again, it holds the edited line and reads as before everywhere else.
        const TSouborVysilacu znovu = Precti(obsah);
        ASSERT_EQ(znovu.vysilace.size(), n);
        EXPECT_EQ(udaje_radku(znovu.vysilace[k].radek), u);
        EXPECT_EQ(znovu.format.utf8, s.utf8);
        EXPECT_EQ(znovu.format.zbytek, s.Zbytek());
      }
    }
  }
}

TEST_F(ObsahSouboru, LinesAddedAndDeleted) {
  const std::string novy = novy_radek(
      {"Nov\xFD", {50, 3, 7.397}, {15, 45, 21.969}, "UMT4", "\x8Akoln\xED"}, '.');
  for (const Soubor& s : Soubory()) {
    SCOPED_TRACE(s.co);
    const TSouborVysilacu f = Precti(s.Bajty());
    const size_t n = f.vysilace.size();
    // Added after the last: a last line without a line end gets one.
    if (n < static_cast<size_t>(kMaxVysilacu)) {
      std::vector<TVysilac> v = f.vysilace;
      v.push_back(vysilac_z_radku(novy, kal));
      Soubor cekany = s;
      if (n > 0 && cekany.konce[n - 1].empty()) cekany.konce[n - 1] = f.format.konec_radku;
      cekany.radky.insert(cekany.radky.begin() + static_cast<ptrdiff_t>(n), novy);
      cekany.konce.insert(cekany.konce.begin() + static_cast<ptrdiff_t>(n), f.format.konec_radku);
      EXPECT_EQ(obsah_souboru(v, f.format), cekany.Bajty());
      const TSouborVysilacu znovu = Precti(obsah_souboru(v, f.format));
      ASSERT_EQ(znovu.vysilace.size(), n + 1);
      EXPECT_EQ(znovu.vysilace[n].radek, novy);
    }
    // The first and the last line deleted: the byte order mark stays, the rest follows.
    for (const size_t k : {size_t{0}, n - 1}) {
      if (k >= n) continue;
      std::vector<TVysilac> v = f.vysilace;
      v.erase(v.begin() + static_cast<ptrdiff_t>(k));
      Soubor cekany = s;
      cekany.radky.erase(cekany.radky.begin() + static_cast<ptrdiff_t>(k));
      cekany.konce.erase(cekany.konce.begin() + static_cast<ptrdiff_t>(k));
      // A line left last before a line without a line end (or one that is followed by no line)
      // keeps its line end: nothing is taken off a line.
      EXPECT_EQ(obsah_souboru(v, f.format), cekany.Bajty()) << k;
    }
  }
}

// A rest too long to keep loads the file, and saving refuses instead of cutting it.
TEST_F(ObsahSouboru, ARestTooLongToKeepRefusesSaving) {
  const std::string sto = [] {
    std::string s;
    for (int i = 0; i < 101; ++i) s += Radek(i) + "\r\n";
    return s;
  }();
  const std::string tri = Radek(0) + "\r\n" + Radek(1) + "\r\n\x1A";
  for (const std::string* hlava : {&sto, &tri}) {
    const size_t nactene = hlava == &sto ? sto.size() - Radek(100).size() - 2 : tri.size() - 1;
    for (const auto& [navic, chybi] : {std::pair<size_t, bool>{0, false}, {1, true}}) {
      SCOPED_TRACE(std::to_string(hlava == &sto ? 101 : 2) + " lines, " +
                   std::to_string(navic) + " past the bound");
      // Zeros that take no disk: no line end among them.
      const std::string cesta = MakeSparseFile(dir.File("velky.dat"), nactene + kMaxZbytek + navic,
                                               *hlava);
      const TSouborVysilacu f = precti_soubor_vysilacu(cesta, kal);
      EXPECT_EQ(f.vysilace.size(), hlava == &sto ? 100u : 2u);
      EXPECT_EQ(f.format.zbytek_chybi, chybi);
      EXPECT_EQ(f.format.zbytek.size(), chybi ? 0 : kMaxZbytek);
      if (chybi) {
        try {
          obsah_souboru(f.vysilace, f.format);
          ADD_FAILURE() << "written";
        } catch (const Exception& e) {
          EXPECT_EQ(e.Message(), Utf8ToCp1250("Soubor nelze uložit: část souboru za načtenými "
                                              "řádky se nepodařilo přečíst celou (je delší než "
                                              "64 MiB nebo nečitelná) a uložením by se ztratila."));
        }
      }
    }
  }
}

// A line written anew that would not read back as one line of the same text is refused.
TEST_F(ObsahSouboru, ALineThatWouldNotReadBackIsRefused) {
  struct Case {
    const char* co;
    std::string radek;
    bool utf8;
  } cases[] = {
      {"a line feed", Radek(1) + "\nx", false},
      {"a carriage return", Radek(1) + "\rx", false},
      {"a Ctrl-Z at its start", "\x1A" + Radek(1), false},
      {"longer than the reader takes", Radek(1) + std::string(kMaxLineLength, 'x'), false},
      {"a byte windows-1250 leaves undefined, in UTF-8", Radek(1) + "\x98", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.co);
    TFormatSouboru f;
    f.utf8 = c.utf8;
    std::vector<TVysilac> v(2);
    v[0].radek = Radek(0);
    v[1].radek = c.radek;
    try {
      obsah_souboru(v, f);
      ADD_FAILURE() << "written";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(),
                Utf8ToCp1250("Řádek 2 nelze uložit tak, aby se četl zpět jako jeden řádek."));
    }
  }
  // The same bytes are fine where they read back: a Ctrl-Z inside, an undefined byte in
  // windows-1250.
  TFormatSouboru f;
  std::vector<TVysilac> v(1);
  v[0].radek = Radek(0) + "\x1A\x98";
  EXPECT_EQ(obsah_souboru(v, f), v[0].radek + "\r\n");
}

// A file edited and saved: the new file reads with the edit, the .bak is the file as it was; a
// save that cannot be written raises and changes nothing.
TEST_F(ObsahSouboru, SavingWritesTheFileAndKeepsTheOldOne) {
  const Soubor s = Radky("mixed line ends", 7, {"\n", "\r\n", "\r"});
  const std::string cesta = dir.Write("v.dat", s.Bajty());
  TSouborVysilacu f = precti_soubor_vysilacu(cesta, kal);
  f.vysilace[3].radek = prepis_polohu(f.vysilace[3].radek, {50, 4, 50.0}, {15, 44, 8.0});
  f.vysilace[3].surovy.clear();
  uloz_soubor_vysilacu(cesta, f.vysilace, f.format, /*zaloha=*/true);
  const TSouborVysilacu znovu = precti_soubor_vysilacu(cesta, kal);
  EXPECT_EQ(znovu.vysilace[3].poloha, (TMapovyBod{124, 10}));
  EXPECT_EQ(obsah_souboru(znovu.vysilace, znovu.format), obsah_souboru(f.vysilace, f.format));
  const auto bajty = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(bajty(cesta + ".bak"), s.Bajty());

  const std::string ulozeny = bajty(cesta);
  const std::string slozka = (dir.path() / "slozka").string();
  std::filesystem::create_directory(slozka);
  EXPECT_THROW(uloz_soubor_vysilacu(slozka, f.vysilace, f.format, true), EInOutError);
  f.vysilace[0].surovy.clear();
  f.format.zbytek_chybi = true;
  EXPECT_THROW(uloz_soubor_vysilacu(cesta, f.vysilace, f.format, true), Exception);
  EXPECT_EQ(bajty(cesta), ulozeny);
  EXPECT_EQ(bajty(cesta + ".bak"), s.Bajty());
}

}  // namespace
