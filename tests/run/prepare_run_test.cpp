// The run command's preparation under Czech settings: the transmitter file it writes must load in
// the window, which reads the seconds with the comma of those settings.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ci.h"
#include "tests/support/czech_locale.h"
#include "tests/support/separator_guard.h"
#include "tests/ui/fixture.h"

// glibc's newlocale keeps its copy of LOCPATH, which the Czech settings set; not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

// Sets variables for one test and puts the old values back.
class Environment {
 public:
  ~Environment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        unsetenv(it->first.c_str());
      }
    }
  }
  void Set(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    setenv(name.c_str(), value.c_str(), 1);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::string precti(const std::string& cesta) {
  std::ifstream in(cesta, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class PripravaBehu : public OknoTest {
 protected:
  // scripts/prepare-run.sh into the test's folder, under the current environment.
  void priprav() {
    const std::string log = dir.path().string() + ".log";
    const std::string prikaz = "bash '" VYSILMAPA_SOURCE_DIR "/scripts/prepare-run.sh' '" +
                               dir.path().string() + "' '" VYSILMAPA_BUILD_DIR "' >'" + log +
                               "' 2>&1";
    const int status = std::system(prikaz.c_str());
    const std::string vystup = precti(log);
    std::remove(log.c_str());
    ASSERT_EQ(status, 0) << vystup;
  }
  // The character between the whole and the decimal seconds of the first transmitter's north.
  char oddelovac_v_souboru() { return precti(dir.File("souradnice.dat")).at(20); }
  // Czech settings until the test ends: LC_ALL, and LOCPATH where the locale had to be compiled.
  // Without a Czech locale the test skips, or under CI=true fails; callers check IsSkipped().
  void cesky() {
    czech_.emplace();
    if (!czech_->ok()) SKIP_UNLESS_CI("localedef could not compile cs_CZ.UTF-8");
    czech_env_.Set("LC_ALL", CzechLocale::kName);
    if (!czech_->locpath().empty()) czech_env_.Set("LOCPATH", czech_->locpath());
  }

 private:
  std::optional<CzechLocale> czech_;
  Environment czech_env_;  // after czech_: put back before its folder goes
};

TEST_F(PripravaBehu, CzechSettingsGiveACommaFileThatTheWindowLoads) {
  ASSERT_NO_FATAL_FAILURE(cesky());
  if (IsSkipped()) return;

  ASSERT_NO_FATAL_FAILURE(priprav());
  EXPECT_EQ(oddelovac_v_souboru(), ',');
  EXPECT_EQ(precti(dir.File("polomery.dat")),
            precti(VYSILMAPA_SOURCE_DIR "/samples/polomery.dat"));

  // The program's start: the separator from the settings, then the window in this folder.
  SeparatorGuard separator('.');
  ReadDecimalSeparatorFromLocale();
  ASSERT_EQ(DecimalSeparator(), ',');
  TForm1& f = start();
  EXPECT_TRUE(chyby().empty()) << "the generated level-1 map did not load";

  dialogs.QueueOpen(dir.File("souradnice.dat"));
  f.Button1.Click();
  EXPECT_EQ(chyby(), std::vector<std::string>{});
  EXPECT_EQ(f.ListBox1.Count(), 40);
  dialogs.QueueOpen(dir.File("polomery.dat"));
  f.Button3.Click();
  EXPECT_EQ(chyby(), std::vector<std::string>{});
  EXPECT_TRUE(f.Edit1.Visible());
  // Both open dialogs proposed the sample files by their bare names.
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[0].text, "souradnice.dat");
  EXPECT_EQ(dialogs.boxes[1].text, "polomery.dat");
}

TEST_F(PripravaBehu, AnUntouchedSampleFollowsTheSettingsAChangedFileStays) {
  {
    Environment env;
    env.Set("LC_ALL", "C");
    ASSERT_NO_FATAL_FAILURE(priprav());
  }
  EXPECT_EQ(precti(dir.File("souradnice.dat")),
            precti(VYSILMAPA_SOURCE_DIR "/samples/souradnice.dat"));
  struct stat mapa_pred{};
  ASSERT_EQ(stat(dir.File("pardubice_3.bmp").c_str(), &mapa_pred), 0);

  ASSERT_NO_FATAL_FAILURE(cesky());
  if (IsSkipped()) return;
  ASSERT_NO_FATAL_FAILURE(priprav());
  EXPECT_EQ(oddelovac_v_souboru(), ',');
  struct stat mapa_po{};
  ASSERT_EQ(stat(dir.File("pardubice_3.bmp").c_str(), &mapa_po), 0);
  EXPECT_EQ(mapa_po.st_mtim.tv_sec, mapa_pred.st_mtim.tv_sec) << "maps made again";
  EXPECT_EQ(mapa_po.st_mtim.tv_nsec, mapa_pred.st_mtim.tv_nsec) << "maps made again";

  const std::string zmeneny = precti(dir.File("souradnice.dat")).substr(0, 200) + "\r\n";
  dir.Write("souradnice.dat", zmeneny);
  ASSERT_NO_FATAL_FAILURE(priprav());
  EXPECT_EQ(precti(dir.File("souradnice.dat")), zmeneny);
}

}  // namespace
