// Nothing lost: the recovery journal after every edit, its restoring, the change on disk before
// a save, the second window's lock, the .bak of every save, the reload when the window is active
// again, and the readout after an edit with the pointer still.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "data/denik.h"
#include "data/nejblizsi.h"
#include "tests/support/pristup_okna.h"
#include "tests/ui/fixture.h"

namespace {

namespace fs = std::filesystem;

std::string precti(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Obnova : public OknoTest {
 protected:
  void SetUp() override {
    OknoTest::SetUp();
    mapy(kUrovne[0].sirka, kUrovne[0].vyska, kUrovne[1].sirka, kUrovne[1].vyska, kUrovne[2].sirka,
         kUrovne[2].vyska);
    puvodni = precti(std::string(VYSILMAPA_SOURCE_DIR) + "/samples/souradnice.dat");
    ASSERT_FALSE(puvodni.empty());
    soubor = dir.Write("souradnice.dat", puvodni);
    start().Show();
    nacti(soubor);
    ASSERT_TRUE(chyby().empty());
  }

  void nacti(const std::string& cesta) {
    dialogs.QueueOpen(cesta);
    form->Button1.Click();
  }
  // The window started again, as after a crash: what it asks at start answered first.
  void znovu_start(std::vector<std::string> odpovedi) {
    form.reset();
    for (std::string& o : odpovedi) dialogs.QueueAsk(std::move(o));
    start().Show();
  }

  std::pair<int32_t, int32_t> znacka(int32_t i) {
    const TForm1& f = *form;
    return {bod(f, i).x - f.stav().x, bod(f, i).y - f.stav().y};
  }
  int32_t prvni_v_pohledu() {
    const int32_t n = static_cast<int32_t>(form->stav().vysilace.size());
    for (int32_t i = 1; i <= n; ++i) {
      const auto [x, y] = znacka(i);
      if (x > 40 && y > 40 && x < 830 && y < 670) return i;
    }
    return 0;
  }
  void pretahni(int32_t i, int32_t dx, int32_t dy) {
    const auto [x, y] = znacka(i);
    form->Image1.MouseDown(x, y);
    form->Image1.MouseDrag(x + dx / 2, y + dy / 2);
    form->Image1.MouseDrag(x + dx, y + dy);
    form->Image1.MouseUp(x + dx, y + dy);
  }
  // "Přidat vysílač sem" from the map's menu at (x, y), named `nazev`.
  void pridej_sem(int32_t x, int32_t y, const std::string& nazev) {
    dialogs.QueuePopupMenu(0);
    dialogs.QueueEditFields([nazev](const std::vector<std::string>& v) {
      std::vector<std::string> t = v;
      t.at(0) = nazev;
      return std::optional<std::vector<std::string>>(t);
    });
    form->Image1.ContextMenu(x, y);
  }
  void uprav_nazev(int32_t i, const std::string& nazev) {
    dialogs.QueueEditFields([nazev](const std::vector<std::string>& v) {
      std::vector<std::string> t = v;
      t.at(0) = nazev;
      return std::optional<std::vector<std::string>>(t);
    });
    form->ListBox1.SetItemIndex(i - 1);
    form->ListBox1.OnDblClick();
  }

  std::vector<std::string> radky() const {
    std::vector<std::string> r;
    for (const TVysilac& v : form->stav().vysilace) r.push_back(v.radek);
    return r;
  }
  bool ulozeno() const { return form->Caption().find('*') == std::string::npos; }
  // What a save of the window would write now.
  std::string obsah() const {
    return obsah_souboru(form->stav().vysilace, form->stav().format_vysilacu);
  }
  std::string denik() const { return cesta_deniku(skutecna_cesta(soubor)); }
  std::vector<std::string> deniky() const { return seznam_deniku(); }

  std::string puvodni;
  std::string soubor;
};

// Every kind of edit, undo and redo leaves a journal that holds exactly the window's lines; a
// save, and an undo back to the file as saved, leave none.
TEST_F(Obnova, EveryEditUndoAndRedoIsJournaled) {
  const int32_t i = prvni_v_pohledu();
  ASSERT_NE(i, 0);
  EXPECT_TRUE(deniky().empty());
  const struct {
    const char* nazev;
    std::function<void()> akce;
  } kroky[] = {
      {"move", [&] { pretahni(i, 30, 20); }},
      {"add", [&] { pridej_sem(400, 300, "Novy"); }},
      {"edit", [&] { uprav_nazev(1, "Prejmenovany"); }},
      {"delete",
       [&] {
         form->ListBox1.SetItemIndex(1);
         form->ListBox1.OnSelect();
         form->Button9.Click();
       }},
      {"undo", [&] { form->Button10.Click(); }},
      {"redo", [&] { form->Button11.Click(); }},
      {"undo twice",
       [&] {
         form->Button10.Click();
         form->Button10.Click();
       }},
  };
  for (const auto& k : kroky) {
    SCOPED_TRACE(k.nazev);
    k.akce();
    ASSERT_TRUE(chyby().empty());
    ASSERT_FALSE(ulozeno());
    const TDenik d = precti_denik(denik());
    std::vector<std::string> r;
    for (const TVysilac& v : d.vysilace) r.push_back(v.radek);
    EXPECT_EQ(r, radky());
    EXPECT_EQ(obsah_souboru(d.vysilace, d.format), obsah());
    EXPECT_EQ(d.soubor, skutecna_cesta(soubor));
    EXPECT_EQ(d.otisk.hash, otisk_souboru(soubor).hash);
  }
  form->Button12.Click();
  EXPECT_TRUE(ulozeno());
  EXPECT_TRUE(deniky().empty()) << "a save leaves no journal";
  // Undone after the save: unsaved again, journaled again; redone back to the save: none.
  form->Button10.Click();
  EXPECT_EQ(deniky(), std::vector<std::string>{denik()});
  form->Button11.Click();
  EXPECT_TRUE(ulozeno());
  EXPECT_TRUE(deniky().empty());
}

// The window dropped with unsaved edits (as a crash drops it) and started again: loading the file
// offers them, and each answer does what it says.
TEST_F(Obnova, LoadingAFileWithAJournalOffersItsEdits) {
  for (const std::string odpoved : {"Obnovit", "Zahodit", "Zrušit"}) {
    SCOPED_TRACE(odpoved);
    dir.Write("souradnice.dat", puvodni);
    fs::remove_all(dir.File("stav"));
    znovu_start({});
    nacti(soubor);
    const std::vector<std::string> nactene = radky();
    const int32_t i = prvni_v_pohledu();
    ASSERT_NE(i, 0);
    pretahni(i, 25, -15);
    pridej_sem(300, 200, "Pridany");
    const std::vector<std::string> upravene = radky();
    const std::string zapsal_by = obsah();
    // Dropped: at start the journal is offered, and kept for later.
    znovu_start({"Zrušit"});
    ASSERT_EQ(dialogs.boxes.back().kind, "ask");
    EXPECT_NE(dialogs.boxes.back().text.find("souradnice.dat"), std::string::npos);
    dialogs.QueueAsk(odpoved);
    nacti(soubor);
    ASSERT_TRUE(chyby().empty());
    ASSERT_EQ(dialogs.boxes.back().kind, "ask");
    EXPECT_EQ(dialogs.boxes.back().labels,
              (std::vector<std::string>{"Obnovit", "Zahodit", "Zrušit"}));
    if (odpoved == "Obnovit") {
      EXPECT_EQ(radky(), upravene);
      EXPECT_FALSE(ulozeno());
      // One undo step back to the file as loaded.
      ASSERT_TRUE(form->Button10.Enabled());
      form->Button10.Click();
      EXPECT_EQ(radky(), nactene);
      EXPECT_FALSE(form->Button10.Enabled());
      form->Button11.Click();
      form->Button12.Click();
      EXPECT_EQ(precti(soubor), zapsal_by);
      EXPECT_TRUE(deniky().empty());
    } else if (odpoved == "Zahodit") {
      EXPECT_EQ(radky(), nactene);
      EXPECT_TRUE(ulozeno());
      EXPECT_TRUE(deniky().empty());
    } else {
      // The load itself cancelled: the journal stays for another time.
      EXPECT_TRUE(form->stav().soubor_vysilacu.empty());
      EXPECT_EQ(deniky(), std::vector<std::string>{denik()});
    }
    EXPECT_EQ(precti(soubor + ".bak").empty(), odpoved != "Obnovit");
    fs::remove(soubor + ".bak");
  }
}

// At start: a journal of a file not loaded restores the file with its edits; one of edits made
// before any file restores them without a file; one whose file changed says so; one that cannot
// be read is reported, kept aside, and nothing of it is applied.
TEST_F(Obnova, JournalsOfFilesNotLoadedAreOfferedAtStart) {
  const int32_t i = prvni_v_pohledu();
  pretahni(i, 10, 10);
  const std::vector<std::string> upravene = radky();
  const std::string zapsal_by = obsah();

  // Restored with its file.
  znovu_start({"Obnovit"});
  EXPECT_EQ(form->stav().soubor_vysilacu, skutecna_cesta(soubor));
  EXPECT_EQ(radky(), upravene);
  EXPECT_FALSE(ulozeno());
  form->Button12.Click();
  EXPECT_EQ(precti(soubor), zapsal_by);

  // The file changed on disk since: the question says so.
  pretahni(i, 10, 10);
  dir.Write("souradnice.dat", puvodni + "PRIDANO JINYM PROGRAMEM\r\n");
  znovu_start({"Zrušit"});
  EXPECT_NE(dialogs.boxes.back().text.find("změnil"), std::string::npos);

  // Edits before any file: restored into a window without one, saved under a name asked for.
  fs::remove_all(dir.File("stav"));
  znovu_start({});
  dialogs.QueueOpen(std::nullopt);
  form->Button1.Click();
  pridej_sem(300, 300, "BezSouboru");
  const std::vector<std::string> bez_souboru = radky();
  ASSERT_EQ(bez_souboru.size(), 1u);
  znovu_start({"Obnovit"});
  EXPECT_NE(dialogs.boxes.back().text.find("bez souboru"), std::string::npos);
  EXPECT_EQ(radky(), bez_souboru);
  EXPECT_FALSE(ulozeno());
  dialogs.QueueSaveFile(dir.File("novy.dat"));
  form->Button12.Click();
  EXPECT_EQ(precti(dir.File("novy.dat")).substr(0, 10), bez_souboru[0].substr(0, 10));
  EXPECT_TRUE(deniky().empty());

  // A journal that cannot be read.
  form.reset();
  fs::create_directories(dir.File("stav/vysilmapa"));
  const std::string vadny =
      dir.Write("stav/vysilmapa/x.0123456789abcdef.denik", "vysilmapa-denik 1\nsoub");
  start().Show();
  const std::vector<std::string> e = chyby();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_NE(e[0].find("nelze p"), std::string::npos) << e[0];
  EXPECT_FALSE(fs::exists(vadny));
  EXPECT_EQ(precti(vadny + ".poskozeny"), "vysilmapa-denik 1\nsoub");
  EXPECT_TRUE(form->stav().vysilace.empty());
}

// Another program changed the file before a save: the question comes, each answer does what it
// says, and nothing that other program wrote is lost without the user having chosen so.
TEST_F(Obnova, AChangeOnDiskIsAskedAboutBeforeASave) {
  const std::string cizi = puvodni + "CIZI RADEK\r\n";
  const struct {
    const char* nazev;
    std::function<void()> zmena;
  } zmeny[] = {
      {"a line appended", [&] { dir.Write("souradnice.dat", cizi); }},
      {"the file replaced",
       [&] {
         dir.Write("jiny.dat", cizi);
         fs::rename(dir.File("jiny.dat"), soubor);
       }},
      {"the file deleted", [&] { fs::remove(soubor); }},
      {"a folder in its place",
       [&] {
         fs::remove(soubor);
         fs::create_directory(soubor);
       }},
  };
  for (const auto& z : zmeny) {
    for (const std::string odpoved : {"Přepsat", "Uložit jako…", "Zrušit"}) {
      SCOPED_TRACE(std::string(z.nazev) + ", " + odpoved);
      fs::remove_all(soubor);
      fs::remove_all(soubor + ".bak");
      fs::remove_all(dir.File("jinam.dat"));
      dir.Write("souradnice.dat", puvodni);
      if (form->upraveno()) dialogs.QueueAskSave(TSaveAnswer::Discard);
      nacti(soubor);
      const int32_t i = prvni_v_pohledu();
      pretahni(i, 12, 12);
      const std::string zapsal_by = obsah();
      z.zmena();
      const std::string na_disku = fs::is_regular_file(soubor) ? precti(soubor) : "";
      dialogs.QueueAsk(odpoved);
      if (odpoved == "Uložit jako…") dialogs.QueueSaveFile(dir.File("jinam.dat"));
      form->Button12.Click();
      const auto otazka = std::find_if(dialogs.boxes.rbegin(), dialogs.boxes.rend(),
                                       [](const auto& b) { return b.kind == "ask"; });
      ASSERT_NE(otazka, dialogs.boxes.rend());
      EXPECT_NE(otazka->text.find("mezitím"), std::string::npos);
      EXPECT_EQ(otazka->labels, (std::vector<std::string>{"Přepsat", "Uložit jako…", "Zrušit"}));
      const std::vector<std::string> e = chyby();
      const bool slozka = std::string(z.nazev) == "a folder in its place";
      if (odpoved == "Přepsat" && !slozka) {
        EXPECT_TRUE(e.empty());
        EXPECT_EQ(precti(soubor), zapsal_by);
        // What the other program wrote stays in the .bak.
        if (!na_disku.empty()) {
          EXPECT_EQ(precti(soubor + ".bak"), na_disku);
        }
        EXPECT_TRUE(ulozeno());
      } else if (odpoved == "Uložit jako…") {
        EXPECT_TRUE(e.empty());
        EXPECT_EQ(precti(dir.File("jinam.dat")), zapsal_by);
        EXPECT_EQ(fs::is_regular_file(soubor) ? precti(soubor) : "", na_disku);
        EXPECT_TRUE(ulozeno());
      } else {
        // Cancelled, or the folder refused the write: the edits stay unsaved and journaled.
        EXPECT_EQ(e.size(), slozka && odpoved == "Přepsat" ? 1u : 0u);
        EXPECT_EQ(fs::is_regular_file(soubor) ? precti(soubor) : "", na_disku);
        EXPECT_FALSE(ulozeno());
        EXPECT_EQ(deniky().size(), 1u);
      }
    }
  }
  dialogs.QueueAskSave(TSaveAnswer::Discard);
  dialogs.QueueOpen(std::nullopt);
  form->Button1.Click();
}

// Every save keeps the file as it was on disk just before it, so a line another program wrote
// between two saves survives in the .bak.
TEST_F(Obnova, EverySaveRefreshesTheBak) {
  const int32_t i = prvni_v_pohledu();
  pretahni(i, 5, 5);
  form->Button12.Click();
  EXPECT_EQ(precti(soubor + ".bak"), puvodni);
  const std::string prvni = precti(soubor);
  pretahni(i, 5, 5);
  form->Button12.Click();
  EXPECT_EQ(precti(soubor + ".bak"), prvni);
  const std::string cizi = precti(soubor) + "CIZI\r\n";
  dir.Write("souradnice.dat", cizi);
  pretahni(i, 5, 5);
  dialogs.QueueAsk("Přepsat");
  form->Button12.Click();
  EXPECT_EQ(precti(soubor + ".bak"), cizi);
}

// Back in the window with no unsaved edits after the file changed on disk: asked once whether
// to load it again. With unsaved edits nothing asks until the save.
TEST_F(Obnova, AChangedFileIsOfferedAgainWhenTheWindowIsActive) {
  form->OnActivate();
  EXPECT_TRUE(dialogs.boxes.empty() || dialogs.boxes.back().kind != "confirm");
  const std::string nove = puvodni.substr(0, puvodni.find('\n') + 1);
  dir.Write("souradnice.dat", nove);
  dialogs.QueueConfirm(false);
  form->OnActivate();
  EXPECT_EQ(dialogs.boxes.back().kind, "confirm");
  const size_t pocet = dialogs.boxes.size();
  form->OnActivate();
  EXPECT_EQ(dialogs.boxes.size(), pocet) << "asked once for one change";
  EXPECT_GT(radky().size(), 1u);
  // The same change asked again only once it changes again; yes loads it.
  dir.Write("souradnice.dat", nove + nove);
  dialogs.QueueConfirm(true);
  form->OnActivate();
  EXPECT_EQ(radky().size(), 2u);
  EXPECT_TRUE(ulozeno());
  // With unsaved edits: no question.
  pretahni(prvni_v_pohledu(), 5, 5);
  dir.Write("souradnice.dat", puvodni);
  const size_t pred = dialogs.boxes.size();
  form->OnActivate();
  EXPECT_EQ(dialogs.boxes.size(), pred);
  EXPECT_TRUE(chyby().empty());
}

// A lock held by another running process, a child here that takes it and waits.
class DrzitelZamku {
 public:
  explicit DrzitelZamku(const std::string& skutecna, bool prevzit = false) {
    int trubka[2];
    int zpet[2];
    if (::pipe(trubka) != 0 || ::pipe(zpet) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(trubka[1]);
      ::close(zpet[0]);
      const char ok = zamkni(skutecna, prevzit) ? '1' : '0';
      (void)::write(zpet[1], &ok, 1);
      char c;
      (void)::read(trubka[0], &c, 1);
      ::_exit(0);
    }
    ::close(trubka[0]);
    ::close(zpet[1]);
    konec_ = trubka[1];
    char ok = 0;
    (void)::read(zpet[0], &ok, 1);
    ::close(zpet[0]);
    drzi_ = ok == '1';
  }
  ~DrzitelZamku() { skonci(); }
  void skonci() {
    if (pid_ <= 0) return;
    ::close(konec_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }
  bool drzi() const { return drzi_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = 0;
  int konec_ = -1;
  bool drzi_ = false;
};

// A second window (process) on a file another one holds is told who holds it; read-only it saves
// only elsewhere and journals under a name of its own; taking over makes the lock its own; a
// lock whose process has ended is taken over without a word.
TEST_F(Obnova, ASecondWindowIsToldAndMayOpenReadOnlyOrTakeOver) {
  const std::string skutecna = skutecna_cesta(soubor);
  // Our own window ends first: another process is to hold the file.
  form.reset();
  EXPECT_FALSE(fs::exists(cesta_zamku(skutecna))) << "a window that ends leaves no lock";
  start().Show();
  DrzitelZamku jiny(skutecna);
  ASSERT_TRUE(jiny.drzi());

  dialogs.QueueAsk("Jen pro čtení");
  nacti(soubor);
  ASSERT_EQ(dialogs.boxes.back().kind, "ask");
  EXPECT_NE(dialogs.boxes.back().text.find(std::to_string(jiny.pid())), std::string::npos);
  EXPECT_NE(form->Caption().find("jen pro čtení"), std::string::npos);
  pretahni(prvni_v_pohledu(), 8, 8);
  const std::vector<std::string> d = deniky();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_NE(d[0], denik()) << "a read-only window journals under its own name";
  // Saving asks for another name; the file stays the other window's.
  dialogs.QueueSaveFile(dir.File("kopie.dat"));
  form->Button12.Click();
  EXPECT_EQ(dialogs.boxes.back().kind, "save");
  EXPECT_EQ(precti(soubor), puvodni);
  EXPECT_FALSE(precti(dir.File("kopie.dat")).empty());
  EXPECT_TRUE(ulozeno());
  EXPECT_TRUE(deniky().empty());
  EXPECT_TRUE(drzim_zamek(skutecna_cesta(dir.File("kopie.dat"))));

  // Taken over.
  dialogs.QueueAsk("Převzít");
  nacti(soubor);
  EXPECT_TRUE(drzim_zamek(skutecna));
  EXPECT_EQ(form->Caption().find("jen pro čtení"), std::string::npos);

  // Taken over from this window while it edits: it goes on read-only, and its save says why and
  // asks for another name.
  pretahni(prvni_v_pohledu(), 8, 8);
  EXPECT_EQ(deniky(), std::vector<std::string>{denik()});
  jiny.skonci();
  DrzitelZamku treti(skutecna, /*prevzit=*/true);
  ASSERT_TRUE(treti.drzi());
  pretahni(prvni_v_pohledu(), 8, 8);
  const std::vector<std::string> e = chyby();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_NE(e[0].find(std::to_string(treti.pid())), std::string::npos) << e[0];
  ASSERT_EQ(deniky().size(), 1u);
  EXPECT_NE(deniky()[0], denik()) << "journaled under its own name once the file was taken";
  EXPECT_NE(form->Caption().find("jen pro čtení"), std::string::npos);
  dialogs.QueueSaveFile(dir.File("kopie2.dat"));
  form->Button12.Click();
  EXPECT_EQ(dialogs.boxes.back().kind, "save");
  EXPECT_TRUE(chyby().empty());
  EXPECT_EQ(precti(soubor), puvodni);
  EXPECT_TRUE(ulozeno());
  treti.skonci();

  // Stale: its process has ended.
  form.reset();
  start().Show();
  {
    DrzitelZamku mrtvy(skutecna);
    mrtvy.skonci();
  }
  nacti(soubor);
  EXPECT_TRUE(drzim_zamek(skutecna));
  EXPECT_TRUE(chyby().empty());
}

// After an edit, an undo or a redo with the pointer still, the readout and the marker are what a
// pointer move to the same place shows.
TEST_F(Obnova, TheReadoutFollowsEditsWithThePointerStill) {
  TForm1& f = *form;
  f.Button5.Click();
  f.CheckBox1.SetChecked(true);
  const int32_t i = prvni_v_pohledu();
  ASSERT_NE(i, 0);
  const auto [mx, my] = znacka(i);
  const int32_t x = mx + 150, y = my + 90;
  // The marker's box around the transmitter nearest to the pointer, as a pointer move draws it.
  // The rest of the picture may differ in the marks' outlines, which follow the canvas state the
  // last drawing left (a second move recolours them as it would after any move).
  auto nejblizsi = [&] {
    return najdi_nejblizsi(f.stav().vysilace, f.stav().x, f.stav().y, x, y).cislo;
  };
  auto stejne_jako_po_pohybu = [&] {
    const std::string metry = f.Label28.Caption(), ns = f.Label27.Caption();
    TBitmap pred;
    ukazany_obraz(f, pred);
    f.Image1.MouseMove(x, y);
    EXPECT_EQ(metry, f.Label28.Caption());
    EXPECT_EQ(ns, f.Label27.Caption());
    TBitmap po;
    ukazany_obraz(f, po);
    for (const int32_t cislo : {nejblizsi()}) {
      if (cislo < 1 || cislo > static_cast<int32_t>(f.stav().vysilace.size())) continue;
      const TMapovyBod b = f.stav().vysilace[static_cast<size_t>(cislo - 1)].poloha;
      const int32_t vx = b.x - f.stav().x, vy = b.y - f.stav().y;
      for (int32_t yy = std::max(0, vy - 6); yy <= std::min(po.Height() - 1, vy + 6); ++yy) {
        for (int32_t xx = std::max(0, vx - 6); xx <= std::min(po.Width() - 1, vx + 6); ++xx) {
          ASSERT_EQ(pred.scanline(yy)[xx], po.scanline(yy)[xx])
              << "the marker around transmitter " << cislo << " differs at " << xx << "," << yy;
        }
      }
    }
  };
  f.Image1.MouseMove(x, y);
  const std::string pred_pridanim = f.Label28.Caption();
  const struct {
    const char* nazev;
    std::function<void()> akce;
  } kroky[] = {
      {"add under the pointer", [&] { pridej_sem(x, y, "Pod"); }},
      {"undo", [&] { f.Button10.Click(); }},
      {"redo", [&] { f.Button11.Click(); }},
      {"move",
       [&] {
         const auto [px, py] = znacka(i);
         f.Image1.MouseDown(px, py);
         f.Image1.MouseDrag(px + 40, py + 20);
         f.Image1.MouseUp(px + 40, py + 20);
         // The drag ends where the pointer was before: the still pointer.
         f.Image1.MouseMove(x, y);
       }},
      {"edit", [&] { uprav_nazev(static_cast<int32_t>(f.stav().vysilace.size()), "Jiny"); }},
      {"delete",
       [&] {
         f.ListBox1.SetItemIndex(static_cast<int>(f.stav().vysilace.size()) - 1);
         f.ListBox1.OnSelect();
         f.Button9.Click();
       }},
  };
  for (const auto& k : kroky) {
    SCOPED_TRACE(k.nazev);
    k.akce();
    ASSERT_TRUE(chyby().empty());
    stejne_jako_po_pohybu();
  }
  f.Button10.Click();
  stejne_jako_po_pohybu();
  EXPECT_NE(f.Label28.Caption(), pred_pridanim) << "the mark added under the pointer is nearest";
}

// ---- Crashes ------------------------------------------------------------------------------

// What a killed child did: what a save would have written after each step it finished, and
// whether it stopped at the rename it was told to stop at (or ran all its steps).
struct TBehDitete {
  std::vector<std::string> obsahy;
  bool zastaveno = false;
  bool hotovo = false;
};

std::string z_hex(const std::string& h) {
  std::string s;
  for (size_t k = 0; k + 1 < h.size(); k += 2)
    s += static_cast<char>(std::stoi(h.substr(k, 2), nullptr, 16));
  return s;
}

// Runs the child on the file with these steps, stopping at the rename onto a name that ends with
// `zastav` after `po` such renames; once it stopped or finished, runs `mezitim` with the child
// still there, then kills it with SIGKILL. Bounded.
TBehDitete spust_a_zabij(const std::string& slozka, const std::string& soubor,
                         const std::vector<std::string>& kroky, const std::string& zastav, int po,
                         const std::function<void(pid_t)>& mezitim = {}) {
  int trubka[2];
  if (::pipe(trubka) != 0) throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(trubka[1], STDOUT_FILENO);
    ::close(trubka[0]);
    ::close(trubka[1]);
    if (!zastav.empty()) {
      setenv("VYSILMAPA_ZASTAV_RENAME", zastav.c_str(), 1);
      setenv("VYSILMAPA_ZASTAV_PO", std::to_string(po).c_str(), 1);
    }
    std::vector<std::string> args = {OBNOVA_DITE, slozka, soubor};
    args.insert(args.end(), kroky.begin(), kroky.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(trubka[1]);
  TBehDitete beh;
  std::string vstup;
  const auto konec = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto precti_co_je = [&] {
    pollfd p{trubka[0], POLLIN, 0};
    while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      char blok[65536];
      const ssize_t n = ::read(trubka[0], blok, sizeof blok);
      if (n <= 0) break;
      vstup.append(blok, static_cast<size_t>(n));
    }
    size_t nl;
    while ((nl = vstup.find('\n')) != std::string::npos) {
      const std::string radek = vstup.substr(0, nl);
      vstup.erase(0, nl + 1);
      if (radek.rfind("krok ", 0) == 0) {
        beh.obsahy.push_back(z_hex(radek.substr(radek.find(' ', 5) + 1)));
      } else if (radek == "hotovo") {
        beh.hotovo = true;
      } else if (radek == "chyba") {
        ADD_FAILURE() << "the child met a box its steps did not expect";
        beh.hotovo = true;
      }
    }
  };
  bool skoncilo = false;
  while (!beh.hotovo && !beh.zastaveno && !skoncilo) {
    if (std::chrono::steady_clock::now() > konec) {
      ADD_FAILURE() << "the child neither finished nor stopped within a minute";
      break;
    }
    pollfd p{trubka[0], POLLIN, 0};
    ::poll(&p, 1, 50);
    precti_co_je();
    int stav = 0;
    const pid_t w = ::waitpid(pid, &stav, WNOHANG | WUNTRACED);
    if (w == pid && WIFSTOPPED(stav)) beh.zastaveno = true;
    if (w == pid && (WIFEXITED(stav) || WIFSIGNALED(stav))) {
      ADD_FAILURE() << "the child ended by itself";
      skoncilo = true;
    }
  }
  precti_co_je();
  if (!skoncilo && mezitim) mezitim(pid);
  if (!skoncilo) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  ::close(trubka[0]);
  return beh;
}

// A window killed with SIGKILL after each kind of edit, during a save between its write and its
// rename, and during the journal's own write: started again, it offers exactly the edits made
// before the kill, and the file on disk is the old one or the new one, never anything between.
TEST_F(Obnova, AKilledWindowLosesNoEdit) {
  const struct {
    const char* nazev;
    std::vector<std::string> kroky;
    std::string zastav;  // the end of the name whose rename the child stops at
    int po;
    size_t obnoveno;  // the step whose edits are restored (0: nothing is offered)
    size_t na_disku;  // the step whose save the file holds (0: the file as it was)
  } pripady[] = {
      {"after a drag", {"tah"}, "", 0, 1, 0},
      {"after an add", {"tah", "pridej"}, "", 0, 2, 0},
      {"after an edit", {"uprav"}, "", 0, 1, 0},
      {"after a delete", {"smaz"}, "", 0, 1, 0},
      {"after an undo", {"tah", "pridej", "zpet"}, "", 0, 3, 0},
      {"after a redo", {"tah", "pridej", "zpet", "znovu"}, "", 0, 4, 0},
      {"after an undo back to the file", {"tah", "zpet"}, "", 0, 0, 0},
      {"after a save", {"tah", "uloz"}, "", 0, 0, 2},
      {"after a save and an edit", {"tah", "uloz", "pridej"}, "", 0, 3, 2},
      {"during a save, between its write and its rename",
       {"tah", "pridej", "uloz"},
       "souradnice.dat",
       0,
       2,
       0},
      {"during the journal's write", {"tah", "pridej"}, ".denik", 1, 1, 0},
  };
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.nazev);
    form.reset();
    fs::remove_all(dir.File("stav"));
    dir.Write("souradnice.dat", puvodni);
    const TBehDitete beh = spust_a_zabij(dir.path().string(), soubor, p.kroky, p.zastav, p.po);
    ASSERT_EQ(beh.zastaveno, !p.zastav.empty());
    ASSERT_EQ(beh.hotovo, p.zastav.empty());
    ASSERT_GE(beh.obsahy.size(), std::max(p.obnoveno, p.na_disku));
    EXPECT_EQ(precti(soubor), p.na_disku == 0 ? puvodni : beh.obsahy[p.na_disku - 1]);
    if (p.obnoveno == 0) {
      start().Show();
      EXPECT_TRUE(std::none_of(dialogs.boxes.begin(), dialogs.boxes.end(),
                               [](const auto& b) { return b.kind == "ask"; }));
      continue;
    }
    dialogs.QueueAsk("Obnovit");
    start().Show();
    ASSERT_TRUE(chyby().empty());
    EXPECT_EQ(obsah(), beh.obsahy[p.obnoveno - 1]);
    EXPECT_FALSE(ulozeno());
    // Saved, it writes what the killed window would have.
    form->Button12.Click();
    EXPECT_EQ(precti(soubor), beh.obsahy[p.obnoveno - 1]);
    EXPECT_TRUE(deniky().empty());
    dialogs.boxes.clear();
  }
}

// Two windows, two processes, one file: the first (a child) loads and edits it; the second is
// told who holds it, is not offered the first one's live edits, opens it read-only and saves
// elsewhere. Once the first is killed, its lock is stale and taken over, its edits offered.
TEST_F(Obnova, TwoWindowProcessesOnOneFile) {
  form.reset();
  dialogs.boxes.clear();
  const std::string skutecna = skutecna_cesta(soubor);
  const TBehDitete beh = spust_a_zabij(dir.path().string(), soubor, {"tah"}, "", 0, [&](pid_t pid) {
    start().Show();
    EXPECT_TRUE(dialogs.boxes.empty()) << "a running window's journal offered at start";
    dialogs.QueueAsk("Jen pro čtení");
    nacti(soubor);
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes.back().kind, "ask");
    EXPECT_NE(dialogs.boxes.back().text.find("(proces " + std::to_string(pid) + ")"),
              std::string::npos)
        << dialogs.boxes.back().text;
    EXPECT_TRUE(ulozeno()) << "the other window's edits are its own";
    EXPECT_EQ(obsah(), puvodni);
    pretahni(prvni_v_pohledu(), 8, 8);
    EXPECT_EQ(deniky().size(), 2u) << "each window journals its own edits";
    dialogs.QueueSaveFile(dir.File("kopie.dat"));
    form->Button12.Click();
    EXPECT_EQ(dialogs.boxes.back().kind, "save");
    EXPECT_EQ(precti(soubor), puvodni);
    EXPECT_EQ(precti(dir.File("kopie.dat")), obsah());
    form.reset();
  });
  ASSERT_TRUE(beh.hotovo);
  ASSERT_EQ(beh.obsahy.size(), 1u);
  // Killed: its edits are offered at the next start, its lock is stale.
  dialogs.boxes.clear();
  dialogs.QueueAsk("Zrušit");
  start().Show();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  dialogs.QueueAsk("Obnovit");
  nacti(soubor);
  EXPECT_TRUE(drzim_zamek(skutecna));
  EXPECT_EQ(obsah(), beh.obsahy[0]);
  EXPECT_TRUE(chyby().empty());
}

}  // namespace
