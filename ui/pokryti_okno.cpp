/*
 * The window of the coverage analysis: it takes the ring, the overlay and a file of places from
 * the user and shows the figures of an analysis it is handed. It makes no analysis itself: a
 * change only calls OnZmena, and ukaz and ukaz_pod_ukazatelem fill the controls from the analysis
 * passed in, which may be null. The loaded places are the only data it keeps between calls, and
 * ukaz evaluates them anew each time. List entries are windows-1250 while captions are UTF-8, so
 * text is converted according to where it goes.
 */
#include "ui/pokryti_okno.h"

#include <cmath>
#include <memory>

#include "platform/rtl/translations.h"

#include "data/uprava_vysilacu.h"
#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numbers.h"

namespace {

constexpr int32_t kSirka = 400;
// At least the number of lines radky_souhrnu gives, as further lines would not be shown. The
// controls below the figures are placed from it, at 18 pixels a row.
constexpr int32_t kPocetSouhrnu = 8;
// As many as the longest legend has entries, the one for the number of transmitters.
constexpr int32_t kVzorku = 5;

// The order is that of the rows in ListBox1: a row's index is used directly as an index here, so
// the list must be filled from this table.
const std::vector<TZobrazeniPokryti> kZobrazeni{
    TZobrazeniPokryti::nic, TZobrazeniPokryti::nepokryto, TZobrazeniPokryti::servery,
    TZobrazeniPokryti::obsluha};

// Multiplying by 100.0 first keeps the division in floating point: 1 of 8 gives "12,5 %". A whole
// of zero gives 0 instead of a division by zero.
std::string procent(int64_t pixelu, int64_t z) {
  return cislo_cesky(z > 0 ? 100.0 * static_cast<double>(pixelu) / static_cast<double>(z) : 0.0,
                     1) +
         " %";
}

// The list shows these entries (windows-1250): only those that changed are set again, so that
// a drag's steps leave the list, its scroll position and its selection as they are.
void nastav_polozky(TListBox& seznam, std::vector<std::string>&& polozky) {
  if (seznam.Count() != static_cast<int>(polozky.size())) {
    const int vybrano = seznam.ItemIndex();
    seznam.Clear();
    for (const std::string& p : polozky) seznam.Add(p);
    // The selection returns by row number, not by text. With row 5 selected and only 5 entries
    // left, it is not restored.
    if (vybrano < seznam.Count()) seznam.SetItemIndex(vybrano);
    return;
  }
  for (size_t i = 0; i < polozky.size(); ++i) {
    if (seznam.Item(static_cast<int>(i)) != polozky[i]) seznam.SetItem(static_cast<int>(i), polozky[i]);
  }
}

}  // namespace

// The swatches and their texts must exist before ukaz_legendu is called at the end, since it shows
// or hides just those it finds in the vectors.
TOknoPokryti::TOknoPokryti(QWidget* owner)
    : TForm("Analýza pokrytí", 1280, 166, kSirka, 640, owner),
      Label1(Client(), 8, 12, 80, 13, "Kruh (1–10):"),
      Edit1(Client(), 96, 8, 33, 21),
      Label2(Client(), 136, 12, 250, 13, ""),
      Label3(Client(), 8, 40, 80, 13, "Zobrazit:"),
      ListBox1(Client(), 96, 38, 200, 60, 13),
      Label4(Client(), 8, 108, 80, 13, "Legenda:"),
      Label5(Client(), 8, 140 + kPocetSouhrnu * 18, 384, 13, ""),
      Label6(Client(), 8, 164 + kPocetSouhrnu * 18, 100, 13, "Vysílače:"),
      ListBox2(Client(), 8, 180 + kPocetSouhrnu * 18, 384, 150, 13),
      Button1(Client(), 8, 340 + kPocetSouhrnu * 18, 110, 25, "Načti místa…"),
      Label7(Client(), 126, 346 + kPocetSouhrnu * 18, 266, 13, ""),
      ListBox3(Client(), 8, 372 + kPocetSouhrnu * 18, 384, 90, 13),
      Button2(Client(), 317, 608, 75, 25, "Zavřít"),
      OpenDialog1("mista.csv") {
  for (TZobrazeniPokryti z : kZobrazeni) ListBox1.Add(Utf8ToCp1250(nazev_zobrazeni(z)));
  ListBox1.SetItemIndex(0);
  // Each pair takes 60 pixels: the second swatch starts at 156 and its text at 174, ending at 214,
  // just before the third swatch at 216.
  for (int32_t k = 0; k < kVzorku; ++k) {
    vzorky.push_back(std::make_unique<TLabel>(Client(), 96 + k * 60, 108, 14, 13, "",
                                              kDefaultFontHeight, TAlignment::taLeftJustify,
                                              false));
    popisky.push_back(std::make_unique<TLabel>(Client(), 114 + k * 60, 108, 40, 13, ""));
  }
  for (int32_t k = 0; k < kPocetSouhrnu; ++k) {
    souhrn.push_back(std::make_unique<TLabel>(Client(), 8, 132 + k * 18, 384, 13, ""));
  }
  Edit1.OnChange = [this] {
    if (OnZmena) OnZmena();
  };
  // The legend follows the choice even when nobody listens to OnZmena, and is already right when
  // the listener runs.
  ListBox1.OnSelect = [this] {
    ukaz_legendu();
    if (OnZmena) OnZmena();
  };
  Button1.OnClick = [this] {
    // A cancelled dialog returns false, so no change is announced.
    if (nacti_mista() && OnZmena) OnZmena();
  };
  Button2.OnClick = [this] { Close(); };
  OnCloseQuery = [this] {
    if (OnZavreno) OnZavreno();
    return true;
  };
  // The order in which the controls take the focus; a new input control has to be added here as
  // well.
  const std::vector<TControl*> poradi{&Edit1, &ListBox1, &ListBox2, &Button1, &ListBox3, &Button2};
  for (size_t k = 0; k < poradi.size(); ++k) poradi[k]->SetTabOrder(static_cast<int>(k));
  ApplyTabOrder(poradi);
  ukaz_legendu();
}

// Returns 0 for an empty field, which leaves the choice to the count of drawn circles, and raises
// Exception for anything but a whole number in range. Only spaces around the number are ignored.
int32_t TOknoPokryti::zvoleny_kruh() const {
  // windows-1250, as the message's arguments are.
  std::string t = Edit1.Text();
  while (!t.empty() && t.back() == ' ') t.pop_back();
  while (!t.empty() && t.front() == ' ') t.erase(0, 1);
  if (t.empty()) return 0;
  int32_t k = 0;
  for (char c : t) {
    // Stopping once k exceeds 100 keeps long input from overflowing: "12345" reaches 123 and is
    // refused at the next digit. The value -1 then fails the range check below, so all wrong
    // input, "0" included, ends in the same message. Leading zeros do no harm: "007" is 7.
    if (c < '0' || c > '9' || k > 100) {
      k = -1;
      break;
    }
    k = k * 10 + (c - '0');
  }
  if (k < 1 || k > kPolomeruProfilu) {
    throw Exception(TrFormat("The ring must be a whole number from 1 to 10, not \"%s\"", {t}));
  }
  return k;
}

TZobrazeniPokryti TOknoPokryti::zobrazeni() const {
  const int i = ListBox1.ItemIndex();
  // With no row selected the index is negative, which counts as no overlay.
  return i >= 0 && i < static_cast<int>(kZobrazeni.size()) ? kZobrazeni[size_t(i)]
                                                           : TZobrazeniPokryti::nic;
}

void TOknoPokryti::nastav_zobrazeni(TZobrazeniPokryti z) {
  for (size_t i = 0; i < kZobrazeni.size(); ++i) {
    if (kZobrazeni[i] == z) ListBox1.SetItemIndex(static_cast<int>(i));
  }
  ukaz_legendu();
}

// Pairs beyond the legend's length are hidden and keep their old colour and text. With no overlay
// the legend's title disappears too.
void TOknoPokryti::ukaz_legendu() {
  const auto legenda = legenda_pokryti(zobrazeni());
  Label4.SetVisible(!legenda.empty());
  for (size_t k = 0; k < vzorky.size(); ++k) {
    const bool je = k < legenda.size();
    vzorky[k]->SetVisible(je);
    popisky[k]->SetVisible(je);
    if (!je) continue;
    vzorky[k]->SetColor(legenda[k].first);
    popisky[k]->SetCaption(legenda[k].second);
  }
}

// Without an analysis the first figure line shows `proc`, the reason, and the other figures and
// both lists are emptied, so that nothing stays from an earlier analysis. `vychozi` is the count
// an empty ring field stands for, 0 when there is none.
void TOknoPokryti::ukaz(const TAnalyzaPokryti* a, int32_t uroven, int32_t kruh, int32_t vychozi,
                        const TStavOkna& s, const std::string& proc) {
  Label2.SetCaption(vychozi > 0 ? "prázdné: počet kruhů (" + std::to_string(vychozi) + ")"
                                : "prázdné: počet kruhů (zatím žádný)");
  if (a == nullptr) {
    for (size_t k = 0; k < souhrn.size(); ++k) souhrn[k]->SetCaption(k == 0 ? proc : "");
    nastav_polozky(ListBox2, {});
    nastav_polozky(ListBox3, {});
    Label7.SetCaption("");
    return;
  }
  const TSouhrnAnalyzy sa = a->souhrn();
  const std::vector<std::string> radky = radky_souhrnu(sa, uroven, kruh);
  // Runs over the labels, not the lines, so that labels without a line are blanked.
  for (size_t k = 0; k < souhrn.size(); ++k) {
    souhrn[k]->SetCaption(k < radky.size() ? radky[k] : "");
  }
  const int64_t mapa = sa.mapa.pixelu;
  std::vector<std::string> radky_vysilacu;
  for (size_t i = 0; i < sa.vysilace.size(); ++i) {
    const TSouhrnVysilace& v = sa.vysilace[i];
    std::string r = std::to_string(i + 1) + " ";
    // The name is joined unconverted between two converted parts, so it has to be in windows-1250
    // already. A transmitter the state has no row for shows its number alone.
    std::string jmeno = i < s.vysilace.size() ? nazev_radku(s.vysilace[i].radek) : std::string();
    std::string zbytek;
    switch (v.stav) {
      case TStavVysilace::pokryva:
        // While the nearest search is out of date, as during a drag, "…" stands in place of a
        // share that no longer applies.
        zbytek = ": pokrývá " + procent(v.pokryto, mapa) + ", sám " + procent(v.jen_on, mapa) +
                 ", nejbližší " + (sa.nejblizsi_plati ? procent(v.nejblizsi, mapa) : "…");
        break;
      case TStavVysilace::nulovy_polomer:
        zbytek = ": poloměr 0, nepokrývá nic";
        break;
      case TStavVysilace::bez_polomeru:
        zbytek = ": kruh nemá poloměr, nepokrývá nic";
        break;
      case TStavVysilace::neumisten:
        zbytek = ": na této úrovni nelze umístit";
        break;
    }
    radky_vysilacu.push_back(Utf8ToCp1250(r) + jmeno + Utf8ToCp1250(zbytek));
  }
  nastav_polozky(ListBox2, std::move(radky_vysilacu));

  std::vector<std::string> mista;
  if (mista_.empty()) {
    nastav_polozky(ListBox3, {});
    // A remembered file name with no places means a file was read and held none; without a name
    // nothing has been loaded yet.
    Label7.SetCaption(soubor_mist_.empty() ? "" : "Soubor míst je prázdný.");
    return;
  }
  try {
    const TMistaVAnalyze m = mista_v_analyze(*a, mista_, uroven);
    int32_t na_mape = 0, nepokryto = 0;
    for (const TMistoVAnalyze& mv : m.mista) {
      if (!mv.na_mape) {
        mista.push_back(Utf8ToCp1250(mv.misto.jmeno + " – mimo mapu"));
        continue;
      }
      ++na_mape;
      // Covered places are only counted. Of 10 places with 8 on the map and 3 of those uncovered,
      // the list shows 5 rows: 2 off the map and 3 uncovered.
      if (mv.servery > 0) continue;
      ++nepokryto;
      mista.push_back(Utf8ToCp1250(
          mv.misto.jmeno + " – nepokryto" +
          (mv.nejblizsi > 0 ? ", nejbližší " + std::to_string(mv.nejblizsi) : std::string())));
    }
    std::string t = "Míst " + std::to_string(m.mista.size()) + ", na mapě " +
                    std::to_string(na_mape) + ", nepokrytých " + std::to_string(nepokryto);
    // Without any inhabitants in the file the share would have no meaning, so it is left out.
    if (m.obyvatel_celkem > 0) {
      t += "; obyvatel pokryto " + procent(m.obyvatel_pokryto, m.obyvatel_celkem);
    }
    Label7.SetCaption(t);
    nastav_polozky(ListBox3, std::move(mista));
  } catch (const Exception& e) {
    nastav_polozky(ListBox3, {});
    // The places' error replaces only their own list and line; the figures above stay. The message
    // is in windows-1250 and a caption needs UTF-8.
    Label7.SetCaption(Cp1250ToUtf8(e.Message()));
  }
}

void TOknoPokryti::ukaz_pod_ukazatelem(const TAnalyzaPokryti* a, std::optional<TMapovyBod> bod) {
  // The bounds are checked before the pixel is looked up in the analysis, as the pointer may be
  // over a part of the viewport outside the map.
  if (a == nullptr || !bod || bod->x < 0 || bod->y < 0 || bod->x >= a->sirka() ||
      bod->y >= a->vyska()) {
    Label5.SetCaption("");
    return;
  }
  std::string t = "Pod ukazatelem: vysílače " + seznam_cisel(pokryvajici(*a, bod->x, bod->y));
  if (a->nejblizsi_plati()) {
    const int32_t n = a->nejblizsi(bod->x, bod->y);
    t += n > 0 ? ", nejbližší " + std::to_string(n) : std::string(", nejbližší žádný");
  }
  Label5.SetCaption(t);
}

bool TOknoPokryti::nacti_mista() {
  if (!OpenDialog1.Execute()) return false;
  // Read into a local first: if reading raises, the places loaded before and their file name
  // remain in use together.
  std::vector<TMistoSouboru> nova = ::nacti_mista(OpenDialog1.FileName);
  mista_ = std::move(nova);
  soubor_mist_ = OpenDialog1.FileName;
  return true;
}
