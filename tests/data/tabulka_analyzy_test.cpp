// The coverage table's texts: its fields quoted as RFC 4180 says, its decimals with a comma
// whatever the settings, and its parts on a map small enough to count by hand.

#include "data/tabulka_analyzy.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rtl/numbers.h"
#include "tests/support/ci.h"
#include "tests/support/czech_locale.h"

namespace {

TEST(TabulkaAnalyzy, FieldsAreQuotedOnlyWhenTheyMustBe) {
  struct Pripad {
    std::string text, pole;
  };
  const std::vector<Pripad> pripady = {
      {"Pardubice", "Pardubice"},
      {"", ""},
      {"Pernštýnské náměstí", "Pernštýnské náměstí"},
      {" mezery kolem ", " mezery kolem "},
      {"a,b", "a,b"},  // a comma is no separator here
      {"Mezi;dvěma", "\"Mezi;dvěma\""},
      {"řekl \"ano\"", "\"řekl \"\"ano\"\"\""},
      {"\"", "\"\"\"\""},
      {"dva\nřádky", "\"dva\nřádky\""},
      {"CR\rtaky", "\"CR\rtaky\""},
      {";", "\";\""},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.text);
    EXPECT_EQ(pole_csv(p.text), p.pole);
  }
}

// The same texts under C and Czech settings, and whatever separator the program reads numbers
// with.
TEST(TabulkaAnalyzy, DecimalsHaveACommaWhateverTheSettings) {
  struct Pripad {
    double hodnota;
    std::string procenta, km2;
  };
  const std::vector<Pripad> pripady = {
      {0, "0,00", "0,000"},
      {-0.0, "0,00", "0,000"},
      {100, "100,00", "100,000"},
      {30.5349, "30,53", "30,535"},
      {1.005, "1,00", "1,005"},  // the double nearest 1.005 lies below it
      {0.0004, "0,00", "0,000"},
      {155.9449, "155,94", "155,945"},
      {1234567.891, "1234567,89", "1234567,891"},
  };
  auto over = [&](const char* nastaveni) {
    for (const Pripad& p : pripady) {
      SCOPED_TRACE(std::string(nastaveni) + ": " + std::to_string(p.hodnota));
      EXPECT_EQ(procenta_text(p.hodnota), p.procenta);
      EXPECT_EQ(km2_text(p.hodnota), p.km2);
    }
    EXPECT_EQ(desetinne_carkou(2.5, 0), "2");
    EXPECT_EQ(desetinne_carkou(0.123456789, 9), "0,123456789");
  };
  const char oddelovac = DecimalSeparator();
  SetDecimalSeparator('.');
  over("C, '.'");
  SetDecimalSeparator(',');
  over("C, ','");
  {
    const CzechProcessLocale czech;
    if (!czech.ok()) {
      SetDecimalSeparator(oddelovac);
      SKIP_UNLESS_CI("no Czech locale can be had on this machine (package locales)");
    }
    const std::locale puvodni = std::locale::global(std::locale(""));
    over("Czech");
    std::locale::global(puvodni);
  }
  SetDecimalSeparator(oddelovac);
}

// A map of 6 x 4 pixels of 10 m: two rings of radius 1 side by side sharing a column, one
// transmitter not placeable, one without the ring, one with radius 0, both far off.
TEST(TabulkaAnalyzy, ThePartsOfTheTable) {
  const std::vector<TVysilacAnalyzy> vs = {
      {1, 1, 1, true}, {2, 1, 1, true}, {0, 0, std::nullopt, false},
      {100, 100, std::nullopt, true}, {200, 200, 0, true}};
  const TAnalyzaPokryti a(6, 4, 10.0, vs);
  const std::vector<TPopisVysilace> popisy = {{"Jedna", "GSM1"},
                                              {"Dva; \"druhý\"", "LTE2"},
                                              {"Tři", "UMT3"},
                                              {"Čtyři", "GSMX"},
                                              {"Pět", "PIK5"}};
  const std::string hlavni =
      "\xEF\xBB\xBF"
      "cislo;nazev;typ;x;y;r;pokryti;jen_on;obsluha;stav;uroven;kruh\r\n"
      "1;Jedna;GSM1;1;1;1;4;2;8;pokryva;3;2\r\n"
      "2;\"Dva; \"\"druhý\"\"\";LTE2;2;1;1;4;2;16;pokryva;3;2\r\n"
      "3;Tři;UMT3;;;;0;0;0;neumisten;3;2\r\n"
      "4;Čtyři;GSMX;100;100;;0;0;0;bez_kruhu;3;2\r\n"
      "5;Pět;PIK5;200;200;0;0;0;0;polomer_0;3;2\r\n"
      "\r\n"
      "pixelu;24;100,00;0,002\r\n"
      "pokryto;6;25,00;0,001\r\n"
      "2_a_vice;2;8,33;0,000\r\n"
      "4_a_vice;0;0,00;0,000\r\n";
  EXPECT_EQ(tabulka_csv(a, popisy, 3, 2, nullptr), hlavni);

  TMistaVAnalyze mista;
  TMistoVAnalyze m;
  m.misto.jmeno = "Náves;střed";
  m.misto.obyvatel = 120;
  m.x = 1, m.y = 0, m.na_mape = true, m.servery = 2, m.pokryvajici = {1, 2}, m.nejblizsi = 1;
  mista.mista.push_back(m);
  m = {};
  m.misto.jmeno = "Samota";
  m.x = 3, m.y = 3, m.na_mape = true, m.nejblizsi = 2;
  mista.mista.push_back(m);
  m = {};
  m.misto.jmeno = "Daleko";
  m.misto.obyvatel = 5;
  m.x = -40, m.y = 7, m.na_mape = false;
  mista.mista.push_back(m);
  mista.obyvatel_pokryto = 120;
  mista.obyvatel_celkem = 120;
  EXPECT_EQ(tabulka_csv(a, popisy, 3, 2, &mista),
            hlavni +
                "\r\n"
                "misto;x;y;na_mape;servery;pokryvajici;nejblizsi;obyvatel\r\n"
                "\"Náves;střed\";1;0;1;2;1 + 2;1;120\r\n"
                "Samota;3;3;1;0;;2;\r\n"
                "Daleko;-40;7;0;;;;5\r\n"
                "obyvatel_pokryto;;;;;;;120\r\n"
                "obyvatel_celkem;;;;;;;120\r\n");
  EXPECT_THROW(tabulka_csv(a, std::span(popisy).first(4), 3, 2, nullptr), std::invalid_argument);
}

}  // namespace
