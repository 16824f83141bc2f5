// Writing the maps: every level's target checked before any work, each map written to a
// temporary file, and all renamed into place or none.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "geo/urovne.h"
#include "tools/import/uroven.h"

// A 24-bit bottom-up BMP with a BITMAPINFOHEADER, the form the window reads its maps in, to
// `fd`: the picture laid over the neutral fill by its coverage, grey in all three channels.
// std::system_error when it cannot be read back or written.
void zapis_bmp(int fd, const TVysledek& v, int32_t w, int32_t h);

// What is in place of a map before the import, to check, replace and, on a failure, put back.
struct TCil {
  const TUroven* u;
  std::filesystem::path cesta;
  enum { kZadny, kOdkaz, kSoubor } byl = kZadny;
  std::string odkaz;                // a link's target, to make it again
  std::filesystem::path docasny;  // the new map, written
  std::filesystem::path stary;    // a hard link to the old regular file, to become .bak
  bool na_miste = false;
};

// A hidden name in `slozka` for `soubor`'s temporary files, unique to this process.
std::string jmeno_docasneho(const std::filesystem::path& slozka, const std::string& soubor,
                            const char* pripona);

// Every requested level's target, checked before any work: a link or nothing is replaced, a
// regular file only with `force`, anything else never (TChyba).
std::vector<TCil> zkontroluj_cile(const std::vector<int32_t>& urovne, bool force,
                                  const std::filesystem::path& slozka);

// The targets checked again just before the renames: what the user (not another import, which
// the folder's lock keeps out) put in their place meanwhile is judged as before the work, and a
// map of their own that came meanwhile is kept like one that was there.
void prekontroluj_cile(std::vector<TCil>& cile, bool force);

// Takes away the temporary files of a failed import.
void uklid(std::vector<TCil>& cile);

// Renames every new map into place, or none: a failure part-way puts back what was there.
// Regular files replaced are kept as .bak (a warning when that fails).
void umisti(std::vector<TCil>& cile);

// Creates the folder and any missing parents; returns those it made, deepest last, so that a
// failure can take them away again.
std::vector<std::filesystem::path> vytvor_slozku(const std::filesystem::path& slozka);
