// Program entry: the application object, the main window, the hidden colour dialog, the event
// loop.
#include <dlfcn.h>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/ikona.h"
#include "app/vystup_prikazem.h"
#include "platform/rtl/numbers.h"
#include "platform/rtl/translations.h"
#include "platform/widgets/application.h"
#include "ui/Unit1.h"
#include "ui/colours/Unit2.h"

namespace {

constexpr const char* kUsage = TrNoop(
    "usage: vysilmapa\n"
    "Shows the map of Pardubice with mobile-network transmitters and their coverage.\n"
    "It reads the maps pardubice_1.bmp, pardubice_2.bmp and pardubice_3.bmp from the current\n"
    "folder; vysilmapa-start prepares a folder with the sample maps and files and starts it\n"
    "there. Without a display, run it on a virtual one: xvfb-run vysilmapa\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "usage: vysilmapa --export OUT.png|OUT.pdf|OUT.csv --maps DIR --transmitters FILE\n"
    "                 [--radii FILE] [--circles N] [--level 1|2|3] [--whole-map]\n"
    "                 [--title TEXT] [--paper A4|A3] [--portrait] [--frame]\n"
    "                 [--ring K] [--places FILE]\n"
    "Writes the picture the window would show after loading FILE (and the radius file, with\n"
    "N circles drawn) at that level, centred as at start-up, without a window or a display.\n"
    "The file name's extension chooses PNG or a PDF page with a legend, a scale bar, the\n"
    "corner coordinates, the files and the date. The file is written whole or not at all.\n"
    "OUT.csv is the coverage table of ring K over the level's whole map instead: per\n"
    "transmitter its pixels covered, covered by it alone and served by it; the map's share\n"
    "covered by 1, 2 and 4 or more; the places of FILE with their servers (UTF-8, ';').\n"
    "\n"
    "  --export OUT         the file to write, ending in .png, .pdf or .csv\n"
    "  --maps DIR           the folder of pardubice_1.bmp, pardubice_2.bmp, pardubice_3.bmp\n"
    "  --transmitters FILE  the transmitter file\n"
    "  --radii FILE         the radius file; its circles are drawn\n"
    "  --circles N          how many circles of each profile (default 10; needs --radii)\n"
    "  --level L            the zoom level, 1 (default), 2 or 3\n"
    "  --whole-map          the whole map of the level instead of the window's view\n"
    "  --title TEXT         the page's title (default: the transmitter file's name)\n"
    "  --paper A4|A3        the PDF's paper (default A4)\n"
    "  --portrait           the PDF page upright (default: landscape)\n"
    "  --frame              the PNG as a page with the legend, not the picture alone\n"
    "  --ring K             the table's ring, 1 to 10 (default: N, or 10; needs --radii)\n"
    "  --places FILE        the table's places: lines name,latitude,longitude[,population]\n"
    "Exit status: 0 when written, 1 on any error (one line on stderr, nothing written).\n");

// The program's own arguments, which need no display. An exit status when the command line is
// all there is to do, nothing when the window is to open.
std::optional<int> prikazovy_radek(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  const std::string_view arg = argv[1];
  if (argc == 2 && (arg == "--help" || arg == "-h")) {
    std::fputs(TrUtf8(kUsage).c_str(), stdout);
    return 0;
  }
  if (argc == 2 && arg == "--version") {
    std::printf("vysilmapa %s\n", VYSILMAPA_VERSION);
    return 0;
  }
  // The program takes nothing else; saying so beats opening the window as if it had been read.
  // Named is the first argument that is not one of ours, or what follows one of ours.
  const bool ours = arg == "--help" || arg == "-h" || arg == "--version";
  const char* unexpected = ours ? argv[2] : argv[1];
  std::fprintf(
      stderr, "vysilmapa: %s\n",
      TrFormatUtf8("unexpected argument '%s' (see vysilmapa --help)", {unexpected})
          .c_str());
  return 1;
}

// Whether the X server that DISPLAY names accepts a connection, asked the way Qt's X11 plugin
// will ask: through libxcb, loaded here only for the question.
bool x_server_answers() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') return false;
  void* xcb = ::dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
  // Without the library Qt's X11 plugin cannot load either; let Qt say what it finds.
  if (xcb == nullptr) return true;
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  auto connect = reinterpret_cast<Connect>(::dlsym(xcb, "xcb_connect"));
  auto has_error = reinterpret_cast<HasError>(::dlsym(xcb, "xcb_connection_has_error"));
  auto disconnect = reinterpret_cast<Disconnect>(::dlsym(xcb, "xcb_disconnect"));
  bool answers = true;
  if (connect != nullptr && has_error != nullptr && disconnect != nullptr) {
    void* connection = connect(display, nullptr);
    answers = connection != nullptr && has_error(connection) == 0;
    if (connection != nullptr) disconnect(connection);
  }
  ::dlclose(xcb);
  return answers;
}

// Whether the window has somewhere to go. Qt would abort with its plugin text and a core dump;
// the user is better served by one line that says what to do. Platforms that need no display
// (offscreen, minimal, vnc, ...) are Qt's to judge.
bool ma_displej() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const std::string names = platform != nullptr ? platform : "";
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool wayland_set = wayland != nullptr && wayland[0] != '\0';
  if (names.empty()) return x_server_answers() || wayland_set;
  // A list of platforms to try in turn, "wayland;xcb".
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(';', start);
    if (end == std::string::npos) end = names.size();
    const std::string name = names.substr(start, end - start);
    const std::string base = name.substr(0, name.find(':'));
    if (base == "xcb") {
      if (x_server_answers()) return true;
    } else if (base.rfind("wayland", 0) == 0) {
      if (wayland_set) return true;
    } else if (!base.empty()) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

// Runs `then` once, at the event loop's turn after the window's first paint: its picture has
// gone to the screen by then.
void po_prvnim_vykresleni(QWidget* okno, std::function<void()> then) {
  class Hlidka : public QObject {
   public:
    Hlidka(QWidget* okno, std::function<void()> then) : QObject(okno), then_(std::move(then)) {}
    bool eventFilter(QObject* okno, QEvent* event) override {
      if (event->type() == QEvent::Paint) {
        okno->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
          const std::function<void()> then = std::move(then_);
          deleteLater();
          then();
        });
      }
      return false;
    }

   private:
    std::function<void()> then_;
  };
  okno->installEventFilter(new Hlidka(okno, std::move(then)));
}

}  // namespace

int main(int argc, char** argv) {
  // The messages in the user's language, from the catalogue installed beside the program.
  LoadMessageCatalogue();
  // An export needs no display: it draws on Qt's offscreen platform.
  if (je_vystup(argc, argv)) return vystup_prikazem(argc, argv);
  if (const std::optional<int> status = prikazovy_radek(argc, argv)) return *status;
  if (!ma_displej()) {
    std::fprintf(stderr, "vysilmapa: %s\n",
                 TrUtf8("no display to open the window on (DISPLAY is not set or its X server "
                        "does not answer); to run it without one, use a virtual display: "
                        "xvfb-run vysilmapa")
                     .c_str());
    return 1;
  }
  const TSettingsSandbox no_settings;
  QApplication app(argc, argv);
  // A session's end or a kill without -9 lets the window give up its lock on the way out.
  QuitOnTerminationSignals(app);
  ApplyDefaultFont(app);
  app.setWindowIcon(ikona_programu());
  ReadDecimalSeparatorFromLocale();
  InstallLocaleWatcher();

  // The window first; what can wait for it comes once it is painted: the map, which the viewport
  // then shows (or the box saying why it cannot), the system dialogs' translations and the hidden
  // colour dialog. No box or dialog can open before that.
  TForm1 form1(/*odlozit_start=*/true);
  po_prvnim_vykresleni(form1.Widget(), [&form1] {
    // The system dialogs in the user's language, as the program's messages (loaded above).
    InstallQtTranslations();
    form1.spust();
    // After the map has been painted.
    QTimer::singleShot(0, form1.Widget(),
                       [&form1] { form1.Form2 = std::make_unique<TForm2>(form1.Widget()); });
  });
  form1.Show();
  return app.exec();
}
