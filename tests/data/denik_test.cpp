#include "data/denik.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/saved_environment.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string precti(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every test has a state folder of its own.
class DenikTest : public ::testing::Test {
 protected:
  void SetUp() override { env.Set("XDG_STATE_HOME", dir.File("stav").c_str()); }
  TempDir dir;
  SavedEnvironment env{"XDG_STATE_HOME"};
};

TDenik ukazkovy_denik(const std::string& soubor) {
  TDenik d;
  d.soubor = soubor;
  d.otisk = otisk_souboru(soubor);
  d.vlastnik = tento_proces();
  TVysilac a;
  a.radek = "Nov\xFD                                   ";
  TVysilac b;
  b.radek = "B";
  b.surovy = "B\r\n";
  d.vysilace = {a, b};
  d.format.utf8 = true;
  d.format.zacatek = "\xEF\xBB\xBF";
  d.format.konec_radku = "\n";
  d.format.zbytek = std::string("\x1A tail \n\0 bytes", 15);
  return d;
}

TEST_F(DenikTest, StateFolderFromTheEnvironment) {
  SavedEnvironment domov{"HOME"};
  const struct {
    const char* stav;
    const char* home;
    std::string cekano;
  } cases[] = {
      {"/x/stav", "/home/u", "/x/stav/vysilmapa"},
      // A relative XDG_STATE_HOME counts as unset: the state would move with the working folder.
      {"relativni", "/home/u", "/home/u/.local/state/vysilmapa"},
      {nullptr, "/home/u", "/home/u/.local/state/vysilmapa"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cekano);
    c.stav ? setenv("XDG_STATE_HOME", c.stav, 1) : unsetenv("XDG_STATE_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    if (c.cekano.empty()) {
      EXPECT_THROW(slozka_stavu(), Exception);
    } else {
      EXPECT_EQ(slozka_stavu(), c.cekano);
    }
  }
}

TEST_F(DenikTest, WrittenAndReadBackWhole) {
  const std::string soubor = dir.Write("vysilace.dat", "A\r\nB\r\n");
  const TDenik d = ukazkovy_denik(soubor);
  const std::string cesta = cesta_deniku(soubor);
  zapis_denik(cesta, d);
  const TDenik zpet = precti_denik(cesta);
  EXPECT_EQ(zpet.soubor, d.soubor);
  EXPECT_TRUE(zpet.otisk.stejny_obsah(d.otisk));
  EXPECT_EQ(zpet.vlastnik, d.vlastnik);
  EXPECT_EQ(zpet.vysilace, d.vysilace);
  EXPECT_EQ(zpet.format, d.format);
  EXPECT_EQ(seznam_deniku(), std::vector<std::string>{cesta});
  // The state folder holds unsaved edits: the user's alone.
  struct stat info {};
  ASSERT_EQ(::stat(fs::path(cesta).parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Any journal that is not whole is refused as a whole, never read in part.
TEST_F(DenikTest, DamagedJournalIsRefused) {
  const std::string soubor = dir.Write("vysilace.dat", "A\r\n");
  const std::string cesta = cesta_deniku(soubor);
  zapis_denik(cesta, ukazkovy_denik(soubor));
  const std::string cely = precti(cesta);
  std::string preklopeny = cely;
  preklopeny[cely.find("Nov")] ^= 1;
  const struct {
    const char* nazev;
    std::string obsah;
  } cases[] = {
      {"cut short", cely.substr(0, cely.size() / 2)},
      {"last byte missing", cely.substr(0, cely.size() - 1)},
      {"a byte altered", preklopeny},
      {"another version", "vysilmapa-denik 2\n" + cely.substr(18)},
      {"empty", ""},
      {"trailing bytes", cely + "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nazev);
    dir.Write("vadny.denik", c.obsah);
    EXPECT_THROW(precti_denik(dir.File("vadny.denik")), EDenik);
  }
  EXPECT_THROW(precti_denik(dir.File("zadny.denik")), EInOutError);
}

TEST_F(DenikTest, KeptAsideNotRemoved) {
  const std::string a = dir.Write("a.denik", "spoilt");
  const std::string kept = odloz_denik(a);
  EXPECT_EQ(kept, a + ".poskozeny");
  EXPECT_FALSE(fs::exists(a));
  EXPECT_EQ(precti(kept), "spoilt");
  // A second one spoilt under the same name keeps the first one aside too.
  dir.Write("a.denik", "again");
  EXPECT_EQ(odloz_denik(a), a + ".poskozeny.1");
  EXPECT_EQ(precti(kept), "spoilt");
}

// A file reached through a link or a "..", has one journal and one lock.
TEST_F(DenikTest, NamedFromTheRealPath) {
  const std::string soubor = dir.Write("vysilace.dat", "A\r\n");
  fs::create_directory(dir.path() / "sub");
  fs::create_symlink(soubor, dir.path() / "odkaz.dat");
  const std::string pres_odkaz = skutecna_cesta(dir.File("odkaz.dat"));
  const std::string pres_tecky = skutecna_cesta(dir.File("sub/../vysilace.dat"));
  EXPECT_EQ(pres_odkaz, skutecna_cesta(soubor));
  EXPECT_EQ(pres_tecky, skutecna_cesta(soubor));
  EXPECT_EQ(cesta_deniku(pres_odkaz), cesta_deniku(skutecna_cesta(soubor)));
  // A file still to be made is named through its folder's real path.
  EXPECT_EQ(skutecna_cesta(dir.File("sub/../novy.dat")),
            skutecna_cesta(dir.File(".")) + "/novy.dat");
  // Two files of one name in two folders have two journals; a window's own name is its own.
  const std::string jiny = dir.Write("sub/vysilace.dat", "A\r\n");
  EXPECT_NE(cesta_deniku(skutecna_cesta(jiny)), cesta_deniku(skutecna_cesta(soubor)));
  EXPECT_NE(cesta_vlastniho_deniku(skutecna_cesta(soubor), tento_proces()),
            cesta_deniku(skutecna_cesta(soubor)));
  // Names any file system takes, however long or strange the file's name.
  const std::string dlouhe = std::string(300, '\xE9') + "/\n";
  EXPECT_LE(fs::path(cesta_deniku("/x/" + dlouhe)).filename().string().size(), 80u);
}

TEST_F(DenikTest, FingerprintTellsContentChanges) {
  const std::string soubor = dir.Write("v.dat", "A\r\nB\r\n");
  const TOtisk puvodni = otisk_souboru(soubor);
  EXPECT_EQ(puvodni.druh, TOtisk::TDruh::soubor);
  EXPECT_EQ(puvodni.velikost, 6u);
  EXPECT_FALSE(mozna_zmenen(puvodni, soubor));
  const struct {
    const char* nazev;
    std::function<void()> zmena;
    bool stejny;
  } cases[] = {
      {"untouched but written again", [&] { dir.Write("v.dat", "A\r\nB\r\n"); }, true},
      {"a line appended", [&] { dir.Write("v.dat", "A\r\nB\r\nC\r\n"); }, false},
      {"same size, other bytes", [&] { dir.Write("v.dat", "A\r\nC\r\n"); }, false},
      {"deleted", [&] { fs::remove(soubor); }, false},
      {"a folder in its place",
       [&] {
         fs::remove(soubor);
         fs::create_directory(soubor);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nazev);
    fs::remove_all(soubor);
    dir.Write("v.dat", "A\r\nB\r\n");
    c.zmena();
    EXPECT_EQ(otisk_souboru(soubor).stejny_obsah(puvodni), c.stejny);
    if (!c.stejny) {
      EXPECT_TRUE(mozna_zmenen(puvodni, soubor));
    }
  }
}

// A child that holds a lock and waits, or has ended.
pid_t dite_se_zamkem(const std::string& soubor, int& zapis) {
  int trubka[2];
  EXPECT_EQ(::pipe(trubka), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(trubka[1]);
    const bool ok = zamkni(soubor);
    char c = 0;
    // Holds the lock until the parent closes the pipe.
    (void)::write(STDOUT_FILENO, "", 0);
    (void)::read(trubka[0], &c, 1);
    ::_exit(ok ? 0 : 1);
  }
  ::close(trubka[0]);
  zapis = trubka[1];
  return pid;
}

TEST_F(DenikTest, LockHeldByAnotherProcessUntilItEnds) {
  const std::string soubor = skutecna_cesta(dir.Write("v.dat", "A\r\n"));
  EXPECT_FALSE(drzitel_zamku(soubor));
  int zapis = -1;
  const pid_t pid = dite_se_zamkem(soubor, zapis);
  // Bounded: the child takes the lock at once.
  for (int k = 0; k < 500 && !drzitel_zamku(soubor); ++k) ::usleep(10000);
  ASSERT_TRUE(drzitel_zamku(soubor));
  EXPECT_EQ(drzitel_zamku(soubor)->pid, pid);
  EXPECT_FALSE(zamkni(soubor));
  EXPECT_FALSE(drzim_zamek(soubor));
  // Let go of the child: its lock is stale once it has ended, and taken over.
  ::close(zapis);
  int stav = 0;
  ASSERT_EQ(::waitpid(pid, &stav, 0), pid);
  EXPECT_EQ(WEXITSTATUS(stav), 0);
  EXPECT_FALSE(drzitel_zamku(soubor));
  EXPECT_TRUE(zamkni(soubor));
  EXPECT_TRUE(drzim_zamek(soubor));
  odemkni(soubor);
  EXPECT_FALSE(fs::exists(cesta_zamku(soubor)));
}

TEST_F(DenikTest, LockOfAReusedProcessNumberIsStale) {
  const std::string soubor = skutecna_cesta(dir.Write("v.dat", "A\r\n"));
  const TProces ja = tento_proces();
  // This process's number with another start time: the process that wrote it has ended.
  fs::create_directories(fs::path(cesta_zamku(soubor)).parent_path());
  std::ofstream(cesta_zamku(soubor)) << ja.pid << " " << ja.start + 1 << "\n";
  EXPECT_FALSE(drzitel_zamku(soubor));
  EXPECT_FALSE(drzim_zamek(soubor));
  EXPECT_TRUE(zamkni(soubor));
  EXPECT_TRUE(drzim_zamek(soubor));
  // Taking over a live holder's lock.
  std::ofstream(cesta_zamku(soubor)) << "1 0\n";
  EXPECT_TRUE(drzitel_zamku(soubor));
  EXPECT_TRUE(zamkni(soubor, /*prevzit=*/true));
  EXPECT_TRUE(drzim_zamek(soubor));
}

}  // namespace
