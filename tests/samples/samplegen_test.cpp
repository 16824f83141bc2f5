/*
 * Checks the generated sample data files, both through the generator's functions and by running
 * the samplegen program in a temporary folder. The generated texts are compared with the
 * checked-in samples and then serve as the expected contents for the program's output. Damaged
 * copies of them test the checking functions. The program's exit status is part of what is tested:
 * 0 for success, 1 for a failed check or a missing folder, 2 for wrong arguments.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tools/samplegen/vzorky.h"

namespace {

// Binary mode keeps every CR LF as it is in the file. A file that cannot be opened reads as an
// empty string.
std::string precti(const std::string& cesta) {
  std::ifstream in(cesta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const std::string kVzorky = std::string(VYSILMAPA_SOURCE_DIR) + "/samples/";

// Runs samplegen with the arguments (already quoted) and returns its exit status.
int samplegen(const std::string& argumenty, const std::string& prostredi = "") {
  // The environment settings stand before the program's name, where the shell takes them as
  // variables for this one command.
  const std::string prikaz =
      prostredi + " '" SAMPLEGEN_EXE "' " + argumenty + " >/dev/null 2>&1";
  const int s = std::system(prikaz.c_str());
  // An end without an exit status gives -1, which no test expects.
  return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
}

// Quotes an argument for the shell; the text itself must not contain a single quote.
std::string q(const std::string& s) { return "'" + s + "'"; }

// Compares the functions' results first and the program's files after them, so a failure in the
// second half alone points at the program's writing or its arguments.
TEST(Samplegen, FullStopFilesAreTheCheckedInSamples) {
  EXPECT_EQ(vzorek_souradnic('.'), precti(kVzorky + "souradnice.dat"));
  EXPECT_EQ(vzorek_polomeru(), precti(kVzorky + "polomery.dat"));

  TempDir dir;
  ASSERT_EQ(samplegen("--separator=. " + q(dir.path().string())), 0);
  EXPECT_EQ(precti(dir.File("souradnice.dat")), precti(kVzorky + "souradnice.dat"));
  EXPECT_EQ(precti(dir.File("polomery.dat")), precti(kVzorky + "polomery.dat"));
}

TEST(Samplegen, CommaFileDiffersOnlyInTheSecondsSeparators) {
  const std::string tecka = vzorek_souradnic('.');
  const std::string carka = vzorek_souradnic(',');
  ASSERT_EQ(tecka.size(), carka.size());
  std::vector<size_t> sloupce;  // 1-based column of each difference
  size_t zacatek_radku = 0;
  // Walks both texts in step, which the equal sizes allow. A difference at index 20 of a line is
  // recorded as column 21. The line start moves only after the comparison, so the line feed still
  // counts to its own line.
  for (size_t i = 0; i < tecka.size(); ++i) {
    if (tecka[i] != carka[i]) {
      EXPECT_EQ(tecka[i], '.');
      EXPECT_EQ(carka[i], ',');
      sloupce.push_back(i - zacatek_radku + 1);
    }
    if (tecka[i] == '\n') zacatek_radku = i + 1;
  }
  ASSERT_EQ(sloupce.size(), 80u);  // two a line, 40 lines
  // Differences come in pairs for each line: even ones at column 21, odd ones at column 36.
  for (size_t k = 0; k < sloupce.size(); ++k) EXPECT_EQ(sloupce[k], k % 2 == 0 ? 21u : 36u) << k;
}

TEST(Samplegen, ChecksPassTheSamplesAndCatchBrokenFiles) {
  int pocet = 0;
  EXPECT_EQ(zkontroluj_souradnice(vzorek_souradnic(','), ',', pocet), "");
  EXPECT_EQ(pocet, 40);
  EXPECT_EQ(zkontroluj_polomery(vzorek_polomeru(), pocet), "");
  EXPECT_EQ(pocet, 9);

  const std::string dobra = vzorek_souradnic('.');
  const std::string prvni = dobra.substr(0, dobra.find("\r\n"));
  struct Pripad {
    const char* co;
    std::string data;
    char oddelovac;
    const char* chyba;
  };
  std::string mimo = prvni;
  // Overwrites two digits in place, so the line keeps its length and layout and only its position
  // becomes wrong.
  mimo.replace(12, 2, "51");
  const std::vector<Pripad> pripady = {
      {"separator other than expected", dobra, ',', "line 1: seconds at 19 '"},
      {"no CR LF at the end", dobra.substr(0, dobra.size() - 2), '.', "must end with CR LF"},
      {"bare LF inside", prvni + "\n" + prvni + "\r\n", '.', "line 1: stray CR or LF"},
      {"short line", prvni.substr(0, 55) + "\r\n", '.', "line 1: too short"},
      {"north of the map", mimo + "\r\n", '.', "line 1: outside the level-1 map"},
  };
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.co);
    // rfind from position 0 can match only at the very start, so this asks whether the message
    // begins with the expected text; the rest of it may vary.
    EXPECT_EQ(zkontroluj_souradnice(p.data, p.oddelovac, pocet).rfind(p.chyba, 0), 0u)
        << zkontroluj_souradnice(p.data, p.oddelovac, pocet);
  }
  const std::string polomery = vzorek_polomeru();
  std::string klesajici = polomery;
  // The first radius of 18 becomes 02, smaller than the one before it, with the width unchanged.
  // The next copy breaks the same number with a letter.
  klesajici.replace(klesajici.find("18\r\n"), 2, "02");
  std::string bez_cisla = polomery;
  bez_cisla.replace(bez_cisla.find("18\r\n"), 2, "x8");
  const std::vector<std::pair<std::string, std::string>> spatne_polomery = {
      {klesajici, "record 1: radii must grow"},
      {bez_cisla, "record 1 line 3: no radius"},
      {polomery.substr(0, polomery.find("Polom\xECr 5")), "5 lines is not whole records"},
  };
  for (const auto& [data, chyba] : spatne_polomery) {
    SCOPED_TRACE(chyba);
    // Unlike the coordinate messages above, these are compared whole.
    EXPECT_EQ(zkontroluj_polomery(data, pocet), chyba);
  }
}

TEST(Samplegen, KeepsWhatTheUserChanged) {
  TempDir dir;
  const std::string d = q(dir.path().string());
  const std::string souradnice = dir.File("souradnice.dat");
  const std::string polomery = dir.File("polomery.dat");

  struct Krok {
    const char* co;
    std::string argumenty;
    std::string pred;  // souradnice.dat before, empty: none
    std::string po;
  };
  const std::string tecka = vzorek_souradnic('.'), carka = vzorek_souradnic(',');
  // The sample with one more line equals neither the full-stop nor the comma sample, so it counts
  // as changed by the user.
  const std::string upravena = tecka + "BTS-999\r\n";
  const std::vector<Krok> kroky = {
      {"missing file written", "--separator=, --keep-changed " + d, "", carka},
      {"full-stop sample follows the separator", "--separator=, --keep-changed " + d, tecka, carka},
      {"comma sample follows the separator", "--separator=. --keep-changed " + d, carka, tecka},
      {"changed file kept", "--separator=, --keep-changed " + d, upravena, upravena},
      {"--keep keeps even a sample", "--separator=, --keep " + d, tecka, tecka},
      {"no option overwrites", "--separator=, " + d, upravena, carka},
  };
  for (const auto& k : kroky) {
    SCOPED_TRACE(k.co);
    // Each step starts from its own state: the file is removed, then written only if the step has
    // contents for it. polomery.dat stays from step to step and must hold the sample after each.
    std::filesystem::remove(souradnice);
    if (!k.pred.empty()) dir.Write("souradnice.dat", k.pred);
    EXPECT_EQ(samplegen(k.argumenty), 0);
    EXPECT_EQ(precti(souradnice), k.po);
    EXPECT_EQ(precti(polomery), vzorek_polomeru());
  }
  // Nothing left behind by the writes.
  size_t souboru = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++souboru;
  EXPECT_EQ(souboru, 2u);
}

TEST(Samplegen, LocaleSeparatorAndBadArguments) {
  TempDir dir;
  const std::string d = q(dir.path().string());
  // LC_ALL overrides the other settings, so the C locale and its full stop apply whatever the
  // machine uses.
  EXPECT_EQ(samplegen(d, "LC_ALL=C LC_NUMERIC= LANG="), 0);
  EXPECT_EQ(precti(dir.File("souradnice.dat")), vzorek_souradnic('.'));
  // Both checks read the files written by the run above: they pass with the separator used there
  // and fail with the other.
  EXPECT_EQ(samplegen("--check --separator=. " + d), 0);
  EXPECT_EQ(samplegen("--check --separator=, " + d), 1);

  struct Pripad {
    std::string argumenty;
    int status;
  };
  // No folder, two folders, an unknown option or a separator that is not accepted gives 2. A
  // well-formed call whose folder does not exist gives 1.
  const std::vector<Pripad> pripady = {
      {"", 2},
      {"--separator=7 " + d, 2},
      {"--separator=ab " + d, 2},
      {"--separator= " + d, 2},
      {"--nothing " + d, 2},
      {d + " " + d, 2},
      {q(dir.File("not-there")), 1},
  };
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.argumenty);
    EXPECT_EQ(samplegen(p.argumenty), p.status);
  }
}

}  // namespace
