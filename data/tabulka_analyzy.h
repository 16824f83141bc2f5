// The coverage analysis as a table for a Czech spreadsheet (`vysilmapa --export OUT.csv`), and
// the texts of its figures, which the table, the page and the window share: decimal numbers with
// a comma whatever the settings.
//
// The table: UTF-8 with a byte order mark, fields separated by ';', lines ended by CR LF, a field
// holding ';', '"' or a line end quoted as RFC 4180 says. Its parts, one empty line apart:
//   cislo;nazev;typ;x;y;r;pokryti;jen_on;obsluha;stav;uroven;kruh     the header, then a row per
//       transmitter in list order: its number, name, type code, map pixel, ring radius in pixels,
//       the pixels it covers, those it alone covers, those where it is the nearest, why it covers
//       what it does (TStavVysilace: pokryva, polomer_0, bez_kruhu, neumisten), and the level and
//       ring of the figures (every row carries them, so a sorted or filtered sheet keeps them).
//       An unplaceable transmitter has no pixel, and a transmitter without the ring no radius:
//       those fields are empty.
//   pixelu;N;100,00;km2   pokryto;...   2_a_vice;...   4_a_vice;...   the whole map and the
//       pixels covered by at least 1, 2 and 4: name, pixels, per cent, square kilometres.
//   (with a places file) misto;x;y;na_mape;servery;pokryvajici;nejblizsi;obyvatel  the header,
//       a row per place in file order (the covering transmitters' numbers joined by " + ", the
//       nearest 0 for none; a place off the map has its pixel and na_mape 0, nothing else), and
//       the rows obyvatel_pokryto and obyvatel_celkem with the sums under obyvatel.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "data/analyza.h"

// `hodnota` with `mist` decimals (0 to 9), a comma before them, whatever the settings.
std::string desetinne_carkou(double hodnota, int mist);
// A share in per cent as the figures give it: two decimals ("12,34").
std::string procenta_text(double procent);
// An area in square kilometres as the figures give it: three decimals ("1,234").
std::string km2_text(double km2);

// A field of the table: as it is, or quoted (its quotes doubled) when it holds ';', '"', CR or LF.
std::string pole_csv(const std::string& text);

// What the table says of a transmitter besides the analysis: its name and type code, UTF-8.
struct TPopisVysilace {
  std::string nazev, typ;
};

// The table of analysis `a` at level `uroven` and ring `kruh`; `popisy` in the analysis's order
// (one for each of its transmitters, or Exception); `mista` the places looked up in it, or
// nullptr for no places part.
std::string tabulka_csv(const TAnalyzaPokryti& a, std::span<const TPopisVysilace> popisy,
                        int32_t uroven, int32_t kruh, const TMistaVAnalyze* mista);
