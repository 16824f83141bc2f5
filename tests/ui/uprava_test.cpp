// Editing the transmitters in the window: selection in step between the map and the list, marks
// dragged, transmitters added, edited and deleted, undo and redo, saving, and the questions asked
// before unsaved edits would be lost.
#include <sys/stat.h>

#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pristup_okna.h"
#include "data/uprava_vysilacu.h"
#include "platform/rtl/cp1250.h"
#include "tests/ui/fixture.h"

namespace {

std::string precti(const std::string& path) { return ReadFileBytes(path); }

// The file's lines with their line ends.
std::vector<std::string> radky_s_konci(const std::string& text) {
  std::vector<std::string> r;
  size_t od = 0;
  while (od < text.size()) {
    size_t konec = text.find('\n', od);
    konec = konec == std::string::npos ? text.size() : konec + 1;
    r.push_back(text.substr(od, konec - od));
    od = konec;
  }
  return r;
}

class Uprava : public OknoTest {
 protected:
  void SetUp() override {
    OknoTest::SetUp();
    mapy(kUrovne[0].sirka, kUrovne[0].vyska, kUrovne[1].sirka, kUrovne[1].vyska,
         kUrovne[2].sirka, kUrovne[2].vyska);
    puvodni = precti(std::string(VYSILMAPA_SOURCE_DIR) + "/samples/souradnice.dat");
    ASSERT_FALSE(puvodni.empty());
    dir.Write("souradnice.dat", puvodni);
    soubor = dir.File("souradnice.dat");
    start().Show();
    nacti(soubor);
    ASSERT_TRUE(chyby().empty());
  }

  void nacti(const std::string& cesta) {
    dialogs.QueueOpen(cesta);
    form->Button1.Click();
  }

  // Transmitter i's mark in the viewport (it must be in view).
  std::pair<int32_t, int32_t> znacka(int32_t i) {
    const TForm1& f = *form;
    return {bod(f, i).x - f.stav().x, bod(f, i).y - f.stav().y};
  }
  bool v_pohledu(int32_t i) {
    const auto [x, y] = znacka(i);
    return x > 10 && y > 10 && x < 860 && y < 700;
  }
  // The first transmitter whose mark is in view; 0 when none is.
  int32_t prvni_v_pohledu() {
    const int32_t n = static_cast<int32_t>(form->stav().vysilace.size());
    for (int32_t i = 1; i <= n; ++i) {
      if (v_pohledu(i)) return i;
    }
    return 0;
  }

  // A mark taken and carried by (dx, dy) in a few steps, then released.
  void pretahni(int32_t i, int32_t dx, int32_t dy) {
    const auto [x, y] = znacka(i);
    form->Image1.MouseDown(x, y);
    form->Image1.MouseDrag(x + dx / 2, y + dy / 2);
    form->Image1.MouseDrag(x + dx, y + dy);
    form->Image1.MouseUp(x + dx, y + dy);
  }

  // The user selects list row i (1-based).
  void vyber_radek(int32_t i) {
    form->ListBox1.SetItemIndex(i - 1);
    form->ListBox1.OnSelect();
  }

  // "Přidat vysílač" with the dialog's values changed as given (field index, text).
  void pridej(std::vector<std::pair<size_t, std::string>> zmeny) {
    dialogs.QueueEditFields([zmeny](const std::vector<std::string>& v) {
      std::vector<std::string> t = v;
      for (const auto& [k, text] : zmeny) t.at(k) = text;
      return std::optional<std::vector<std::string>>(t);
    });
    form->Button8.Click();
  }

  std::vector<std::string> radky() const {
    std::vector<std::string> r;
    for (const TVysilac& v : form->stav().vysilace) r.push_back(v.radek);
    return r;
  }

  bool ulozeno() const { return form->Caption().find('*') == std::string::npos; }

  std::string puvodni;
  std::string soubor;
};

// A seeded session of every kind of edit, undone and redone, saved and loaded again: the window
// holds exactly the lines the edits made, the file holds them, and the lines nobody edited are
// the file's own bytes, line ends included.
TEST_F(Uprava, ASeededSessionSavesExactlyWhatItEdited) {
  TForm1& f = *form;
  const std::vector<std::string> puvodni_radky = radky();
  const std::vector<std::string> puvodni_bajty = radky_s_konci(puvodni);
  ASSERT_EQ(puvodni_bajty.size(), puvodni_radky.size());
  // The lines as the edits should have left them, each with the line it started as ("" if new);
  // and the history for undo and redo.
  struct Radek {
    std::string text;
    int32_t puvodne = -1;
  };
  std::vector<Radek> model;
  for (size_t k = 0; k < puvodni_radky.size(); ++k) {
    model.push_back({puvodni_radky[k], static_cast<int32_t>(k)});
  }
  std::vector<std::vector<Radek>> zpet, vpred;
  std::mt19937 g(2024);
  auto nahodne = [&g](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(g);
  };
  for (int krok = 0; krok < 40; ++krok) {
    SCOPED_TRACE("step " + std::to_string(krok));
    const int32_t n = static_cast<int32_t>(model.size());
    const int32_t druh = nahodne(0, 7);
    const std::vector<Radek> pred = model;
    bool upraveno = true;
    if (druh == 0 && n > 0) {
      // A drag: the transmitter stands at the pixel it was dropped on, only its coordinate
      // fields changed.
      std::vector<int32_t> videt;
      for (int32_t i = 1; i <= n; ++i) {
        if (v_pohledu(i)) videt.push_back(i);
      }
      if (videt.empty()) continue;
      const int32_t i = videt[static_cast<size_t>(nahodne(0, static_cast<int32_t>(videt.size()) - 1))];
      const TMapovyBod pred_bod = bod(f, i);
      const int32_t dx = nahodne(-60, 60), dy = nahodne(-60, 60);
      if (std::abs(dx) + std::abs(dy) < 8) continue;
      pretahni(i, dx, dy);
      EXPECT_EQ(bod(f, i), (TMapovyBod{pred_bod.x + dx, pred_bod.y + dy}));
      std::string cekam = model[size_t(i - 1)].text;
      const std::string ted = radek(f, i);
      ASSERT_EQ(ted.size(), cekam.size());
      for (size_t c = 0; c < ted.size(); ++c) {
        if ((c >= 12 && c < 24) || (c >= 27 && c < 39)) continue;
        EXPECT_EQ(ted[c], cekam[c]) << "character " << c + 1;
      }
      model[size_t(i - 1)].text = ted;
    } else if (druh == 1 && n < kMaxVysilacu) {
      const std::string jmeno = "NOVY-" + std::to_string(krok);
      pridej({{0, jmeno}, {7, "LTE3"}, {8, "Nový vysílač č. " + std::to_string(krok)}});
      ASSERT_EQ(static_cast<int32_t>(form->stav().vysilace.size()), n + 1);
      const TUdajeVysilace u = udaje_radku(radek(f, n + 1));
      EXPECT_EQ(u.nazev, jmeno);
      EXPECT_EQ(u.typ, "LTE3");
      EXPECT_EQ(u.popis, Utf8ToCp1250("Nový vysílač č. " + std::to_string(krok)));
      EXPECT_EQ(f.stav().vybrany, n + 1);
      EXPECT_EQ(f.ListBox1.ItemIndex(), n);
      model.push_back({radek(f, n + 1), -1});
    } else if (druh == 2 && n > 0) {
      // An edit from the list's double click: a new description.
      const int32_t i = nahodne(1, n);
      vyber_radek(i);
      const std::string popis = "Upraveno " + std::to_string(krok);
      dialogs.QueueEditFields([popis](const std::vector<std::string>& v) {
        std::vector<std::string> t = v;
        t.at(8) = popis;
        return std::optional<std::vector<std::string>>(t);
      });
      f.ListBox1.OnDblClick();
      EXPECT_EQ(udaje_radku(radek(f, i)).popis, popis);
      model[size_t(i - 1)].text = radek(f, i);
    } else if (druh == 3 && n > 0) {
      const int32_t i = nahodne(1, n);
      vyber_radek(i);
      f.Button9.Click();
      model.erase(model.begin() + (i - 1));
      EXPECT_EQ(f.stav().vybrany, 0);
    } else if (druh == 4 && !zpet.empty()) {
      f.Button10.Click();
      vpred.push_back(model);
      model = zpet.back();
      zpet.pop_back();
      upraveno = false;
    } else if (druh == 5 && !vpred.empty()) {
      f.Button11.Click();
      zpet.push_back(model);
      model = vpred.back();
      vpred.pop_back();
      upraveno = false;
    } else if (druh == 6) {
      // Edits at another level, and undo across the change.
      f.ScrollBar1.UserMove(nahodne(1, 3));
      upraveno = false;
    } else {
      continue;
    }
    if (upraveno) {
      zpet.push_back(pred);
      vpred.clear();
    }
    ASSERT_TRUE(chyby().empty());
    std::vector<std::string> cekam;
    for (const Radek& r : model) cekam.push_back(r.text);
    ASSERT_EQ(radky(), cekam);
    ASSERT_EQ(f.ListBox1.Count(), static_cast<int>(cekam.size()));
    for (size_t k = 0; k < cekam.size(); ++k) {
      ASSERT_EQ(f.ListBox1.Item(static_cast<int>(k)), polozka_seznamu(cekam[k]));
    }
    EXPECT_EQ(f.Button10.Enabled(), !zpet.empty());
    EXPECT_EQ(f.Button11.Enabled(), !vpred.empty());
  }

  f.Button12.Click();
  ASSERT_TRUE(chyby().empty());
  EXPECT_TRUE(ulozeno());
  // The old file kept once.
  EXPECT_EQ(precti(soubor + ".bak"), puvodni);
  const std::vector<std::string> zapsano = radky_s_konci(precti(soubor));
  ASSERT_EQ(zapsano.size(), model.size());
  int nedotcenych = 0;
  for (size_t k = 0; k < model.size(); ++k) {
    const Radek& r = model[k];
    if (r.puvodne >= 0 && r.text == puvodni_radky[size_t(r.puvodne)]) {
      ++nedotcenych;
      EXPECT_EQ(zapsano[k], puvodni_bajty[size_t(r.puvodne)]) << "line " << k + 1;
    }
    // Lines written anew end as the file's lines do.
    EXPECT_EQ(zapsano[k].substr(zapsano[k].size() - 2), "\r\n") << "line " << k + 1;
  }
  EXPECT_GT(nedotcenych, 0);

  // Loaded again in a new window: the same lines, the same list.
  form.reset();
  start();
  nacti(soubor);
  ASSERT_TRUE(chyby().empty());
  std::vector<std::string> cekam;
  for (const Radek& r : model) cekam.push_back(r.text);
  EXPECT_EQ(radky(), cekam);
  ASSERT_EQ(form->ListBox1.Count(), static_cast<int>(cekam.size()));
  EXPECT_TRUE(ulozeno());
}

// A mark dropped at each level, saved, and loaded again at that level lies on the pixel it was
// dropped on; the file reads the same whatever the decimal separator of the settings; a line
// added under Czech settings writes its seconds with a comma.
TEST_F(Uprava, ADroppedMarkComesBackOnItsPixelAtEveryLevel) {
  for (int32_t u = 1; u <= 3; ++u) {
    SCOPED_TRACE("level " + std::to_string(u));
    SetDecimalSeparator(u == 2 ? ',' : '.');
    form->ScrollBar1.UserMove(u);
    const int32_t i = prvni_v_pohledu();
    ASSERT_NE(i, 0) << "no mark in view";
    const TMapovyBod cil{bod(*form, i).x + 37, bod(*form, i).y - 23};
    pretahni(i, 37, -23);
    ASSERT_EQ(bod(*form, i), cil);
    pridej({{0, "PRIDANY"}});
    form->Button12.Click();
    ASSERT_TRUE(chyby().empty());
    const std::string text = precti(soubor);
    if (u == 2) {
      EXPECT_NE(radky_s_konci(text).back().find(",", 18), std::string::npos);
    }
    // Read back under both settings.
    for (const char oddelovac : {'.', ','}) {
      SetDecimalSeparator(oddelovac);
      const TSouborVysilacu s = precti_soubor_vysilacu(soubor, form->stav().kalibrace);
      ASSERT_EQ(s.vysilace.size(), form->stav().vysilace.size());
      EXPECT_EQ(s.vysilace[size_t(i - 1)].poloha, cil);
      for (size_t k = 0; k < s.vysilace.size(); ++k) {
        EXPECT_EQ(s.vysilace[k].poloha, form->stav().vysilace[k].poloha);
      }
    }
    // A new window at that level loads it so.
    form.reset();
    start().ScrollBar1.UserMove(u);
    nacti(soubor);
    ASSERT_TRUE(chyby().empty());
    EXPECT_EQ(bod(*form, i), cil);
  }
}

// A save that fails says so in one box and changes nothing: the old file stays as it was, the
// edits stay in the window, unsaved.
TEST_F(Uprava, AFailedSaveKeepsTheFileAndTheEdits) {
  struct Pripad {
    const char* jmeno;
    // What stands where the file was, made after the edit; "" keeps the file.
    const char* misto;
    // "Ulož jako" to this place (the file's path put in for %), or "Ulož vysílače" for "".
    const char* jako;
  };
  const Pripad pripady[] = {
      {"a folder in the way", "folder", ""},
      {"a FIFO in place of the file", "fifo", ""},
      {"a folder no one may write, root included", "", "/proc/vysilmapa-test.dat"},
      {"a path through a regular file", "", "%/pod/souradnice.dat"},
  };
  int k = 0;
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.jmeno);
    const std::string jmeno = "f" + std::to_string(k++) + ".dat";
    const std::string cesta = dir.File(jmeno);
    dir.Write(jmeno, puvodni);
    nacti(cesta);
    ASSERT_TRUE(chyby().empty());
    const int32_t i = prvni_v_pohledu();
    ASSERT_NE(i, 0) << "no mark in view";
    pretahni(i, 20, 15);
    const std::vector<std::string> upravene = radky();
    ASSERT_FALSE(ulozeno());
    if (std::string(p.misto) == "folder") {
      std::filesystem::remove(cesta);
      std::filesystem::create_directory(cesta);
    } else if (std::string(p.misto) == "fifo") {
      std::filesystem::remove(cesta);
      ASSERT_EQ(mkfifo(cesta.c_str(), 0600), 0);
    }
    if (std::string(p.jako).empty()) {
      // What stands there now is no longer the file loaded: asked first, overwritten.
      dialogs.QueueAsk("Přepsat");
      form->Button12.Click();
    } else {
      std::string cil = p.jako;
      if (cil[0] == '%') cil = cesta + cil.substr(1);
      dialogs.QueueSaveFile(cil);
      form->Button13.Click();
    }
    EXPECT_EQ(chyby().size(), 1u);
    EXPECT_EQ(radky(), upravene);
    EXPECT_FALSE(ulozeno());
    if (std::string(p.misto).empty()) {
      EXPECT_EQ(precti(cesta), puvodni);
    } else {
      EXPECT_FALSE(std::filesystem::is_regular_file(cesta));
    }
    EXPECT_FALSE(std::filesystem::exists(cesta + ".bak"));
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      EXPECT_NE(e.path().extension(), ".tmp") << e.path();
    }
    // The edits are discarded before the next case loads another file.
    dialogs.QueueAskSave(TSaveAnswer::Discard);
  }
  dialogs.QueueOpen(std::nullopt);
  form->Button1.Click();
}

// The three ways edits could be lost ask first, and each answer does what it says. Without edits
// nothing asks: the close box closes, "Konec" asks its own question.
TEST_F(Uprava, UnsavedEditsAreAskedAboutBeforeTheyAreLost) {
  enum Cesta { kKonec, kZaviraci, kNacteni };
  for (const Cesta cesta : {kKonec, kZaviraci, kNacteni}) {
    for (const TSaveAnswer odpoved :
         {TSaveAnswer::Save, TSaveAnswer::Discard, TSaveAnswer::Cancel}) {
      SCOPED_TRACE(std::to_string(cesta) + " " + std::to_string(static_cast<int>(odpoved)));
      dir.Write("souradnice.dat", puvodni);
      // A window dropped with its edits kept leaves their journal, offered at the next start:
      // each case here starts without one.
      form.reset();
      std::filesystem::remove_all(dir.File("stav"));
      start().Show();
      nacti(soubor);
      const int32_t i = prvni_v_pohledu();
      ASSERT_NE(i, 0) << "no mark in view";
      pretahni(i, 25, 25);
      const std::vector<std::string> upravene = radky();
      dialogs.QueueAskSave(odpoved);
      if (cesta == kKonec) {
        form->Button2.Click();
      } else if (cesta == kZaviraci) {
        form->Widget()->close();
      } else {
        if (odpoved != TSaveAnswer::Cancel) dialogs.QueueOpen(soubor);
        form->Button1.Click();
      }
      ASSERT_FALSE(dialogs.boxes.empty());
      const auto& otazka = dialogs.boxes[dialogs.boxes.size() - (cesta == kNacteni &&
                                                               odpoved != TSaveAnswer::Cancel
                                                           ? 2
                                                           : 1)];
      EXPECT_EQ(otazka.kind, "asksave");
      EXPECT_EQ(otazka.text, "Uložit změny?");
      const bool ulozil = odpoved == TSaveAnswer::Save;
      EXPECT_EQ(precti(soubor) != puvodni, ulozil);
      if (cesta == kNacteni) {
        EXPECT_TRUE(form->Widget()->isVisible());
        // Saved then loaded, or discarded and loaded: the file's lines; kept: the edits.
        EXPECT_EQ(radky() == upravene, odpoved != TSaveAnswer::Discard);
        EXPECT_EQ(ulozeno(), odpoved != TSaveAnswer::Cancel);
      } else {
        EXPECT_EQ(form->Widget()->isVisible(), odpoved == TSaveAnswer::Cancel);
      }
      EXPECT_TRUE(chyby().empty());
    }
  }
  // Without edits: the close box closes at once, "Konec" asks whether to quit.
  form.reset();
  std::filesystem::remove_all(dir.File("stav"));
  start().Show();
  nacti(soubor);
  form->Widget()->close();
  EXPECT_FALSE(form->Widget()->isVisible());
  form->Show();
  dialogs.QueueConfirm(false);
  form->Button2.Click();
  EXPECT_EQ(dialogs.boxes.back().kind, "confirm");
  EXPECT_TRUE(form->Widget()->isVisible());
  EXPECT_TRUE(dialogs.AllAnswersUsed());
}

// The list and the map select the same transmitter; a row out of sight pans the view to it; a
// click on empty map clears the selection; a second press on a mark without a move selects it
// and moves nothing.
TEST_F(Uprava, SelectionKeepsTheListAndTheMapInStep) {
  TForm1& f = *form;
  f.ScrollBar1.UserMove(3);
  // One out of sight that a pan can bring to the middle of the view, one in sight.
  int32_t venku = 0, uvnitr = 0;
  for (int32_t i = 1; i <= static_cast<int32_t>(f.stav().vysilace.size()); ++i) {
    const TMapovyBod& b = bod(f, i);
    const bool dosazitelny = b.x >= kSirkaPohledu / 2 && b.y >= kVyskaPohledu / 2 &&
                             b.x <= f.stav().max_x + kSirkaPohledu / 2 &&
                             b.y <= f.stav().max_y + kVyskaPohledu / 2;
    if (v_pohledu(i)) {
      uvnitr = i;
    } else if (dosazitelny) {
      venku = i;
    }
  }
  ASSERT_NE(venku, 0);
  ASSERT_NE(uvnitr, 0);
  vyber_radek(venku);
  EXPECT_EQ(f.stav().vybrany, venku);
  EXPECT_TRUE(v_pohledu(venku));
  const auto [x, y] = znacka(venku);
  // The ring: a black circle inside a white one, around the mark.
  EXPECT_EQ(f.Image1.Bitmap().Pixel(x, y - kPolomerVyberu), clWhite);
  EXPECT_EQ(f.Image1.Bitmap().Pixel(x, y - kPolomerVyberu + 1), clBlack);

  // From the map: the list follows; nothing moved by a press and release in place.
  ASSERT_TRUE(v_pohledu(uvnitr) || (vyber_radek(uvnitr), v_pohledu(uvnitr)));
  const auto [ux, uy] = znacka(uvnitr);
  const std::vector<std::string> pred = radky();
  f.Image1.MouseDown(ux + 2, uy - 2);
  f.Image1.MouseUp(ux + 2, uy - 2);
  EXPECT_EQ(f.stav().vybrany, uvnitr);
  EXPECT_EQ(f.ListBox1.ItemIndex(), uvnitr - 1);
  EXPECT_EQ(radky(), pred);
  EXPECT_TRUE(ulozeno());
  EXPECT_FALSE(f.Button10.Enabled());

  // A click on empty map.
  int32_t px = 5, py = 5;
  while (f.vysilac_u(px, py) != 0) {
    px += 10;
    ASSERT_LT(px, kSirkaPohledu) << "no empty spot in the top row";
  }
  f.Image1.MouseDown(px, py);
  f.Image1.MouseUp(px, py);
  EXPECT_EQ(f.stav().vybrany, 0);
  EXPECT_EQ(f.ListBox1.ItemIndex(), -1);
  EXPECT_FALSE(f.Button9.Enabled());
  EXPECT_TRUE(chyby().empty());
}

// The undo and redo buttons name, in their tooltips, the edit they would take back or make again.
TEST_F(Uprava, UndoAndRedoNameTheirEdit) {
  TForm1& f = *form;
  EXPECT_EQ(f.Button10.Hint(), "");
  EXPECT_EQ(f.Button11.Hint(), "");
  int32_t i = 1;
  while (i < static_cast<int32_t>(f.stav().vysilace.size()) && !v_pohledu(i)) ++i;
  ASSERT_TRUE(v_pohledu(i));
  pretahni(i, 30, 10);
  EXPECT_EQ(f.Button10.Hint(), "Zpět: Přesun vysílače");
  vyber_radek(1);
  f.Button9.Click();
  EXPECT_EQ(f.Button10.Hint(), "Zpět: Smazání vysílače");
  f.Button10.Click();
  EXPECT_EQ(f.Button10.Hint(), "Zpět: Přesun vysílače");
  EXPECT_EQ(f.Button11.Hint(), "Znovu: Smazání vysílače");
  f.Button10.Click();
  EXPECT_EQ(f.Button10.Hint(), "");
  EXPECT_TRUE(chyby().empty());
}

// A value the file cannot take is reported, and the form comes back with what was typed and the
// cursor in the field to mend.
TEST_F(Uprava, AWrongValueBringsTheFormBackAtItsField) {
  TForm1& f = *form;
  const size_t n = f.stav().vysilace.size();
  const struct {
    const char* nazev;
    size_t pole;
    std::string text;
  } pripady[] = {
      {"minutes of the latitude past 59", 2, "61"},
      {"seconds of the longitude no number", 6, "x"},
      {"a type code of three characters", 7, "GSM"},
      {"a name longer than 12 characters", 0, "Velmi dlouhé jméno"},
  };
  for (const auto& c : pripady) {
    SCOPED_TRACE(c.nazev);
    const size_t boxu = dialogs.boxes.size();
    std::vector<std::string> napsano;
    dialogs.QueueEditFields([&c, &napsano](const std::vector<std::string>& v) {
      napsano = v;
      napsano.at(c.pole) = c.text;
      return std::optional<std::vector<std::string>>(napsano);
    });
    dialogs.QueueEditFields(std::nullopt);
    f.Button8.Click();
    // The error box (taken from the record), then the form again.
    ASSERT_EQ(chyby().size(), 1u);
    ASSERT_EQ(dialogs.boxes.size(), boxu + 2);
    const auto& znovu = dialogs.boxes[boxu + 1];
    EXPECT_EQ(znovu.kind, "fields");
    EXPECT_EQ(znovu.values, napsano);
    EXPECT_EQ(znovu.focus, c.pole);
    EXPECT_EQ(dialogs.boxes[boxu].focus, 0u);
    EXPECT_EQ(f.stav().vysilace.size(), n);
  }
}

// The table holds 100 transmitters: at 100 "Přidat vysílač" says so and adds nothing, without a
// dialog. Undo goes back to the state after the load, and no further.
TEST_F(Uprava, TheLimitOfAHundredAndUndoBackToTheLoad) {
  TForm1& f = *form;
  const std::vector<std::string> nactene = radky();
  const std::vector<TVysilac> nacteni = f.stav().vysilace;
  const int32_t i = prvni_v_pohledu();
  ASSERT_NE(i, 0) << "no mark in view";
  pretahni(i, 30, 10);
  pridej({{0, "A"}});
  vyber_radek(1);
  f.Button9.Click();
  EXPECT_FALSE(ulozeno());
  // Three edits: undo ends after them (a bound, so that an undo that never ends fails).
  for (int k = 0; f.Button10.Enabled(); ++k) {
    ASSERT_LT(k, 3) << "undo goes on past the three edits";
    f.Button10.Click();
  }
  EXPECT_EQ(radky(), nactene);
  EXPECT_EQ(f.stav().vysilace, nacteni);
  EXPECT_TRUE(ulozeno());
  EXPECT_TRUE(TriggerShortcut(f, "Ctrl+Z"));
  EXPECT_EQ(radky(), nactene);
  // Redo all the way, then Ctrl+Y's twin.
  for (int k = 0; f.Button11.Enabled(); ++k) {
    ASSERT_LT(k, 3) << "redo goes on past the three edits";
    f.Button11.Click();
  }
  EXPECT_EQ(f.stav().vysilace.size(), nactene.size());
  EXPECT_FALSE(ulozeno());

  // A file of a hundred.
  std::string sto;
  for (int k = 0; k < kMaxVysilacu; ++k) sto += radky_s_konci(puvodni)[size_t(k) % 10];
  dir.Write("sto.dat", sto);
  dialogs.QueueAskSave(TSaveAnswer::Discard);
  nacti(dir.File("sto.dat"));
  ASSERT_EQ(f.stav().vysilace.size(), size_t(kMaxVysilacu));
  const size_t boxu = dialogs.boxes.size();
  f.Button8.Click();
  const auto boxy = chyby();
  ASSERT_EQ(boxy.size(), 1u);
  EXPECT_NE(boxy[0].find("100"), std::string::npos);
  EXPECT_EQ(dialogs.boxes.size(), boxu);  // no dialog (the error box was taken above)
  EXPECT_EQ(f.stav().vysilace.size(), size_t(kMaxVysilacu));
  EXPECT_TRUE(ulozeno());
}

}  // namespace

namespace {

// The map's context menu adds a transmitter at the point under the pointer, and edits or deletes
// the one whose mark it was opened on; a double click on a mark edits it; the keys do what the
// buttons do.
TEST_F(Uprava, TheContextMenuTheDoubleClickAndTheKeys) {
  TForm1& f = *form;
  const size_t n = f.stav().vysilace.size();
  int32_t x = 300, y = 300;
  while (f.vysilac_u(x, y) != 0) {
    x += 13;
    ASSERT_LT(x, kSirkaPohledu) << "no empty spot in row 300";
  }
  const TMapovyBod pod = f.pohled().na_mape(x, y);
  dialogs.QueuePopupMenu(0);
  dialogs.QueueEditFields([](const std::vector<std::string>& v) {
    std::vector<std::string> t = v;
    t.at(0) = "SEM";
    return std::optional<std::vector<std::string>>(t);
  });
  f.Image1.ContextMenu(x, y);
  ASSERT_EQ(f.stav().vysilace.size(), n + 1);
  EXPECT_EQ(bod(f, static_cast<int32_t>(n + 1)), pod);
  const auto& menu = dialogs.boxes[dialogs.boxes.size() - 2];
  EXPECT_EQ(menu.kind, "menu");
  EXPECT_EQ(menu.labels, std::vector<std::string>{"Přidat vysílač sem"});

  // On the new mark: edit through the double click, then delete through the menu.
  dialogs.QueueEditFields([](const std::vector<std::string>& v) {
    std::vector<std::string> t = v;
    t.at(8) = "Upraveno dvojklikem";
    return std::optional<std::vector<std::string>>(t);
  });
  f.Image1.DoubleClick(x, y);
  EXPECT_EQ(udaje_radku(radek(f, static_cast<int32_t>(n + 1))).popis, "Upraveno dvojklikem");
  dialogs.QueuePopupMenu(2);
  f.Image1.ContextMenu(x, y);
  EXPECT_EQ(dialogs.boxes.back().labels,
            (std::vector<std::string>{"Přidat vysílač sem", "Upravit vysílač", "Smazat vysílač"}));
  EXPECT_EQ(f.stav().vysilace.size(), n);

  // Ctrl+Z twice brings it back and takes the edit back; Ctrl+Y and Ctrl+Shift+Z redo; Delete
  // deletes the selection; Ctrl+S saves.
  EXPECT_TRUE(TriggerShortcut(f, "Ctrl+Z"));
  EXPECT_TRUE(TriggerShortcut(f, "Ctrl+Z"));
  ASSERT_EQ(f.stav().vysilace.size(), n + 1);
  EXPECT_EQ(udaje_radku(radek(f, static_cast<int32_t>(n + 1))).nazev, "SEM");
  EXPECT_NE(udaje_radku(radek(f, static_cast<int32_t>(n + 1))).popis, "Upraveno dvojklikem");
  EXPECT_TRUE(TriggerShortcut(f, "Ctrl+Y"));
  EXPECT_TRUE(TriggerShortcut(f, "Ctrl+Shift+Z"));
  EXPECT_EQ(f.stav().vysilace.size(), n);
  vyber_radek(1);
  EXPECT_TRUE(TriggerShortcut(f, "Delete"));
  EXPECT_EQ(f.stav().vysilace.size(), n - 1);
  EXPECT_TRUE(TriggerShortcut(f, "Ctrl+S"));
  EXPECT_TRUE(ulozeno());
  EXPECT_EQ(radky_s_konci(precti(soubor)).size(), n - 1);
  EXPECT_TRUE(chyby().empty());
}

}  // namespace
