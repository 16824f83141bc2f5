#include "tools/import/preruseni.h"

#include <errno.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "geo/urovne.h"

namespace fs = std::filesystem;

namespace {

// Fixed tables: the handler may only read memory and call what is safe in a signal handler. An
// entry is written whole before the count takes it in; a removed one is emptied.
constexpr int kMaxSouboru = 16;
constexpr int kMaxSlozek = 32;
char g_soubory[kMaxSouboru][PATH_MAX];
std::atomic<int> g_souboru{0};
char g_slozky[kMaxSlozek][PATH_MAX];
std::atomic<int> g_slozek{0};
char g_zamek[PATH_MAX];
std::atomic<bool> g_drzi_zamek{false};
std::atomic<bool> g_odlozit{false};
std::atomic<int> g_signal{0};

void uklid_a_skonci(int signal) {
  // While the file is held no other run can have replaced it, so it is this run's to remove.
  if (g_drzi_zamek.load()) ::unlink(g_zamek);
  for (int i = 0; i < g_souboru.load(); ++i) {
    if (g_soubory[i][0] != '\0') ::unlink(g_soubory[i]);
  }
  for (int i = g_slozek.load(); i-- > 0;) {
    if (g_slozky[i][0] != '\0') ::rmdir(g_slozky[i]);
  }
  ::_exit(128 + signal);
}

extern "C" void pri_signalu(int signal) {
  if (g_odlozit.load()) {
    g_signal.store(signal);
    return;
  }
  uklid_a_skonci(signal);
}

void pridej(char (*tabulka)[PATH_MAX], std::atomic<int>& pocet, int max, const std::string& s) {
  const int i = pocet.load();
  if (i >= max || s.size() >= PATH_MAX) return;
  std::memcpy(tabulka[i], s.c_str(), s.size() + 1);
  pocet.store(i + 1);
}

}  // namespace

void zachyt_preruseni() {
  struct sigaction a {};
  a.sa_handler = pri_signalu;
  sigemptyset(&a.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    // A signal the program was started ignoring (a job in the background, nohup) stays ignored:
    // whoever started it asked for that.
    struct sigaction puvodni {};
    if (::sigaction(s, nullptr, &puvodni) == 0 && puvodni.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &a, nullptr);
  }
}

void pri_preruseni_smaz(const std::string& soubor) {
  pridej(g_soubory, g_souboru, kMaxSouboru, soubor);
}

void pri_preruseni_odstran(const std::vector<fs::path>& slozky) {
  for (const fs::path& p : slozky) pridej(g_slozky, g_slozek, kMaxSlozek, p.string());
}

void pri_preruseni_nic() {
  g_souboru.store(0);
  g_slozek.store(0);
}

void pri_preruseni_odemkni(const std::string& zamek) {
  g_drzi_zamek.store(false);
  if (zamek.empty() || zamek.size() >= PATH_MAX) return;
  std::memcpy(g_zamek, zamek.c_str(), zamek.size() + 1);
  g_drzi_zamek.store(true);
}

TOdlozenePreruseni::TOdlozenePreruseni() { g_odlozit.store(true); }

TOdlozenePreruseni::~TOdlozenePreruseni() {
  g_odlozit.store(false);
  if (const int s = g_signal.exchange(0); s != 0) uklid_a_skonci(s);
}

void odstran_zbytky(const fs::path& slozka) {
  // ".pardubice_N.bmp.<process>.<anything>", ".vysilmapa-import.<process>.probe"
  std::vector<std::string> zacatky{".vysilmapa-import."};
  for (const TUroven& u : kUrovne) zacatky.push_back("." + std::string(u.soubor) + ".");
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(slozka, ec)) {
    const std::string jmeno = e.path().filename().string();
    for (const std::string& zacatek : zacatky) {
      if (jmeno.rfind(zacatek, 0) != 0) continue;
      const size_t od = zacatek.size(), tecka = jmeno.find('.', od);
      if (tecka == std::string::npos || tecka == od) continue;
      const std::string cislo = jmeno.substr(od, tecka - od);
      if (cislo.find_first_not_of("0123456789") != std::string::npos || cislo.size() > 9) continue;
      const pid_t pid = static_cast<pid_t>(std::atoi(cislo.c_str()));
      if (pid <= 0 || pid == ::getpid()) continue;
      if (::kill(pid, 0) != 0 && errno == ESRCH) ::unlink(e.path().c_str());
    }
  }
}
