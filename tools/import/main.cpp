// vysilmapa-import: turns a georeferenced picture into the three level maps the window reads.
//
//   vysilmapa-import [--srs CRS] [--out DIR] [--levels 1,2,3] [--resampling cubic|bilinear|
//                    lanczos|near] [--stretch percent|minmax|none] [--force] [--allow-ballpark]
//                    [--allow-vrt] [--max-pixels N] [--quiet] [--verbose] SOURCE
//
// Each map covers exactly its level's rectangle at its level's size (geo/urovne.h), with map
// column c centred on the longitude the window's calibration gives column c (rows alike;
// geo/mrizka.h). One coordinate operation, chosen by PROJ for the area of the rectangles, carries
// every pixel of every level, so all three maps agree with each other to the operation's
// accuracy. The maps are written to temporary files and renamed into place only when every
// requested level succeeded. The work is the library vysilmapa_import (tools/import/import.h);
// this is its command line.

#include <langinfo.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include <gdal.h>
#include <proj.h>

#include "tools/import/chyba.h"
#include "tools/import/import.h"
#include "tools/import/volby.h"
#include "tools/import/zpravy.h"

#ifndef VYSILMAPA_VERSION
#define VYSILMAPA_VERSION "unknown"
#endif

namespace {

// One line, however many the cause had.
std::string jeden_radek(std::string s) {
  for (char& c : s) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

int spust(int argc, char** argv, TVolby& v) {
  switch (cti_volby(argc, argv, v)) {
    case TPrikaz::napoveda:
      std::fputs(napoveda().c_str(), stdout);
      return 0;
    case TPrikaz::verze:
      std::printf("%s %s (GDAL %s, PROJ %d.%d.%d)\n", kProgram, VYSILMAPA_VERSION,
                  GDALVersionInfo("RELEASE_NAME"), PROJ_VERSION_MAJOR, PROJ_VERSION_MINOR,
                  PROJ_VERSION_PATCH);
      return 0;
    case TPrikaz::import:
      break;
  }
  return importuj(v);
}

// The system's own texts within the messages (a file's "No such file or directory") in the
// user's language too, as the window shows them; only where the settings' characters are UTF-8,
// which is what this program writes. The number format (LC_NUMERIC) stays C for GDAL and PROJ.
void systemove_texty() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return;
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
    std::setlocale(LC_CTYPE, "C");
    return;
  }
  std::setlocale(LC_MESSAGES, "");
}

}  // namespace

int main(int argc, char** argv) {
  systemove_texty();
  // The messages in the user's language, from the catalogue installed beside the program (the
  // viewer's: one domain for both). The help text stays English: it is long, and the manual page
  // is English too.
  LoadMessageCatalogue();
  int vysledek = 1;
  {
    const TPresmerovaniGdal presmerovani;
    TVolby v;
    try {
      vysledek = spust(argc, argv, v);
    } catch (const TChyba& e) {
      std::string radek = jeden_radek(e.what());
      if (!e.duvod.empty() && !v.verbose) {
        radek = TrFormatUtf8("%s (--verbose shows why)", {radek});
      }
      std::fprintf(stderr, "%s: %s\n", kProgram, radek.c_str());
      if (!e.duvod.empty() && v.verbose) {
        std::fprintf(stderr, "%s: %s\n", kProgram, jeden_radek(e.duvod).c_str());
      }
      vysledek = 1;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", kProgram, jeden_radek(e.what()).c_str());
      vysledek = 1;
    }
  }
  GDALDestroy();
  return vysledek;
}
