/*
 * Writes and reads back recovery journals, fingerprints files on disk and keeps advisory locks
 * between processes. Callers pass a real path, as skutecna_cesta gives it, and kmen turns it into
 * the stem that the file's journal and lock share in the state folder. A journal is built whole in
 * one string and closed by a SHA-256; reading checks that hash first, then takes the same fields
 * in the same order. A lock holds a process number and start time, which bezi compares with /proc
 * to tell a live holder from a stale one. Only the process's own identity is cached; the rest is
 * read from disk at each call.
 */
#include "data/denik.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/file_writer.h"
#include "platform/rtl/regular_file.h"
#include "platform/rtl/sha256.h"
#include "platform/rtl/sys_error.h"
#include "platform/rtl/textfile.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHlavicka = "vysilmapa-denik 1\n";
constexpr std::string_view kPriponaDeniku = ".denik";
constexpr std::string_view kPriponaZamku = ".zamek";
// A journal holds at most the table's lines and the rest of the file kept for saving.
constexpr uint64_t kMaxDeniku =
    kMaxZbytek + (uint64_t{kMaxVysilacu} * 2 + 16) * (kMaxLineLength + 64);

// Being noreturn lets the refusal cases in precti_cely end with this call and need no break.
[[noreturn]] void chyba_cteni(const std::string& cesta, int err) {
  throw EInOutError(InOutErrorFromErrno(err).ErrorCode,
                    Utf8ToCp1250("Nelze číst soubor \"" + cesta + "\". ") + SysErrorMessage(err));
}

// The whole of a regular file, or nothing when there is none; raises for the rest.
std::optional<std::string> precti_cely(const std::string& cesta, uint64_t max) {
  const TRegularFile f = OpenRegularFile(cesta, max);
  switch (f.refusal) {
    case TRegularFile::TRefusal::none:
      break;
    case TRegularFile::TRefusal::system:
      // Only a missing file is an ordinary answer here; a refused permission, for example, still
      // raises.
      if (f.error == ENOENT) return std::nullopt;
      chyba_cteni(cesta, f.error);
    case TRegularFile::TRefusal::folder:
      chyba_cteni(cesta, EISDIR);
    case TRegularFile::TRefusal::not_regular:
      chyba_cteni(cesta, EINVAL);
    case TRegularFile::TRefusal::too_large:
      chyba_cteni(cesta, EFBIG);
  }
  std::string obsah;
  char blok[65536];
  for (;;) {
    const ssize_t n = ::read(f.fd, blok, sizeof blok);
    // A read interrupted by a signal took nothing, so it is simply tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved before close, which may set errno itself.
      const int err = errno;
      ::close(f.fd);
      chyba_cteni(cesta, err);
    }
    if (n == 0) break;
    obsah.append(blok, static_cast<size_t>(n));
    // The file may grow after it was opened, so the limit is held against the bytes really read
    // too.
    if (obsah.size() > max) {
      ::close(f.fd);
      chyba_cteni(cesta, EFBIG);
    }
  }
  ::close(f.fd);
  return obsah;
}

// A name that any file system takes, from the file's own name and a hash of its real path.
std::string kmen(const std::string& soubor) {
  std::string jmeno = fs::path(soubor).filename().string();
  // Cut by bytes, which may split a UTF-8 character; the loop below turns each byte outside ASCII
  // into '_', so no broken half stays. "trasa č.txt" becomes "trasa____txt": one for the space,
  // two for č, one for the dot.
  if (jmeno.size() > 40) jmeno.resize(40);
  for (char& c : jmeno) {
    const bool bezny = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
    if (!bezny) c = '_';
  }
  if (jmeno.empty()) jmeno = "bez_nazvu";
  // The hash is of the whole path, so files of the same name in two folders get different stems.
  // Changing this rule would leave existing journals and locks unfound.
  return jmeno + "." + Sha256Hex(soubor).substr(0, 16);
}

// A folder that exists already is no error; its mode is set to 0700 again all the same.
void vytvor_slozku(const std::string& slozka) {
  std::error_code ec;
  fs::create_directories(slozka, ec);
  if (ec) {
    throw EInOutError(
        InOutErrorFromErrno(ec.value()).ErrorCode,
        Utf8ToCp1250("Nelze vytvořit složku \"" + slozka + "\". ") + SysErrorMessage(ec.value()));
  }
  // Unsaved edits are nobody else's to read.
  ::chmod(slozka.c_str(), 0700);
}

// ---- The journal's record: fields of a fixed order, each "name length\n" and its bytes -------

void pole(std::string& z, std::string_view nazev, std::string_view hodnota) {
  // The length counts bytes, so a value may hold line ends or text that looks like a field. "pid"
  // with "123" gives "pid 3", a line end, "123", a line end.
  z += nazev;
  z += ' ';
  z += std::to_string(hodnota.size());
  z += '\n';
  z += hodnota;
  z += '\n';
}

// Reads fields strictly in the order they were written, and raises EDenik at the first that does
// not fit. It keeps only a view: the text must outlive the reader.
class TCteni {
 public:
  explicit TCteni(std::string_view z) : z_(z) {}
  std::string pole(std::string_view nazev) {
    const size_t konec = z_.find('\n', pos_);
    if (konec == std::string_view::npos) vadny();
    const std::string_view hlava = z_.substr(pos_, konec - pos_);
    // The length is tested before the character after the name is looked at. Asking for that space
    // keeps "zbytek" from matching "zbytek_chybi".
    if (!hlava.starts_with(nazev) || hlava.size() <= nazev.size() || hlava[nazev.size()] != ' ') {
      vadny();
    }
    const std::string_view delka_text = hlava.substr(nazev.size() + 1);
    // Twelve digits at most, so the sum below cannot overflow 64 bits.
    if (delka_text.empty() || delka_text.size() > 12) vadny();
    uint64_t delka = 0;
    for (const char c : delka_text) {
      if (c < '0' || c > '9') vadny();
      delka = delka * 10 + static_cast<uint64_t>(c - '0');
    }
    pos_ = konec + 1;
    // The size test comes first and leaves room for the closing line end, so the index stays
    // inside the text. For "pid 3" with "123" pos_ is 6 of 10 bytes: 3 + 1 fits the 4 left, and
    // byte 9 must be the line end.
    if (delka + 1 > z_.size() - pos_ || z_[pos_ + delka] != '\n') vadny();
    std::string hodnota(z_.substr(pos_, delka));
    pos_ += delka + 1;
    return hodnota;
  }
  uint64_t cislo(std::string_view nazev) {
    const std::string t = pole(nazev);
    // strtoull would take leading spaces and a sign, so anything but digits is refused before it.
    // The largest 64-bit number has 20 digits; a 20-digit one above it is caught by errno, cleared
    // first because strtoull sets it only on failure.
    if (t.empty() || t.size() > 20 || t.find_first_not_of("0123456789") != std::string::npos) {
      vadny();
    }
    errno = 0;
    const unsigned long long n = std::strtoull(t.c_str(), nullptr, 10);
    if (errno != 0) vadny();
    return n;
  }
  bool priznak(std::string_view nazev) {
    const uint64_t n = cislo(nazev);
    if (n > 1) vadny();
    return n == 1;
  }
  bool na_konci() const { return pos_ == z_.size(); }
  [[noreturn]] static void vadny() {
    throw EDenik(Utf8ToCp1250("Deník obnovy je poškozený nebo neúplný."));
  }

 private:
  std::string_view z_;
  size_t pos_ = 0;
};

std::string bez_konce(std::string_view t) {
  while (!t.empty() && (t.back() == '\n' || t.back() == ' ')) t.remove_suffix(1);
  return std::string(t);
}

}  // namespace

std::string slozka_stavu() {
  const char* stav = std::getenv("XDG_STATE_HOME");
  // A relative XDG_STATE_HOME counts as unset: the state would move with the working folder.
  if (stav != nullptr && stav[0] == '/') return (fs::path(stav) / "vysilmapa").string();
  const char* domov = std::getenv("HOME");
  if (domov != nullptr && domov[0] == '/') {
    return (fs::path(domov) / ".local" / "state" / "vysilmapa").string();
  }
  throw Exception(Utf8ToCp1250(
      "Není kam ukládat deník obnovy: proměnné XDG_STATE_HOME ani HOME neudávají složku."));
}

std::string skutecna_cesta(const std::string& cesta) {
  // With a null buffer realpath allocates the result, which must be freed here. It fails for a
  // file that does not exist yet, hence the two fallbacks.
  if (char* r = ::realpath(cesta.c_str(), nullptr)) {
    std::string s = r;
    std::free(r);
    return s;
  }
  // Dots are resolved in the text first, so that parent_path gives the folder really meant:
  // "/a/../b.txt" becomes "/b.txt", whose folder is "/".
  const fs::path p = fs::absolute(fs::path(cesta)).lexically_normal();
  const std::string slozka = p.parent_path().string();
  if (char* r = ::realpath(slozka.c_str(), nullptr)) {
    std::string s = (fs::path(r) / p.filename()).string();
    std::free(r);
    return s;
  }
  return p.string();
}

TOtisk otisk_souboru(const std::string& cesta) {
  TOtisk o;
  struct stat info {};
  if (::stat(cesta.c_str(), &info) != 0) {
    o.druh = errno == ENOENT || errno == ENOTDIR ? TOtisk::TDruh::zadny : TOtisk::TDruh::jiny;
    return o;
  }
  // Taken before the content is read: a write in between that moves the file's time leaves the
  // older one here, and mozna_zmenen then reports a change.
  o.cas_ns = int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
  o.zarizeni = info.st_dev;
  o.uzel = info.st_ino;
  if (!S_ISREG(info.st_mode)) {
    o.druh = TOtisk::TDruh::jiny;
    return o;
  }
  try {
    const std::optional<std::string> obsah = precti_cely(cesta, kMaxDeniku);
    // The file vanished between stat and open, so an empty fingerprint is returned without the
    // times noted above.
    if (!obsah) return TOtisk{};
    o.druh = TOtisk::TDruh::soubor;
    // The size of the bytes hashed, not the one stat gave, so size and hash belong to the same
    // content.
    o.velikost = obsah->size();
    o.hash = Sha256Hex(*obsah);
  } catch (const EInOutError&) {
    o.druh = TOtisk::TDruh::jiny;
  }
  return o;
}

bool mozna_zmenen(const TOtisk& puvodni, const std::string& cesta) {
  struct stat info {};
  // Nothing to look at now is a change, unless nothing was there before.
  if (::stat(cesta.c_str(), &info) != 0) return puvodni.druh != TOtisk::TDruh::zadny;
  // Without a regular file on both sides there are no figures to compare, so the answer is the
  // cautious one.
  if (puvodni.druh != TOtisk::TDruh::soubor || !S_ISREG(info.st_mode)) return true;
  const int64_t cas = int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec;
  return cas != puvodni.cas_ns || static_cast<uint64_t>(info.st_size) != puvodni.velikost ||
         info.st_ino != puvodni.uzel || info.st_dev != puvodni.zarizeni;
}

TProces tento_proces() {
  // Read once a process: the start time of a running process never changes; a child made by
  // fork is a process of its own.
  static TProces ja;
  if (ja.pid != ::getpid()) {
    TProces p;
    p.pid = ::getpid();
    std::ifstream stat("/proc/self/stat");
    std::string radek;
    std::getline(stat, radek);
    // The command's name stands in brackets and may itself hold spaces and brackets, so fields are
    // counted from the last ')'. In "12 (a) b) S 1" the first word after it is "S", field 3.
    const size_t zavorka = radek.rfind(')');
    if (zavorka != std::string::npos) {
      std::istringstream pole(radek.substr(zavorka + 1));
      std::string slovo;
      // After the command's name: the state is field 3, the start time field 22.
      for (int k = 3; k <= 22 && (pole >> slovo); ++k) {
        if (k == 22) p.start = std::strtoull(slovo.c_str(), nullptr, 10);
      }
    }
    ja = p;
  }
  return ja;
}

bool bezi(const TProces& p) {
  // To kill, zero and negative numbers mean groups of processes, not one.
  if (p.pid <= 0) return false;
  // Signal 0 sends nothing and only tests the number. Other errors, such as a refused permission,
  // mean that the process exists, so the look at /proc goes on.
  if (::kill(static_cast<pid_t>(p.pid), 0) != 0 && errno == ESRCH) return false;
  std::ifstream stat("/proc/" + std::to_string(p.pid) + "/stat");
  std::string radek;
  if (!std::getline(stat, radek)) return true;  // no /proc to tell: the number runs
  const size_t zavorka = radek.rfind(')');
  if (zavorka == std::string::npos) return true;
  std::istringstream pole(radek.substr(zavorka + 1));
  std::string slovo;
  for (int k = 3; k <= 22 && (pole >> slovo); ++k) {
    // A zombie has ended: its lock is stale.
    if (k == 3 && slovo == "Z") return false;
    // A start of 0 means that tento_proces could not read it; then the number alone decides.
    if (k == 22) return p.start == 0 || std::strtoull(slovo.c_str(), nullptr, 10) == p.start;
  }
  return true;
}

std::string cesta_deniku(const std::string& soubor) {
  return (fs::path(slozka_stavu()) / (kmen(soubor) + std::string(kPriponaDeniku))).string();
}

// The process number and start keep windows of different processes apart, as in
// "bez_nazvu.123-4567.denik". The ending is the common one, so seznam_deniku lists these journals
// too.
std::string cesta_vlastniho_deniku(const std::string& soubor, const TProces& p) {
  const std::string k = soubor.empty() ? std::string("bez_nazvu") : kmen(soubor);
  return (fs::path(slozka_stavu()) / (k + "." + std::to_string(p.pid) + "-" +
                                      std::to_string(p.start) + std::string(kPriponaDeniku)))
      .string();
}

// The order of fields is the format: precti_denik asks for them by name in this order, so a change
// must be made in both. The closing hash is computed before its own field is appended, and covers
// the header too.
void zapis_denik(const std::string& cesta, const TDenik& d) {
  std::string z(kHlavicka);
  pole(z, "soubor", d.soubor);
  pole(z, "druh", std::to_string(static_cast<int>(d.otisk.druh)));
  pole(z, "velikost", std::to_string(d.otisk.velikost));
  pole(z, "hash", d.otisk.hash);
  pole(z, "pid", std::to_string(d.vlastnik.pid));
  pole(z, "start", std::to_string(d.vlastnik.start));
  pole(z, "utf8", d.format.utf8 ? "1" : "0");
  pole(z, "zacatek", d.format.zacatek);
  pole(z, "konec_radku", d.format.konec_radku);
  pole(z, "zbytek", d.format.zbytek);
  pole(z, "zbytek_chybi", d.format.zbytek_chybi ? "1" : "0");
  pole(z, "pocet", std::to_string(d.vysilace.size()));
  for (const TVysilac& v : d.vysilace) {
    pole(z, "radek", v.radek);
    pole(z, "surovy", v.surovy);
  }
  // The rename makes it whole or absent; the hash finds what a disk or a hand spoilt since.
  pole(z, "kontrola", Sha256Hex(z));
  vytvor_slozku(fs::path(cesta).parent_path().string());
  WriteFileAtomically(cesta, z, false);
}

TDenik precti_denik(const std::string& cesta) {
  const std::optional<std::string> z = precti_cely(cesta, kMaxDeniku);
  if (!z) chyba_cteni(cesta, ENOENT);
  if (!z->starts_with(kHlavicka)) TCteni::vadny();
  // The check covers every byte before its own field.
  const size_t kontrola = z->rfind("kontrola 64\n");
  if (kontrola == std::string::npos) TCteni::vadny();
  TCteni c(std::string_view(*z).substr(kontrola));
  // Nothing may follow the hash, so bytes appended to a journal make it invalid.
  if (c.pole("kontrola") != Sha256Hex(std::string_view(*z).substr(0, kontrola)) || !c.na_konci()) {
    TCteni::vadny();
  }
  TCteni r(std::string_view(*z).substr(kHlavicka.size(), kontrola - kHlavicka.size()));
  // The file's times and identity are not in the journal and stay 0 here, so a restored
  // fingerprint is to be compared by stejny_obsah, which uses only kind, size and hash.
  TDenik d;
  d.soubor = r.pole("soubor");
  const uint64_t druh = r.cislo("druh");
  if (druh > 2) TCteni::vadny();
  d.otisk.druh = static_cast<TOtisk::TDruh>(druh);
  d.otisk.velikost = r.cislo("velikost");
  d.otisk.hash = r.pole("hash");
  d.vlastnik.pid = static_cast<int64_t>(r.cislo("pid"));
  d.vlastnik.start = r.cislo("start");
  d.format.utf8 = r.priznak("utf8");
  d.format.zacatek = r.pole("zacatek");
  d.format.konec_radku = r.pole("konec_radku");
  d.format.zbytek = r.pole("zbytek");
  d.format.zbytek_chybi = r.priznak("zbytek_chybi");
  const uint64_t pocet = r.cislo("pocet");
  // Checked before the loop, so that the count cannot ask for more than the table holds.
  if (pocet > static_cast<uint64_t>(kMaxVysilacu)) TCteni::vadny();
  for (uint64_t k = 0; k < pocet; ++k) {
    TVysilac v;
    v.radek = r.pole("radek");
    v.surovy = r.pole("surovy");
    d.vysilace.push_back(std::move(v));
  }
  if (!r.na_konci()) TCteni::vadny();
  return d;
}

std::vector<std::string> seznam_deniku() {
  std::vector<std::string> deniky;
  std::error_code ec;
  // With ec a missing or unreadable folder ends the loop instead of raising, though slozka_stavu
  // itself may raise.
  for (fs::directory_iterator it(slozka_stavu(), ec), konec; !ec && it != konec; it.increment(ec)) {
    const std::string jmeno = it->path().filename().string();
    // kmen turns a leading dot into '_', so a journal's name never starts with one. Journals set
    // aside end in ".poskozeny" or a number and are not listed again.
    if (jmeno.ends_with(kPriponaDeniku) && !jmeno.starts_with('.')) {
      deniky.push_back(it->path().string());
    }
  }
  std::sort(deniky.begin(), deniky.end());
  return deniky;
}

std::string odloz_denik(const std::string& cesta) {
  for (int k = 0; k < 100; ++k) {
    const std::string nova = cesta + ".poskozeny" + (k == 0 ? "" : "." + std::to_string(k));
    // A name taken already is not replaced: an older journal kept aside stays too.
    if (::link(cesta.c_str(), nova.c_str()) == 0) {
      ::unlink(cesta.c_str());
      return nova;
    }
    // Only a taken name is worth another try, up to ".poskozeny.99"; after another error the
    // journal stays where it is.
    if (errno != EEXIST) break;
  }
  return "";
}

void odstran_denik(const std::string& cesta) {
  if (::unlink(cesta.c_str()) != 0 && errno != ENOENT) {
    const int err = errno;
    throw EInOutError(
        InOutErrorFromErrno(err).ErrorCode,
        Utf8ToCp1250("Nelze odstranit deník obnovy \"" + cesta + "\". ") + SysErrorMessage(err));
  }
}

// ---- The lock ---------------------------------------------------------------------------------

std::string cesta_zamku(const std::string& soubor) {
  return (fs::path(slozka_stavu()) / (kmen(soubor) + std::string(kPriponaZamku))).string();
}

namespace {

std::optional<TProces> precti_zamek(const std::string& soubor) {
  std::optional<std::string> z;
  try {
    z = precti_cely(cesta_zamku(soubor), 4096);
  } catch (const EInOutError&) {
    return std::nullopt;  // a lock that cannot be read holds nothing
  }
  if (!z) return std::nullopt;
  std::istringstream in(bez_konce(*z));
  TProces p;
  // Both numbers are needed; a lock without them names no holder and counts as free.
  if (!(in >> p.pid >> p.start)) return std::nullopt;
  return p;
}

}  // namespace

// Number and start must both match, so a later process that got the holder's number does not keep
// the lock alive.
std::optional<TProces> drzitel_zamku(const std::string& soubor) {
  const std::optional<TProces> p = precti_zamek(soubor);
  if (!p || *p == tento_proces() || !bezi(*p)) return std::nullopt;
  return p;
}

bool zamkni(const std::string& soubor, bool prevzit) {
  if (!prevzit && drzitel_zamku(soubor)) return false;
  const TProces ja = tento_proces();
  const std::string cesta = cesta_zamku(soubor);
  const std::string obsah = std::to_string(ja.pid) + " " + std::to_string(ja.start) + "\n";
  vytvor_slozku(fs::path(cesta).parent_path().string());
  if (!prevzit) {
    // A free lock is made new, so that of two windows taking it at once one finds it held.
    const int fd = ::open(cesta.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      // A lock written only in part is not accepted; control goes on to the atomic write below,
      // which replaces it.
      const bool cely =
          ::write(fd, obsah.data(), obsah.size()) == static_cast<ssize_t>(obsah.size());
      ::close(fd);
      if (cely) return true;
    } else if (errno == EEXIST && drzitel_zamku(soubor)) {
      // Another process took the lock after the first look at the top. If the file there is stale
      // or ours, it is replaced below instead.
      return false;
    }
  }
  // Stale, ours, or taken over.
  WriteFileAtomically(cesta, obsah, false);
  return true;
}

// An absent or unreadable lock gives an empty optional, which equals no process, so the answer is
// false.
bool drzim_zamek(const std::string& soubor) { return precti_zamek(soubor) == tento_proces(); }

void odemkni(const std::string& soubor) {
  // Asked first, so that a lock another process has taken over with `prevzit` is not removed.
  if (drzim_zamek(soubor)) ::unlink(cesta_zamku(soubor).c_str());
}
