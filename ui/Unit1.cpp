#include "ui/Unit1.h"

#include "data/nejblizsi.h"
#include "geo/posun.h"
#include "platform/graphics/jpeg.h"
#include "platform/rtl/numbers.h"
#include "platform/rtl/wrap_int32.h"
#include "ui/colours/Unit2.h"
#include "ui/design_picture.h"

namespace {

// Font heights of the coordinate read-out: the unit signs, and the numbers beside them.
constexpr int kPismoZnacek = -16;
constexpr int kPismoCisel = -15;
constexpr TAlignment kRight = TAlignment::taRightJustify;

}  // namespace

TForm1::TForm1()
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
      ListBox1(Client(), 896, 328, 161, 273, 13),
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
              false) {
  // Controls are created in field order, so the windowed ones lie above the picture, the
  // bevels and the labels that they overlap.
  for (TControl* skryty :
       std::initializer_list<TControl*>{&Label15, &Label24, &Label25, &Label27, &Label28, &Label29,
                                        &Label30, &Edit1, &Button3, &Button4, &Button6, &Button7}) {
    skryty->SetVisible(false);
  }
  Button1.SetTabOrder(0);
  Button2.SetTabOrder(1);
  ScrollBar1.SetTabOrder(2);
  Edit1.SetTabOrder(3);
  Button3.SetTabOrder(4);
  Button4.SetTabOrder(5);
  ListBox1.SetTabOrder(6);
  ScrollBar2.SetTabOrder(7);
  ScrollBar3.SetTabOrder(8);
  CheckBox1.SetTabOrder(9);
  Button5.SetTabOrder(10);
  Button6.SetTabOrder(11);
  Button7.SetTabOrder(12);
  ApplyTabOrder({&Button1, &Button2, &ScrollBar1, &Edit1, &Button3, &Button4, &ListBox1,
                 &ScrollBar2, &ScrollBar3, &CheckBox1, &Button5, &Button6, &Button7});

  // Pointer moves and pans repaint over and over; commands are the user's single steps.
  Image1.OnMouseMove = [this](int x, int y) {
    chyby_.Prekresleni([this, x, y] { Image1MouseMove(x, y); });
  };
  ScrollBar2.OnChange = [this] { chyby_.Prekresleni([this] { ScrollBar2Change(); }); };
  ScrollBar3.OnChange = [this] { chyby_.Prekresleni([this] { ScrollBar3Change(); }); };
  Button1.OnClick = [this] { chyby_.Prikaz([this] { Button1Click(); }); };
  Button2.OnClick = [this] { chyby_.Prikaz([this] { Button2Click(); }); };
  Button3.OnClick = [this] { chyby_.Prikaz([this] { Button3Click(); }); };
  Button4.OnClick = [this] { chyby_.Prikaz([this] { Button4Click(); }); };
  Button5.OnClick = [this] { chyby_.Prikaz([this] { Button5Click(); }); };
  Button6.OnClick = [this] { chyby_.Prikaz([this] { Button6Click(); }); };
  Button7.OnClick = [this] { chyby_.Prikaz([this] { Button7Click(); }); };
  ScrollBar1.OnChange = [this] { chyby_.Prikaz([this] { ScrollBar1Change(); }); };
  Edit1.OnChange = [this] { chyby_.Prikaz([this] { Edit1Change(); }); };
  // The wheel and a drag over the map move the pan bars, as the user's own moves of them do.
  Image1.SetPanBars(&ScrollBar2, &ScrollBar3);

  // The stored design picture, on view until start-up loads the level-1 map.
  Application().Guard(
      [this] { Image1.Bitmap().Adopt(DecodeJpeg(kDesignPicture, kDesignPictureSize)); });

  Application().Guard([this] { chyby_.Prikaz([this] { FormCreate(); }); });
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() {
  SetCursorPos(800, 500);
  // The viewport at level 1, centred.
  nacti_obrazek(kUrovne[0].soubor);
  init_jina_mapa();
  mapa_nactena = true;
  pouzij_rozsah(ScrollBar2, mapa.Width(), Image1.Width());
  pouzij_rozsah(ScrollBar3, mapa.Height(), Image1.Height());
  ScrollBar2.SetPosition(na_stred(ScrollBar2.Max()));
  ScrollBar3.SetPosition(na_stred(ScrollBar3.Max()));
  uroven = kUrovne[0].cislo;
  vysilace_nacteny = false;
  polomery_vykresleny = false;
  nastav_barvy();
}

// ---- Quit --------------------------------------------------------------------------------------

void TForm1::Button2Click() {
  if (MessageDlgYes("Opravdu si přejete skončit?")) Close();
}

// ---- Calibration ------------------------------------------------------------------------------

TSouradnice TForm1::vypocti_mapa1_vychodne(int32_t pixel, int32_t level) {
  return ::vypocti_mapa1_vychodne(kalibrace, pixel, level, mapa.Width(), ScrollBar2.Position());
}

TSouradnice TForm1::vypocti_mapa1_severne(int32_t pixel, int32_t level) {
  return ::vypocti_mapa1_severne(kalibrace, pixel, level, mapa.Height(), ScrollBar3.Position());
}

void TForm1::init_jina_mapa() {
  ::init_jina_mapa(kalibrace, ScrollBar1.Position(), mapa.Width(), mapa.Height());
}

// ---- Viewport ---------------------------------------------------------------------------------

void TForm1::nacti_obrazek(const std::string& jmeno) {
  mapa.LoadFromFile(jmeno);
  Image1.Bitmap().Assign(mapa);
  Image1.Invalidate();
}

void TForm1::pouzij_rozsah(TScrollBar& bar, int32_t velikost_mapy, int32_t velikost_pohledu) {
  bar.SetMax(rozsah_posunu(velikost_mapy, velikost_pohledu));
}

TPohled TForm1::pohled() const { return pohled(vysilace_nacteny, polomery_vykresleny); }

TPohled TForm1::pohled(bool body_kresleny, bool kruhy_kresleny) const {
  TPohled p;
  p.mapa = mapa.ChangeCount();
  p.kopie = mapa_nactena;
  p.uroven = ScrollBar1.Position();
  p.x = ScrollBar2.Position();
  p.y = ScrollBar3.Position();
  p.sirka = Image1.Width();
  p.vyska = Image1.Height();
  p.obraz_sirka = Image1.Bitmap().Width();
  p.obraz_vyska = Image1.Bitmap().Height();
  p.kalibrace = kalibrace;
  p.body_kresleny = body_kresleny;
  p.kruhy_kresleny = kruhy_kresleny;
  if (body_kresleny || kruhy_kresleny) {
    const int32_t pocet = ListBox1.Count();
    p.body.reserve(static_cast<size_t>(pocet));
    for (int32_t i = 1; i <= pocet; ++i) p.body.push_back({body[i].x, body[i].y, body[i].typ});
  }
  if (kruhy_kresleny) {
    p.pocet = Edit1.Text();
    for (int32_t profil = 1; profil <= kMaxProfilu; ++profil) {
      for (int32_t k = 1; k <= kPolomeruProfilu; ++k) {
        p.polomer(profil, k) = polomery[profil].polomer[k];
      }
    }
    p.barvy = barvy;
  }
  p.platno = TStavPlatna::z(Image1.Canvas());
  return p;
}

void TForm1::prekresli() {
  if (!mapa_nactena) return;
  // The positions first: the picture depends on them. When they fail, the map copy is all that
  // shows, as it would have been drawn before them.
  if (vysilace_nacteny) {
    try {
      vypocti_vzdalenosti_bodu();
    } catch (...) {
      zkopiruj_pohled(pohled(false, false), mapa, Image1.Bitmap());
      Image1.Invalidate();
      throw;
    }
  }
  TPohled ted = pohled();
  if (pamet_pohledu.obnov(ted, Image1)) return;
  // The control paints later, from whatever the picture holds by then.
  Image1.Invalidate();
  // A failure here leaves a picture that is not remembered: the next repaint composes anew.
  sloz_pohled(ted, mapa, Image1.Bitmap());
  pamet_pohledu.zapamatuj(std::move(ted), Image1);
}

void TForm1::ScrollBar2Change() {
  pozice_x = ScrollBar2.Position();
  prekresli();
}

void TForm1::ScrollBar3Change() {
  pozice_y = ScrollBar3.Position();
  prekresli();
}

void TForm1::ScrollBar1Change() {
  const int32_t level = ScrollBar1.Position();
  Label17.SetCaption(IntToStr(level));
  const TUroven* radek = najdi_uroven(level);
  if (radek == nullptr) return;
  nacti_obrazek(radek->soubor);
  const bool kalibrace_napred = radek->vstup == TVstupDoUrovne::od_rohu;
  if (kalibrace_napred) {
    init_jina_mapa();
    mapa_nactena = true;
  }
  // The positions are saved before the range rule: a smaller map's range clamps them, and the
  // clamp runs the pan handlers, which overwrite pozice_x and pozice_y with the clamped values.
  const int32_t pred_x = pozice_x;
  const int32_t pred_y = pozice_y;
  const int32_t stare_max_x = ScrollBar2.Max();
  const int32_t stare_max_y = ScrollBar3.Max();
  // Each level's map gets its own pan ranges, so the view never pans past its edges.
  pouzij_rozsah(ScrollBar2, mapa.Width(), Image1.Width());
  pouzij_rozsah(ScrollBar3, mapa.Height(), Image1.Height());
  ScrollBar2.SetPosition(
      pozice_pri_vstupu(*radek, uroven, pred_x, pozice_x, stare_max_x, ScrollBar2.Max()));
  ScrollBar3.SetPosition(
      pozice_pri_vstupu(*radek, uroven, pred_y, pozice_y, stare_max_y, ScrollBar3.Max()));
  if (!kalibrace_napred) {
    init_jina_mapa();
    mapa_nactena = true;
  }
  prekresli();
  uroven = level;
}

// ---- Pointer readout --------------------------------------------------------------------------

void TForm1::Image1MouseMove(int32_t X, int32_t Y) {
  if (!mapa_nactena) return;
  const TSouradnice vychodne = vypocti_mapa1_vychodne(X, ScrollBar1.Position());
  Label18.SetCaption(IntToStr(vychodne.stupne));
  Label19.SetCaption(IntToStr(vychodne.minuty));
  Label20.SetCaption(FloatToStr(vychodne.vteriny));
  const TSouradnice severne = vypocti_mapa1_severne(Y, ScrollBar1.Position());
  Label21.SetCaption(IntToStr(severne.stupne));
  Label22.SetCaption(IntToStr(severne.minuty));
  Label23.SetCaption(FloatToStr(severne.vteriny));
  prekresli();
  if (vysilace_nacteny) Najdi_nejblizsi_bod(X, Y);
}

// ---- Transmitters -----------------------------------------------------------------------------

void TForm1::Button1Click() {
  bool prilis_mnoho = false;
  if (OpenDialog1.Execute()) {
    // The whole file is read and every position converted before anything changes: a file that
    // fails leaves the list, the lines, the positions and the flags as they were.
    TSouborVysilacu soubor = precti_soubor_vysilacu(OpenDialog1.FileName, kalibrace);
    ListBox1.Clear();
    for (int32_t k = 1; k <= soubor.pocet; ++k) {
      ListBox1.Add(polozka_seznamu(soubor.radky[k - 1]));
      radky[k - 1] = std::move(soubor.radky[k - 1]);
      // The list shows the line shortened; its tooltip shows all of it.
      ListBox1.SetHint(k - 1, radky[k - 1]);
    }
    prilis_mnoho = soubor.prilis_mnoho;
  }
  vypocti_vzdalenosti_bodu();
  vysilace_nacteny = true;
  Button3.SetVisible(true);
  // Repainted at once, as by a pan: marks drawn over the old picture would leave the marks and
  // circles of transmitters no longer loaded on view.
  if (!prilis_mnoho) {
    prekresli();
    return;
  }
  // A repaint that fails (a radius count that is no number) must not hide that the file was cut
  // short: its box comes first, then the file's own.
  Application().Guard([this] { prekresli(); });
  throw Exception(zprava_prilis_mnoho_vysilacu());
}

void TForm1::vypocti_vzdalenosti_bodu() {
  vypocti_polohy(radky, ListBox1.Count(), kalibrace, body);
}

void TForm1::vykresli_body() { ::vykresli_body(pohled(true, false), Image1.Bitmap()); }

// ---- Radius profiles and coverage circles -----------------------------------------------------

void TForm1::Button3Click() {
  bool prilis_mnoho = false;
  if (OpenDialog2.Execute()) prilis_mnoho = nacti_polomery(OpenDialog2.FileName);
  Label24.SetVisible(true);
  Edit1.SetVisible(true);
  if (prilis_mnoho) throw Exception(zprava_prilis_mnoho_profilu());
}

bool TForm1::nacti_polomery(const std::string& path) {
  // Every radius is converted before the table changes; profiles the file does not reach keep
  // what they held.
  TSouborPolomeru soubor = precti_soubor_polomeru(path);
  for (int32_t j = 1; j <= soubor.pocet; ++j) polomery[j] = std::move(soubor.profily[j]);
  return soubor.prilis_mnoho;
}

void TForm1::Edit1Change() {
  Button4.SetVisible(true);
  Button7.SetVisible(true);
}

void TForm1::nastav_barvy() {
  barvy[1] = 0x000D0DF3;
  barvy[2] = 0x00FB0606;
  barvy[3] = 0x00187F04;
  barvy[4] = 0x00A0763B;
  barvy[5] = 0x002231FF;
  barvy[6] = 0x00076F7D;
  barvy[7] = 0x0029BC66;
  barvy[8] = 0x00F305F6;
  barvy[9] = 0x00F9CB72;
  barvy[10] = 0x0068AD00;
}

void TForm1::vykresli_polomery() { ::vykresli_polomery(pohled(true, true), Image1.Bitmap()); }

void TForm1::Button4Click() {
  const TPohled s_kruhy = pohled(true, true);
  // The control paints later, from whatever the picture holds by then.
  Image1.Invalidate();
  // Unlike a repaint it draws at the positions last computed, and only a loaded map is copied.
  sloz_pohled(s_kruhy, mapa, Image1.Bitmap());
  polomery_vykresleny = true;
}

// ---- Nearest transmitter ----------------------------------------------------------------------

void TForm1::Najdi_nejblizsi_bod(int32_t X, int32_t Y) {
  const int32_t selected = najdi_nejblizsi(body, ListBox1.Count(), ScrollBar2.Position(),
                                           ScrollBar3.Position(), X, Y);
  // No transmitter within reach: nothing is marked, and the labels are emptied rather than
  // left showing the distance to one that may no longer be loaded.
  if (selected == 0) {
    Label28.SetCaption("");
    Label27.SetCaption("");
    return;
  }

  // Drawn over the composed picture, which the next repaint puts back under the box.
  if (CheckBox1.Checked()) {
    const int64_t vx = v_pohledu(body[selected].x, ScrollBar2.Position());
    const int64_t vy = v_pohledu(body[selected].y, ScrollBar3.Position());
    const TRect box{ClampInt32(vx - 5), ClampInt32(vy - 5), ClampInt32(vx + 5), ClampInt32(vy + 5)};
    pamet_pohledu.kresli_pres(Image1, box, [this, &box] {
      TCanvas& canvas = Image1.Canvas();
      canvas.Pen.SetColor(clRed);
      canvas.Brush.SetStyle(bsSolid);
      canvas.Ellipse(box.Left, box.Top, box.Right, box.Bottom);
    });
  }
  const TSignal signal = signal_vysilace(body[selected].vzdalenost, ScrollBar1.Position());
  Label28.SetCaption(FloatToStr(signal.metry));
  Label27.SetCaption(FloatToStr(signal.nanosekundy));
}

void TForm1::Button5Click() {
  Button5.SetVisible(false);
  for (TLabel* udaj : {&Label15, &Label25, &Label27, &Label28, &Label29, &Label30}) {
    udaj->SetVisible(true);
  }
  Button6.SetVisible(true);
}

void TForm1::Button6Click() {
  Button6.SetVisible(false);
  Button5.SetVisible(true);
  for (TLabel* udaj : {&Label15, &Label25, &Label27, &Label28, &Label29, &Label30}) {
    udaj->SetVisible(false);
  }
}

// ---- Colours ----------------------------------------------------------------------------------

void TForm1::Button7Click() {
  Form2 = std::make_unique<TForm2>(Widget());
  Form2->ShowModal();
  for (int32_t k = 1; k <= kPolomeruProfilu; ++k) {
    if (Form2->vybrano[k]) barvy[k] = Form2->nove_barvy[k];
  }
  // The instance has done its work once its colours are copied.
  Form2.reset();
  // The circles show their new colours at once, as after a pan.
  prekresli();
}
