// Random files and values for the stress sessions: a generator whose seed replays a session,
// the samples' files damaged in chosen ways, extreme coordinates and radii, texts for the radius
// count, pointer places, scroll targets and damaged map pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/station_files.h"

// A generator whose sequence is fixed by the standard; ranges are taken by plain modulo, so a
// seed replays the same session with any library.
class Nahoda {
 public:
  explicit Nahoda(uint64_t seed) : g_(seed) {}
  uint64_t operator()() { return g_(); }
  // Uniform-enough integer in lo..hi.
  int64_t mezi(int64_t lo, int64_t hi) {
    return lo + static_cast<int64_t>(g_() % static_cast<uint64_t>(hi - lo + 1));
  }
  bool sance(int procent) { return mezi(1, 100) <= procent; }
  template <class T>
  const T& jeden(const std::vector<T>& v) {
    return v[static_cast<size_t>(mezi(0, static_cast<int64_t>(v.size()) - 1))];
  }
  std::string bajty(size_t n) {
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(g_() & 0xFF);
    return s;
  }

 private:
  std::mt19937_64 g_;
};

// The whole file, or empty when it cannot be read.
std::string precti(const std::string& path);
// The lines of a text whose lines end in CR LF.
std::vector<std::string> radky_souboru(const std::string& text);

// The kinds of file an open dialog answers a load with.
enum class Soubor {
  platny, useknuty, nahodny, prilis_dlouhy, pozmeneny, krajni, cizi, chybi, zrusit
};

// ---- Files ----------------------------------------------------------------------------------

// Coordinates at and past the ends of their fields, far off the map or not numbers at all.
Dms krajni_souradnice(Nahoda& n, bool sever);
// A transmitter or radius file of extreme values in the right columns.
std::string krajni_soubor(Nahoda& n, bool vysilace);
// Random bytes with line breaks now and then, so the lines are of every length.
std::string nahodny_soubor(Nahoda& n, size_t delka);
// The sample's lines repeated up to `radku` lines.
std::string prodlouzeny_soubor(const std::string& vzor, int64_t radku);
// The sample with `zmen` bytes changed, mostly to characters that mean something in the formats.
std::string pozmeneny_soubor(Nahoda& n, const std::string& vzor, int64_t zmen);

// ---- Values ---------------------------------------------------------------------------------

// A pointer coordinate: an edge of the viewport, the given bound, a step from the last place,
// anywhere inside or far outside.
int32_t souradnice_pohybu(Nahoda& n, int32_t posledni, int32_t hranice);
// A scroll target for a bar of the range min..max at pos: its ends, far out, the int32 ends,
// a step, or inside.
int32_t cil_posunu(Nahoda& n, int32_t min, int32_t max, int32_t pos);
// A text for the radius count: numbers of every kind, near misses and random bytes.
std::string text_poctu(Nahoda& n);

// A map picture made unusable: nullopt to delete it, otherwise the bytes to write instead; what
// was done goes to `popis` ("missing", "cut at N", "random bytes").
std::optional<std::string> poskozena_mapa(Nahoda& n, const std::string& puvodni,
                                          std::string& popis);
