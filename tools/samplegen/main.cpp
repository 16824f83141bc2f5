// Writes the sample transmitter file and radius file into a folder and checks what it wrote.
//
//   samplegen [--separator=C | --locale] [--keep | --keep-changed] [--check] <folder>
//
// --locale (the default) writes the transmitters' seconds with the decimal separator the program
// itself shows numbers with under the current settings; --separator=C with C. --keep leaves a
// file that is already there alone; --keep-changed replaces one only when it is an untouched
// sample file (full stop or comma), so a file the user edited survives while a sample written
// under other settings follows the current ones. --check writes nothing and checks the files
// as they are. Files are written to a temporary file in the folder and renamed over the old one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/rtl/numbers.h"
#include "tools/samplegen/vzorky.h"

namespace {

enum class TRezim { prepsat, ponechat, ponechat_zmenene };

int pouziti() {
  std::fprintf(stderr,
               "usage: samplegen [--separator=C | --locale] [--keep | --keep-changed] [--check] "
               "<folder>\n");
  return 2;
}

std::optional<std::string> precti(const std::string& cesta) {
  std::ifstream in(cesta, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the bytes beside the target and renames them over it, so a reader never sees half a
// file and a failed write leaves the old one.
std::string zapis_atomicky(const std::string& slozka, const std::string& jmeno,
                           const std::string& data) {
  std::string docasny = slozka + "/." + jmeno + ".XXXXXX";
  const int fd = mkstemp(docasny.data());
  if (fd < 0) return std::string("cannot create a file in ") + slozka + ": " + std::strerror(errno);
  const mode_t maska = umask(0);
  umask(maska);
  bool ok = fchmod(fd, 0666 & ~maska) == 0;
  for (size_t hotovo = 0; ok && hotovo < data.size();) {
    const ssize_t n = write(fd, data.data() + hotovo, data.size() - hotovo);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) hotovo += static_cast<size_t>(n);
  }
  ok = ok && fsync(fd) == 0;
  const int chyba = errno;
  ok = close(fd) == 0 && ok;
  const std::string cil = slozka + "/" + jmeno;
  if (!ok || std::rename(docasny.c_str(), cil.c_str()) != 0) {
    const std::string zprava = std::string("cannot write ") + cil + ": " +
                               std::strerror(ok ? errno : chyba);
    unlink(docasny.c_str());
    return zprava;
  }
  return "";
}

bool platny_oddelovac(std::string_view s) {
  if (s.size() != 1) return false;
  const char c = s[0];
  return !(c >= '0' && c <= '9') && c != '\r' && c != '\n' && c != '\x1A' && c != '\0';
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<char> oddelovac;
  TRezim rezim = TRezim::prepsat;
  bool jen_kontrola = false;
  std::string slozka;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a.rfind("--separator=", 0) == 0) {
      if (!platny_oddelovac(a.substr(12))) {
        std::fprintf(stderr, "samplegen: the separator must be one character, not a digit\n");
        return 2;
      }
      oddelovac = a[12];
    } else if (a == "--locale") {
      oddelovac.reset();
    } else if (a == "--keep") {
      rezim = TRezim::ponechat;
    } else if (a == "--keep-changed") {
      rezim = TRezim::ponechat_zmenene;
    } else if (a == "--check") {
      jen_kontrola = true;
    } else if (a.empty() || a[0] == '-' || !slozka.empty()) {
      return pouziti();
    } else {
      slozka = a;
    }
  }
  if (slozka.empty()) return pouziti();
  if (!oddelovac) {
    // The program's own rule, so the file reads back under the same settings.
    ReadDecimalSeparatorFromLocale();
    oddelovac = DecimalSeparator();
  }

  struct TSoubor {
    const char* jmeno;
    std::string data;
    std::string tecka, carka;  // the sample as written with a full stop and with a comma
  };
  TSoubor soubory[] = {
      {"souradnice.dat", vzorek_souradnic(*oddelovac), vzorek_souradnic('.'),
       vzorek_souradnic(',')},
      {"polomery.dat", vzorek_polomeru(), vzorek_polomeru(), vzorek_polomeru()},
  };

  int vysledek = 0;
  for (const TSoubor& s : soubory) {
    const std::string cesta = slozka + "/" + s.jmeno;
    bool zkontrolovat = true;
    if (!jen_kontrola) {
      const std::optional<std::string> stary = precti(cesta);
      struct stat st;
      const bool existuje = lstat(cesta.c_str(), &st) == 0;
      if (existuje && rezim == TRezim::ponechat) {
        std::printf("%s: kept as it is\n", cesta.c_str());
        zkontrolovat = false;
      } else if (existuje && rezim == TRezim::ponechat_zmenene && stary != s.tecka &&
                 stary != s.carka && stary != s.data) {
        std::printf("%s: kept, it is not an unchanged sample file\n", cesta.c_str());
        zkontrolovat = false;
      } else if (stary == s.data) {
        std::printf("%s: up to date\n", cesta.c_str());
      } else {
        if (const std::string chyba = zapis_atomicky(slozka, s.jmeno, s.data); !chyba.empty()) {
          std::fprintf(stderr, "samplegen: %s\n", chyba.c_str());
          vysledek = 1;
          continue;
        }
        std::printf("%s: written\n", cesta.c_str());
      }
    }
    if (!zkontrolovat) continue;
    const std::optional<std::string> data = precti(cesta);
    int pocet = 0;
    const std::string chyba =
        !data ? "cannot be read"
        : s.jmeno == std::string_view("souradnice.dat") ? zkontroluj_souradnice(*data, *oddelovac, pocet)
                                                        : zkontroluj_polomery(*data, pocet);
    if (!chyba.empty()) {
      std::fprintf(stderr, "samplegen: %s: %s\n", cesta.c_str(), chyba.c_str());
      vysledek = 1;
    } else if (s.jmeno == std::string_view("souradnice.dat")) {
      std::printf("%s: %d transmitters, seconds with '%c'; checks out\n", cesta.c_str(), pocet,
                  *oddelovac);
    } else {
      std::printf("%s: %d profiles; checks out\n", cesta.c_str(), pocet);
    }
  }
  return vysledek;
}
