/*
 * Turns the command line into a filled TVolby and the command to run, and works out the two
 * defaults that are not constants: the pixel limit and the output folder. cti_volby walks argv
 * once and passes an option's text to a small reader, which returns a checked value or throws
 * TChyba quoting the text it was given. The help text and TVolby take the pixel limit from the
 * same function, so what --help prints is what applies. Nothing here opens the source or creates
 * the folder.
 */
#include "tools/import/volby.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "geo/urovne.h"
#include "tools/import/chyba.h"

namespace fs = std::filesystem;

namespace {

// With "%s" where --max-pixels's default goes.
const char* const kNapoveda =
    "Usage: vysilmapa-import [OPTION]... SOURCE\n"
    "Turns a georeferenced picture into the three maps of Vysilmapa (pardubice_1.bmp to\n"
    "pardubice_3.bmp), each covering exactly its zoom level's rectangle at its level's size.\n"
    "\n"
    "SOURCE is a picture file with its coordinate reference system (GeoTIFF, JPEG 2000, PNG,\n"
    "JPEG, WebP, BMP, GIF or Erdas Imagine), or a picture with a world file (.pgw, .jgw, .wld,\n"
    "...) whose CRS --srs names. Nothing is read from the network.\n"
    "\n"
    "  --srs CRS          the source's CRS: an EPSG code (EPSG:5514 for S-JTSK), WKT, a PROJ\n"
    "                     string or a .prj file; overrides a CRS the file holds\n"
    "  --out DIR          the folder to write into (default $XDG_DATA_HOME/vysilmapa, that is\n"
    "                     ~/.local/share/vysilmapa, where the launcher starts the program)\n"
    "  --levels LIST      the levels to make, from 1,2,3 (default all three)\n"
    "  --resampling ALG   cubic (default), bilinear, lanczos or near\n"
    "  --stretch HOW      for a picture of 16-bit or floating-point values: how they become\n"
    "                     8-bit; percent (default: linearly from its 2-98 % range, each band\n"
    "                     apart), minmax (from its least to its greatest value) or none (the\n"
    "                     values as they are, cut to 0-255)\n"
    "  --force            replace maps that are regular files; the old ones are kept as\n"
    "                     pardubice_N.bmp.bak (links to the sample maps are replaced anyway)\n"
    "  --allow-ballpark   accept a transformation without a known datum shift (errors of\n"
    "                     100 m and more)\n"
    "  --allow-vrt        read a VRT (GDAL's virtual raster), refused by default as it can make\n"
    "                     GDAL read other files; never raw bands, never the network\n"
    "  --max-pixels N     refuse a source declaring more than N pixels (default %s,\n"
    "                     level 3's rectangle at 2 cm a pixel)\n"
    "  --quiet            no progress bar\n"
    "  --verbose          on a failure, what GDAL or PROJ said, as a second line\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "The maps are written all or nothing: to temporary files, renamed into place only when\n"
    "every level succeeded. One run at a time writes into a folder; a second one fails at once.\n"
    "Exit status: 0 when every level was written; 1 on an error, with one line on stderr and\n"
    "nothing written; 128 + the signal's number (130 for Ctrl-C) when SIGINT, SIGTERM or SIGHUP\n"
    "ended the run, which then takes away what it wrote.\n"
    "\n"
    "Example: vysilmapa-import ortofoto_sjtsk.tif\n"
    "         vysilmapa-import --srs EPSG:5514 mapa.png   (with mapa.pgw beside it)\n";

}  // namespace

// Fills the one "%s" by search and replace, not as a format string: the text also holds a bare "%"
// (in "2-98 % range"), which a formatter would try to read as a directive.
std::string napoveda() {
  std::string t = kNapoveda;
  t.replace(t.find("%s"), 2, std::to_string(vychozi_max_pixelu()));
  return t;
}

// Each side is worked out in metres, divided by 0.02 and rounded up on its own, so a side of L
// metres counts as 50 * L pixels and a part of a pixel counts as a whole one. The product is taken
// in 64 bits, as it can pass what 32 bits hold.
int64_t vychozi_max_pixelu() {
  const TUroven& u = kUrovne[2];
  const double cm = 0.02;
  return static_cast<int64_t>(std::ceil(u.sirka * u.metru_na_pixel / cm)) *
         static_cast<int64_t>(std::ceil(u.vyska * u.metru_na_pixel / cm));
}

namespace {

int64_t cti_max_pixelu(const std::string& text) {
  char* konec = nullptr;
  errno = 0;
  // An empty text or a leading minus never reaches strtoll: n stays 0 and the check below refuses
  // it.
  const long long n = text.empty() || text[0] == '-' ? 0 : std::strtoll(text.c_str(), &konec, 10);
  // errno catches a number too large for long long, which strtoll would otherwise hand back as its
  // greatest value; *konec catches trailing text, so "5000x" is refused and not read as 5000.
  if (n <= 0 || errno != 0 || konec == nullptr || *konec != '\0') {
    throw TChyba(TrFormatUtf8("--max-pixels '%s': give a whole number of pixels above 0", {text}));
  }
  return n;
}

// Splits at commas and gives the levels sorted and without repeats: "3,1,3" becomes {1, 3}. Later
// steps can therefore take one target per level.
std::vector<int32_t> cti_urovne(const std::string& text) {
  std::vector<int32_t> u;
  size_t i = 0;
  // The bound is <= so that an empty last piece is seen too: for "1," the second round starts at i
  // = 2, the text's end, finds an empty piece and refuses it. An empty list fails the same way in
  // its first round.
  while (i <= text.size()) {
    const size_t j = std::min(text.find(',', i), text.size());
    const std::string kus = text.substr(i, j - i);
    // The length is tested first, so kus[0] is read only when there is exactly one character; "12"
    // is refused here and not taken as level 1.
    if (kus.size() != 1 || najdi_uroven(kus[0] - '0') == nullptr) {
      throw TChyba(TrFormatUtf8("--levels '%s': list levels from 1, 2 and 3, separated by commas",
                                {text}));
    }
    const int32_t c = kus[0] - '0';
    if (std::find(u.begin(), u.end(), c) == u.end()) u.push_back(c);
    i = j + 1;
  }
  std::sort(u.begin(), u.end());
  return u;
}

// Names are matched exactly, in lower case, and an unknown one is an error, never a silent fall
// back to the default.
GDALResampleAlg cti_prevzorkovani(const std::string& text) {
  if (text == "cubic") return GRA_Cubic;
  if (text == "bilinear") return GRA_Bilinear;
  if (text == "lanczos") return GRA_Lanczos;
  if (text == "near") return GRA_NearestNeighbour;
  throw TChyba(
      TrFormatUtf8("--resampling '%s': choose cubic, bilinear, lanczos or near", {text}));
}

TRoztazeni cti_roztazeni(const std::string& text) {
  if (text == "percent") return TRoztazeni::kProcenta;
  if (text == "minmax") return TRoztazeni::kMinMax;
  if (text == "none") return TRoztazeni::kZadne;
  throw TChyba(TrFormatUtf8("--stretch '%s': choose percent, minmax or none", {text}));
}

}  // namespace

// Options and SOURCE may come in any order, and a repeated option overwrites the earlier one. As
// --help and --version return at once, what follows them is not checked, while an error before
// them still throws. On a throw `v` keeps what was read so far.
TPrikaz cti_volby(int argc, char** argv, TVolby& v) {
  bool jen_soubory = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A lone "-" is too short to be an option and counts as SOURCE, as does anything after "--",
    // which lets a file name begin with a dash.
    if (!jen_soubory && a.size() > 1 && a[0] == '-') {
      if (a == "--") {
        jen_soubory = true;
        continue;
      }
      std::string hodnota;
      bool ma_hodnotu = false;
      // Only long options are split, and at the first "=", so a value may hold more of them:
      // "--srs=+proj=utm" gives "--srs" and "+proj=utm".
      if (const size_t rovnitko = a.find('=');
          a.rfind("--", 0) == 0 && rovnitko != std::string::npos) {
        hodnota = a.substr(rovnitko + 1);
        a = a.substr(0, rovnitko);
        ma_hodnotu = true;
      }
      // Gives the value after "=" or else the next argument, moving `i` past it so that the loop
      // does not read it again as an option or SOURCE. It must be called at most once per option.
      // The next argument is taken even when it begins with a dash.
      auto dalsi = [&]() -> std::string {
        if (ma_hodnotu) return hodnota;
        if (i + 1 >= argc) throw TChyba(TrFormatUtf8("%s needs a value (see --help)", {a}));
        return argv[++i];
      };
      // A switch is on by its name alone; "--force=yes" would read as if "--force=no" could
      // turn it off.
      for (const char* prepinac :
           {"--help", "--version", "--force", "--allow-ballpark", "--allow-vrt", "--quiet",
            "--verbose"}) {
        if (ma_hodnotu && a == prepinac) {
          throw TChyba(TrFormatUtf8("%1$s takes no value: give %1$s alone (see --help)", {a}));
        }
      }
      if (a == "--help") {
        return TPrikaz::napoveda;
      } else if (a == "--version") {
        return TPrikaz::verze;
      } else if (a == "--srs") {
        v.srs = dalsi();
        // Kept apart from the text, so that an empty "--srs=" still counts as given and is refused
        // by crs_zdroje instead of falling back to the file's own CRS.
        v.ma_srs = true;
      } else if (a == "--out") {
        v.out = dalsi();
        if (v.out.empty()) throw TChyba(TrUtf8("--out needs a folder"));
      } else if (a == "--levels") {
        v.urovne = cti_urovne(dalsi());
      } else if (a == "--resampling") {
        v.prevzorkovani = cti_prevzorkovani(dalsi());
      } else if (a == "--max-pixels") {
        v.max_pixelu = cti_max_pixelu(dalsi());
      } else if (a == "--stretch") {
        v.roztazeni = cti_roztazeni(dalsi());
      } else if (a == "--force" && !ma_hodnotu) {
        v.force = true;
      } else if (a == "--allow-ballpark" && !ma_hodnotu) {
        v.allow_ballpark = true;
      } else if (a == "--allow-vrt" && !ma_hodnotu) {
        v.allow_vrt = true;
      } else if (a == "--quiet" && !ma_hodnotu) {
        v.quiet = true;
      } else if (a == "--verbose" && !ma_hodnotu) {
        v.verbose = true;
      } else {
        throw TChyba(TrFormatUtf8("unknown option %s (see --help)", {a}));
      }
      continue;
    }
    if (!v.zdroj.empty()) {
      throw TChyba(TrFormatUtf8("one SOURCE only, not also %s (see --help)", {a}));
    }
    v.zdroj = a;
  }
  if (v.zdroj.empty()) throw TChyba(TrUtf8("no SOURCE given (see --help)"));
  return TPrikaz::import;
}

// A relative or empty XDG_DATA_HOME is passed over, not treated as an error, and HOME is tried
// next; that one has to be absolute as well. The folder is only named here and need not exist yet.
fs::path vychozi_slozka() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return fs::path(xdg) / "vysilmapa";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    throw TChyba(TrUtf8("neither XDG_DATA_HOME nor HOME names a folder: give one with --out"));
  }
  return fs::path(home) / ".local" / "share" / "vysilmapa";
}
