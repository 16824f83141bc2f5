#include "ui/Unit1.h"

#include <QImage>
#include <optional>
#include <utility>

#include "data/nejblizsi.h"
#include "geo/urovne.h"
#include "platform/graphics/jpeg.h"
#include "platform/rtl/cp1250.h"
#include "platform/rtl/numbers.h"
#include "platform/rtl/translations.h"
#include "ui/colours/Unit2.h"
#include "ui/design_picture.h"

namespace {

// Font heights of the coordinate read-out: the unit signs, and the numbers beside them.
constexpr int kPismoZnacek = -16;
constexpr int kPismoCisel = -15;
constexpr TAlignment kRight = TAlignment::taRightJustify;

}  // namespace

TForm1::TForm1(bool odlozit_start)
    : TForm("Vysilmapa", 206, 166, 1066, 730),
      Image1(Client(), 0, 0, kSirkaPohledu, kVyskaPohledu),
      Button1(Client(), 896, 8, 121, 25, "Načti vysílače"),
      Button2(Client(), 896, 696, 75, 25, "Konec"),
      Bevel1(Client(), 872, 0, 1, 713, TBevelShape::bsLeftLine),
      Bevel2(Client(), -32, 712, 873, 9, TBevelShape::bsTopLine),
      OpenDialog1("souradnice.dat"),
      Label5(Client(), 896, 616, 61, 13, "Souřadnice: "),
      Label6(Client(), 896, 640, 43, 13, "Severně:"),
      Label7(Client(), 896, 664, 51, 13, "Východně:"),
      Label8(Client(), 968, 640, 7, 20, "°", kPismoZnacek, kRight),
      Label9(Client(), 992, 640, 4, 20, "'", kPismoZnacek, kRight),
      Label10(Client(), 1048, 640, 6, 20, "\"", kPismoZnacek, kRight),
      Label11(Client(), 968, 664, 7, 20, "°", kPismoZnacek, kRight),
      Label12(Client(), 992, 664, 4, 20, "'", kPismoZnacek, kRight),
      Label13(Client(), 1048, 664, 6, 20, "\"", kPismoZnacek, kRight),
      Label15(Client(), 896, 200, 77, 13, "Délka zpoždění:"),
      ScrollBar1(Client(), 896, 304, 97, 17, TScrollBarKind::sbHorizontal, 1, 3, 1),
      Label16(Client(), 896, 280, 81, 13, "Úroveň zvětšení:"),
      Label17(Client(), 984, 280, 6, 13, "1"),
      Label18(Client(), 944, 664, 17, 13, "", kPismoCisel, kRight, false),
      Label19(Client(), 976, 664, 17, 16, "", kPismoCisel, kRight, false),
      Label20(Client(), 1000, 664, 42, 17, "", kPismoCisel, kRight, false),
      Label21(Client(), 944, 640, 17, 13, "", kPismoCisel, kRight, false),
      Label22(Client(), 976, 640, 17, 16, "", kPismoCisel, kRight, false),
      Label23(Client(), 1000, 640, 42, 17, "", kPismoCisel, kRight, false),
      Edit1(Client(), 992, 72, 25, 21),
      Button3(Client(), 896, 40, 121, 25, "Načti poloměry"),
      Label24(Client(), 896, 72, 77, 13, "Počet poloměrů:"),
      Button4(Client(), 896, 128, 121, 25, "Vykresli"),
      OpenDialog2("polomery.dat"),
      ListBox1(Client(), 896, 440, 161, 161, 13),
      ScrollBar2(Client(), 0, 712, 873, 17, TScrollBarKind::sbHorizontal, 0, 100, 0),
      ScrollBar3(Client(), 872, 0, 17, 713, TScrollBarKind::sbVertical, 0, 100, 0),
      Label25(Client(), 896, 224, 55, 13, "Vzdálenost:"),
      Label27(Client(), 976, 200, 49, 25, "", kDefaultFontHeight, TAlignment::taLeftJustify,
              false),
      Label28(Client(), 976, 224, 49, 25, "", kDefaultFontHeight, TAlignment::taLeftJustify,
              false),
      Label29(Client(), 1024, 224, 8, 13, "m"),
      CheckBox1(Client(), 896, 248, 169, 17, "Zobrazení nejbližšího vysílače"),
      Button5(Client(), 896, 160, 121, 25, "Zobraz údaje o signálu"),
      Button6(Client(), 896, 160, 121, 25, "Skryj údaje o signálu"),
      Button7(Client(), 896, 96, 121, 25, "Změň barvy"),
      Label30(Client(), 1024, 200, 25, 25, "ns", kDefaultFontHeight, TAlignment::taLeftJustify,
              false),
      Button8(Client(), 896, 328, 80, 25, "Přidat vysílač"),
      Button9(Client(), 980, 328, 77, 25, "Smazat"),
      Button10(Client(), 896, 356, 80, 25, "Zpět"),
      Button11(Client(), 980, 356, 77, 25, "Znovu"),
      Button12(Client(), 896, 384, 80, 25, "Ulož vysílače"),
      Button13(Client(), 980, 384, 77, 25, "Ulož jako"),
      Button14(Client(), 896, 412, 80, 25, "Export…"),
      Button15(Client(), 980, 412, 77, 25, "Tisk…"),
      Button16(Client(), 980, 696, 77, 25, "Nápověda"),
      Button17(Client(), 980, 612, 77, 25, "O programu"),
      Button18(Client(), 1000, 298, 57, 25, "Pokrytí…") {
  // Controls are created in field order, so the windowed ones lie above the picture, the
  // bevels and the labels that they overlap.
  for (TControl* skryty :
       std::initializer_list<TControl*>{&Label15, &Label24, &Label25, &Label27, &Label28, &Label29,
                                        &Label30, &Edit1, &Button3, &Button4, &Button6, &Button7,
                                        &Button8, &Button9, &Button10, &Button11, &Button12,
                                        &Button13}) {
    skryty->SetVisible(false);
  }
  // The tab order, once.
  const std::vector<TControl*> poradi{
      &Button1,  &Button2,  &ScrollBar1, &Edit1,    &Button3,  &Button4,  &ListBox1,
      &ScrollBar2, &ScrollBar3, &CheckBox1, &Button5, &Button6, &Button7, &Button8,
      &Button9,  &Button10, &Button11,   &Button12, &Button13, &Button14, &Button15,
      &Button16, &Button17, &Button18};
  for (size_t k = 0; k < poradi.size(); ++k) poradi[k]->SetTabOrder(static_cast<int>(k));
  ApplyTabOrder(poradi);

  // Pointer moves and pans repaint over and over; commands are the user's single steps.
  Image1.OnMouseMove = [this](int x, int y) {
    chyby_.Prekresleni([this, x, y] { Image1MouseMove(x, y); });
  };
  ScrollBar2.OnChange = [this] { chyby_.Prekresleni([this] { ScrollBar2Change(); }); };
  ScrollBar3.OnChange = [this] { chyby_.Prekresleni([this] { ScrollBar3Change(); }); };
  Image1.OnPanGroup = [this](bool zacatek) {
    if (vyrez_.skupina_posunu(zacatek)) chyby_.Prekresleni([this] { prekresli(); });
  };
  Button1.OnClick = [this] { chyby_.Prikaz([this] { Button1Click(); }); };
  Button2.OnClick = [this] { chyby_.Prikaz([this] { Button2Click(); }); };
  Button3.OnClick = [this] { chyby_.Prikaz([this] { Button3Click(); }); };
  Button4.OnClick = [this] { chyby_.Prikaz([this] { Button4Click(); }); };
  Button5.OnClick = [this] { chyby_.Prikaz([this] { Button5Click(); }); };
  Button6.OnClick = [this] { chyby_.Prikaz([this] { Button6Click(); }); };
  Button7.OnClick = [this] { chyby_.Prikaz([this] { Button7Click(); }); };
  Button14.OnClick = [this] { chyby_.Prikaz([this] { Button14Click(); }); };
  Button15.OnClick = [this] { chyby_.Prikaz([this] { Button15Click(); }); };
  Button16.OnClick = [this] { chyby_.Prikaz([this] { Napoveda.ukaz(); }); };
  Button17.OnClick = [this] { chyby_.Prikaz([this] { Napoveda.o_programu(); }); };
  Button18.OnClick = [this] { chyby_.Prikaz([this] { Button18Click(); }); };
  ScrollBar1.OnChange = [this] { chyby_.Prikaz([this] { ScrollBar1Change(); }); };
  Edit1.OnChange = [this] { chyby_.Prikaz([this] { Edit1Change(); }); };
  // The wheel and a drag over the map move the pan bars, as the user's own moves of them do.
  Image1.SetPanBars(&ScrollBar2, &ScrollBar3);

  // Editing. A mark's drag repaints at every step, as a pan does; the rest are commands.
  ListBox1.OnSelect = [this] {
    chyby_.Prikaz([this] { ukaz(upravy_.vyber(stav_, ListBox1.ItemIndex() + 1)); });
  };
  ListBox1.OnDblClick = [this] {
    chyby_.Prikaz([this] { ukaz(upravy_.uprav(stav_, ListBox1.ItemIndex() + 1)); });
  };
  Image1.OnGrab = [this](int x, int y) {
    bool vzato = false;
    chyby_.Prikaz([&] {
      std::optional<TUprava> uprava;
      vzato = upravy_.vezmi(stav_, x, y, uprava);
      ukaz(std::move(uprava));
    });
    return vzato;
  };
  Image1.OnGrabMove = [this](int x, int y) {
    ukazatel_ = std::make_pair(x, y);
    chyby_.Prekresleni([this, x, y] { ukaz(upravy_.tahni(stav_, x, y), false); });
  };
  Image1.OnGrabRelease = [this](int, int) {
    chyby_.Prikaz([this] {
      upravy_.pust(stav_);
      // The best server follows at the release: the analysis is made exact again.
      if (pokryti_zapnuto_) prekresli();
    });
  };
  // A box that took the release ends the drag where it began: nothing half moved is kept.
  Image1.OnGrabCancel = [this] { chyby_.Prikaz([this] { ukaz(upravy_.zrus_tah(stav_)); }); };
  Image1.OnCanGrab = [this](int x, int y) { return vysilac_u(x, y) != 0; };
  Image1.OnClick = [this](int, int) {
    chyby_.Prikaz([this] { ukaz(upravy_.zrus_vyber(stav_)); });
  };
  Image1.OnDblClick = [this](int x, int y) {
    chyby_.Prikaz([this, x, y] { ukaz(upravy_.uprav(stav_, vysilac_u(x, y))); });
  };
  Image1.OnContextMenu = [this](int x, int y) {
    chyby_.Prikaz([this, x, y] { ukaz(upravy_.nabidka(stav_, x, y, pohled().na_mape(x, y))); });
  };
  // Added from the button at the middle of the view.
  Button8.OnClick = [this] {
    chyby_.Prikaz([this] {
      ukaz(upravy_.pridej(stav_, pohled().na_mape(kSirkaPohledu / 2, kVyskaPohledu / 2)));
    });
  };
  Button9.OnClick = [this] {
    chyby_.Prikaz([this] { ukaz(upravy_.smaz(stav_, stav_.vybrany)); });
  };
  Button10.OnClick = [this] { chyby_.Prikaz([this] { upravy_.zpet(); }); };
  Button11.OnClick = [this] { chyby_.Prikaz([this] { upravy_.znovu(); }); };
  Button12.OnClick = [this] { chyby_.Prikaz([this] { uloz(false); }); };
  Button13.OnClick = [this] { chyby_.Prikaz([this] { uloz(true); }); };
  // Undo and redo put transmitters back as an edit does.
  upravy_.OnObnov = [this](const std::vector<TVysilac>& vysilace, int32_t vybrany) {
    TUprava u{zmen_vysilace(stav_, vysilace, vybrany), TUprava::TSeznam::cely};
    ukaz(std::move(u));
  };
  // Every edit, undo and redo reaches the journal; a save or a load clears it.
  upravy_.OnHistorie = [this] {
    obnova_.zapis(stav_, upravy_.upraveno());
    zobraz_upravy();  // after: the journal finds whether the window is read-only now
  };
  upravy_.PredUlozenim = [this](const std::string& cesta) {
    return obnova_.pred_ulozenim(cesta);
  };
  upravy_.PoUlozeni = [this](const TStavOkna& s, const std::string& cesta) {
    obnova_.ulozeno(s, cesta);
  };
  // Coming back to the window is no command of the user's: only a reload agreed to is one.
  OnActivate = [this] { pri_aktivaci(); };
  // The shortcuts work where their buttons are offered.
  auto zkratka = [this](const char* klavesy, TButton& tlacitko) {
    AddShortcut(klavesy, [this, &tlacitko] {
      if (tlacitko.Visible() && tlacitko.Enabled()) tlacitko.Click();
    });
  };
  zkratka("Ctrl+Z", Button10);
  zkratka("Ctrl+Y", Button11);
  zkratka("Ctrl+Shift+Z", Button11);
  zkratka("Ctrl+S", Button12);
  zkratka("Ctrl+Shift+S", Button13);
  zkratka("Delete", Button9);
  zkratka("Ctrl+E", Button14);
  zkratka("Ctrl+P", Button15);
  zkratka("F1", Button16);
  OnCloseQuery = [this] { return FormCloseQuery(); };

  if (odlozit_start) {
    // The pointer goes where FormCreate puts it while the window is not yet on screen, as in a
    // start without delay: a window on screen that the pointer moves onto fills its read-out at
    // once. (FormCreate's move to the same place then moves nothing.)
    SetCursorPos(800, 500);
    return;
  }
  spust();
}

void TForm1::spust() {
  if (spusteno_) return;
  spusteno_ = true;
  Application().Guard([this] {
    chyby_.Prikaz([this] {
      try {
        FormCreate();
      } catch (...) {
        // The stored design picture stays on view where start-up could not load the level-1
        // map. Decoded only then: a map loaded replaces it before it is ever seen.
        if (Image1.Bitmap().Width() == 0) {
          Application().Guard(
              [this] { Image1.Bitmap().Adopt(DecodeJpeg(kDesignPicture, kDesignPictureSize)); });
        }
        throw;
      }
    });
  });
  // Journals of edits no window saved, offered once start-up has shown the window.
  Application().Guard([this] { chyby_.Prikaz([this] { obnov_pri_startu(); }); });
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
  SetCursorPos(800, 500);
  // The viewport at level 1, centred.
  TBitmap mapa;
  mapa.LoadFromFile(kUrovne[0].soubor);
  vyrez_.zobraz_mapu(std::move(mapa));
  zmen_stav(po_startu(stav_, vyrez_.mapa().Width(), vyrez_.mapa().Height()));
  prekresli();
}

// ---- The state and the controls that show it ---------------------------------------------------

void TForm1::zmen_stav(TStavOkna novy) {
  const TStavOkna stary = std::exchange(stav_, std::move(novy));
  const TStavOkna& s = stav_;
  if (s.vysilace_nacteny != stary.vysilace_nacteny) {
    Button3.SetVisible(s.vysilace_nacteny);
    for (TButton* b : {&Button8, &Button9, &Button10, &Button11, &Button12, &Button13}) {
      b->SetVisible(s.vysilace_nacteny);
    }
  }
  if (s.vybrany != stary.vybrany || s.vysilace != stary.vysilace ||
      s.soubor_vysilacu != stary.soubor_vysilacu) {
    zobraz_upravy();
  }
  if (s.polomery_nacteny != stary.polomery_nacteny) {
    Label24.SetVisible(s.polomery_nacteny);
    Edit1.SetVisible(s.polomery_nacteny);
  }
  if (s.pocet_zadan != stary.pocet_zadan) {
    Button4.SetVisible(s.pocet_zadan);
    Button7.SetVisible(s.pocet_zadan);
  }
  if (s.signal_zobrazen != stary.signal_zobrazen) {
    // The button pressed goes first: it holds the focus, which its hiding hands on.
    TButton& stisknuto = s.signal_zobrazen ? Button5 : Button6;
    TButton& druhe = s.signal_zobrazen ? Button6 : Button5;
    stisknuto.SetVisible(false);
    druhe.SetVisible(true);
    for (TLabel* udaj : {&Label15, &Label25, &Label27, &Label28, &Label29, &Label30}) {
      udaj->SetVisible(s.signal_zobrazen);
    }
  }
  if (s.x != stary.x || s.y != stary.y || s.max_x != stary.max_x || s.max_y != stary.max_y ||
      s.uroven != stary.uroven) {
    zobraz_posuvniky();
  }
}

void TForm1::zobraz_posuvniky() {
  ScrollBar1.SetRangeAndPosition(ScrollBar1.Max(), stav_.uroven);
  Label17.SetCaption(IntToStr(stav_.uroven));
  ScrollBar2.SetRangeAndPosition(stav_.max_x, stav_.x);
  ScrollBar3.SetRangeAndPosition(stav_.max_y, stav_.y);
}

// ---- Quit --------------------------------------------------------------------------------------

void TForm1::Button2Click() {
  // With unsaved edits the question about them is the question about quitting.
  if (upraveno()) {
    if (!ulozit_zmeny()) return;
  } else if (!MessageDlgYes("Opravdu si přejete skončit?")) {
    return;
  }
  konec_potvrzen_ = true;
  Close();
  konec_potvrzen_ = false;
}

// ---- Viewport ---------------------------------------------------------------------------------

TPohled TForm1::pohled() const {
  return vyrez_.pohled(stav_, stav_.vysilace_nacteny, stav_.polomery_vykresleny);
}

void TForm1::prekresli() {
  if (!stav_.mapa_nactena) return;
  obnov_pokryti(stav_);
  vyrez_.ukaz_posun(pohled());
}

void TForm1::ScrollBar2Change() {
  zmen_stav(posun(stav_, ScrollBar2.Position(), stav_.y));
  prekresli();
}

void TForm1::ScrollBar3Change() {
  zmen_stav(posun(stav_, stav_.x, ScrollBar3.Position()));
  prekresli();
}

void TForm1::ScrollBar1Change() {
  const TUroven* radek = najdi_uroven(ScrollBar1.Position());
  if (radek == nullptr) return;
  // The new level's map is loaded and the level entered before anything changes: a map that
  // cannot be loaded or calibrated leaves the window at the level it shows, the bar with it.
  TBitmap nova;
  TStavOkna novy;
  try {
    nova.LoadFromFile(radek->soubor);
    novy = zmen_uroven(stav_, radek->cislo, nova.Width(), nova.Height());
  } catch (...) {
    zobraz_posuvniky();
    throw;
  }
  vyrez_.zobraz_mapu(std::move(nova));
  zmen_stav(std::move(novy));
  // The one composition of the change. When it reports an error, the change has not run to its
  // end: the next way into level 2 still counts from the level before.
  prekresli();
  zmen_stav(dokonci_urovne(stav_));
  // Transmitters that cannot be placed at the new level are left out of it, in one box.
  const std::vector<int32_t> vynechane = neumistene(stav_);
  if (vynechane.empty()) return;
  std::string zprava;
  for (int32_t cislo : vynechane) {
    std::string proc;
    try {
      poloha_vysilace(stav_.vysilace[static_cast<size_t>(cislo - 1)].radek, stav_.kalibrace);
    } catch (const Exception& e) {
      proc = e.Message();
    }
    if (!zprava.empty()) zprava += "\n";
    zprava += TrFormat("Line %s of %s cannot be placed at level %s and is left out there: %s",
                       {IntToStr(cislo),
                        Utf8ToCp1250(stav_.soubor_vysilacu.empty()
                                         ? std::string("bez názvu")
                                         : jmeno_souboru(stav_.soubor_vysilacu)),
                        IntToStr(stav_.uroven), proc});
  }
  throw Exception(zprava);
}

// ---- Pointer readout --------------------------------------------------------------------------

void TForm1::Image1MouseMove(int32_t X, int32_t Y) {
  if (!stav_.mapa_nactena) return;
  ukazatel_ = std::make_pair(X, Y);
  // One view for the readout, the repaint and the search: nothing changes between them.
  TPohled ted = pohled();
  const TSouradnice vychodne = ted.vychodne(X);
  Label18.SetCaption(IntToStr(vychodne.stupne));
  Label19.SetCaption(IntToStr(vychodne.minuty));
  Label20.SetCaption(FloatToStr(vychodne.vteriny));
  const TSouradnice severne = ted.severne(Y);
  Label21.SetCaption(IntToStr(severne.stupne));
  Label22.SetCaption(IntToStr(severne.minuty));
  Label23.SetCaption(FloatToStr(severne.vteriny));
  const TMapovyBod roh = ted.na_mape(0, 0);
  const TMapovyBod bod = ted.na_mape(X, Y);
  vyrez_.ukaz(std::move(ted));
  if (stav_.vysilace_nacteny) Najdi_nejblizsi_bod(roh, X, Y);
  if (pokryti_zapnuto_) Form3->ukaz_pod_ukazatelem(pokryti_.analyza(), bod);
}

// ---- Transmitters -----------------------------------------------------------------------------

void TForm1::Button1Click() {
  // The whole file is read and every position converted before anything changes: a file that
  // fails leaves the list, the transmitters and the flags as they were.
  // Unsaved edits are asked about before another file can replace them.
  if (upraveno() && !ulozit_zmeny()) return;
  // Another window's lock and a journal of the file are asked about before it is read.
  std::optional<TObnova::TNacteni> nacteni;
  if (OpenDialog1.Execute()) nacteni = obnova_.pred_nactenim(OpenDialog1.FileName);
  nacti(nacteni, OpenDialog1.FileName);
}

void TForm1::nacti(const std::optional<TObnova::TNacteni>& nacteni, const std::string& cesta) {
  std::optional<TSouborVysilacu> soubor;
  if (nacteni) soubor = precti_soubor_vysilacu(nacteni->cesta, stav_.kalibrace);
  zmen_stav(nacti_vysilace(stav_, soubor ? &*soubor : nullptr, cesta));
  if (soubor) {
    // The file loaded is where editing starts again.
    upravy_.nacteno();
    obnova_.nacteno(*nacteni);
    zobraz_upravy();  // the title says whether it is read-only
    zobraz_seznam();
    if (nacteni->obnovit) obnov(*nacteni->obnovit);
  }
  // Repainted at once, as by a pan: marks drawn over the old picture would leave the marks and
  // circles of transmitters no longer loaded on view.
  if (!soubor || !soubor->prilis_mnoho) {
    prekresli();
    return;
  }
  // A repaint that fails (a radius count that is no number) must not hide that the file was cut
  // short: its box comes first, then the file's own.
  Application().Guard([this] { prekresli(); });
  throw Exception(zprava_prilis_mnoho_vysilacu());
}

// ---- Radius profiles and coverage circles -----------------------------------------------------

void TForm1::Button3Click() {
  // Every radius is converted before the table changes.
  std::optional<TSouborPolomeru> soubor;
  if (OpenDialog2.Execute()) soubor = precti_soubor_polomeru(OpenDialog2.FileName);
  zmen_stav(nacti_polomery(stav_, soubor ? &*soubor : nullptr, OpenDialog2.FileName));
  if (soubor && soubor->prilis_mnoho) throw Exception(zprava_prilis_mnoho_profilu());
}

void TForm1::Edit1Change() { zmen_stav(nastav_pocet(stav_, Edit1.Text())); }

void TForm1::Button4Click() {
  // Unlike a repaint it always composes, and only a loaded map is copied. The default ring of
  // the analysis is the count drawn, so the analysis follows the state after it.
  TStavOkna po = vykresli_kruhy(stav_);
  obnov_pokryti(po);
  vyrez_.sloz(vyrez_.pohled(stav_, true, true));
  zmen_stav(std::move(po));
}

// ---- Nearest transmitter ----------------------------------------------------------------------

void TForm1::Najdi_nejblizsi_bod(const TMapovyBod& roh, int32_t X, int32_t Y) {
  const TNejblizsi nej = najdi_nejblizsi(stav_.vysilace, roh.x, roh.y, X, Y);
  // No transmitter within reach: nothing is marked, and the labels are emptied rather than
  // left showing the distance to one that may no longer be loaded.
  if (nej.cislo == 0) {
    Label28.SetCaption("");
    Label27.SetCaption("");
    return;
  }

  // Drawn over the composed picture, which the next repaint puts back under the box.
  if (CheckBox1.Checked()) {
    const TMapovyBod& bod = stav_.vysilace[static_cast<size_t>(nej.cislo - 1)].poloha;
    vyrez_.ukaz_ukazatel(nej.cislo, v_pohledu(bod.x, roh.x), v_pohledu(bod.y, roh.y));
  }
  const TSignal signal = signal_vysilace(nej.vzdalenost, stav_.uroven);
  Label28.SetCaption(FloatToStr(signal.metry));
  Label27.SetCaption(FloatToStr(signal.nanosekundy));
}

void TForm1::Button5Click() { zmen_stav(zobraz_signal(stav_, true)); }

void TForm1::Button6Click() { zmen_stav(zobraz_signal(stav_, false)); }

// ---- Colours ----------------------------------------------------------------------------------

void TForm1::Button7Click() {
  Form2 = std::make_unique<TForm2>(Widget());
  Form2->ukaz_barvy(stav_.barvy);
  Form2->ShowModal();
  TStavOkna novy = nastav_barvy(stav_, Form2->nove_barvy, Form2->vybrano);
  // The instance has done its work once its colours are copied.
  Form2.reset();
  zmen_stav(std::move(novy));
  // The circles show their new colours at once, as after a pan.
  prekresli();
}

// ---- Export and print -------------------------------------------------------------------------

void TForm1::Button14Click() { vyrez_.exportuj(stav_); }

void TForm1::Button15Click() { vyrez_.tiskni(stav_); }

// ---- Coverage analysis --------------------------------------------------------------------------

void TForm1::Button18Click() {
  if (!Form3) {
    Form3 = std::make_unique<TOknoPokryti>(Widget());
    Form3->nastav_zobrazeni(TZobrazeniPokryti::servery);
    Form3->OnZmena = [this] { chyby_.Prikaz([this] { prekresli(); }); };
    // A transmitter's row selects it on the map, as the list of lines does.
    Form3->ListBox2.OnSelect = [this] {
      chyby_.Prikaz([this] {
        TUprava u = upravy_.vyber(stav_, Form3->ListBox2.ItemIndex() + 1);
        u.seznam = TUprava::TSeznam::vyber;
        ukaz(std::move(u));
      });
    };
    // Closed, the analysis stops and the map shows bare again.
    Form3->OnZavreno = [this] {
      chyby_.Prikaz([this] {
        pokryti_zapnuto_ = false;
        vyrez_.pouzij_podklad(nullptr);
        pokryti_.vypni();
        prekresli();
      });
    };
  }
  pokryti_zapnuto_ = true;
  Form3->Show();
  prekresli();
}

void TForm1::obnov_pokryti(const TStavOkna& s) {
  vyrez_.pouzij_pokryti(pokryti_zapnuto_ ? &pokryti_ : nullptr);
  if (!pokryti_zapnuto_ || !s.mapa_nactena) {
    vyrez_.pouzij_podklad(nullptr);
    return;
  }
  const int32_t vychozi = kruh_analyzy(s, 0);
  int32_t zvoleny = 0;
  try {
    zvoleny = Form3->zvoleny_kruh();
  } catch (const Exception& e) {
    // A ring being typed is no error box at every keystroke: the window says what is wrong.
    vyrez_.pouzij_podklad(nullptr);
    pokryti_.vypni();
    Form3->ukaz(nullptr, s.uroven, 0, vychozi, s, Cp1250ToUtf8(e.Message()));
    return;
  }
  const int32_t kruh = kruh_analyzy(s, zvoleny);
  try {
    pokryti_.obnov(s, vyrez_.mapa(), kruh, Form3->zobrazeni(), upravy_.tahne());
  } catch (const Exception& e) {
    vyrez_.pouzij_podklad(nullptr);
    Form3->ukaz(nullptr, s.uroven, kruh, vychozi, s, Cp1250ToUtf8(e.Message()));
    return;
  }
  vyrez_.pouzij_podklad(pokryti_.podklad());
  Form3->ukaz(pokryti_.analyza(), s.uroven, kruh, vychozi, s);
}

// ---- Editing: what the window shows of it -------------------------------------------------------

void TForm1::ukaz(std::optional<TUprava> u, bool udaje) {
  if (!u) return;
  zmen_stav(std::move(u->stav));
  switch (u->seznam) {
    case TUprava::TSeznam::nic:
      break;
    case TUprava::TSeznam::vyber:
      ListBox1.SetItemIndex(stav_.vybrany - 1);
      break;
    case TUprava::TSeznam::radek:
      zobraz_radek(u->radek);
      break;
    case TUprava::TSeznam::cely:
      zobraz_seznam();
      break;
  }
  if (u->posun) {
    ScrollBar2.UserMove(u->posun->x);
    ScrollBar3.UserMove(u->posun->y);
  }
  prekresli();
  // The readout follows the edit as it follows a pointer move: a transmitter added, moved or
  // taken away under a pointer standing still changes what lies nearest to it.
  if (udaje) obnov_udaje();
  if (u->krok) upravy_.zaznamenej(std::move(*u->krok));
}

void TForm1::zobraz_seznam() {
  ListBox1.Clear();
  for (int32_t k = 0; k < static_cast<int32_t>(stav_.vysilace.size()); ++k) {
    const std::string& radek = stav_.vysilace[static_cast<size_t>(k)].radek;
    ListBox1.Add(polozka_seznamu(radek));
    ListBox1.SetHint(k, radek);
  }
  ListBox1.SetItemIndex(stav_.vybrany - 1);
}

void TForm1::zobraz_radek(int32_t cislo) {
  const std::string& radek = stav_.vysilace[static_cast<size_t>(cislo - 1)].radek;
  ListBox1.SetItem(cislo - 1, polozka_seznamu(radek));
  // The list shows the line shortened; its tooltip shows all of it.
  ListBox1.SetHint(cislo - 1, radek);
}

void TForm1::zobraz_upravy() {
  const bool upraveno = upravy_.upraveno();
  if (stav_.soubor_vysilacu.empty() && !upraveno) {
    SetCaption("Vysilmapa");
  } else {
    const std::string jmeno =
        stav_.soubor_vysilacu.empty() ? "bez názvu" : jmeno_souboru(stav_.soubor_vysilacu);
    SetCaption(jmeno + (upraveno ? "*" : "") + (obnova_.jen_cteni() ? " (jen pro čtení)" : "") +
               " – Vysilmapa");
  }
  Button9.SetEnabled(stav_.vybrany != 0);
  // Their tooltips name the edit they take back or make again.
  Button10.SetEnabled(upravy_.lze_zpet());
  Button10.SetHint(upravy_.lze_zpet() ? "Zpět: " + upravy_.co_zpet() : "");
  Button11.SetEnabled(upravy_.lze_znovu());
  Button11.SetHint(upravy_.lze_znovu() ? "Znovu: " + upravy_.co_znovu() : "");
}

bool TForm1::uloz(bool jinam) {
  std::optional<TStavOkna> ulozeno = upravy_.uloz(stav_, jinam);
  if (!ulozeno) return false;
  zmen_stav(std::move(*ulozeno));
  // The list now comes from the file saved: the next load proposes it.
  OpenDialog1.FileName = stav_.soubor_vysilacu;
  return true;
}

bool TForm1::ulozit_zmeny() {
  std::optional<TStavOkna> ulozeno;
  const bool dale = upravy_.ulozit_zmeny(stav_, ulozeno);
  if (ulozeno) {
    zmen_stav(std::move(*ulozeno));
    OpenDialog1.FileName = stav_.soubor_vysilacu;
  }
  return dale;
}

bool TForm1::FormCloseQuery() {
  const bool zavrit = konec_potvrzen_ || !upraveno() || ulozit_zmeny();
  // Saved or discarded: nothing is left for the journal to keep.
  if (zavrit) obnova_.konec();
  return zavrit;
}
