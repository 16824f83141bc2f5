#include "platform/widgets/application.h"

#include <algorithm>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <QPointer>
#include <QSocketNotifier>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/locale_env.h"
#include "platform/rtl/numbers.h"
#include "platform/rtl/translations.h"
#include "platform/widgets/control_helpers.h"
#include "platform/widgets/controls.h"

namespace {

std::string ProgramFilePath() {
  if (QCoreApplication::instance() != nullptr) {
    return QCoreApplication::applicationFilePath().toStdString();
  }
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.string();
}

// Qt delivers LocaleChange to every widget as well as to the application; reading the separator
// again is cheap and idempotent, so each delivery may trigger it.
class LocaleWatcher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::LocaleChange) {
      Application().Guard([] { ReadDecimalSeparatorFromLocale(); });
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

std::string TApplication::Title() const {
  if (!title_.empty()) return title_;
  // The old run-time drops only the last extension: "a.b.exe" gives "a.b".
  return QFileInfo(QString::fromStdString(ProgramFilePath())).completeBaseName().toStdString();
}

IDialogs& TApplication::Dialogs() {
  static QtDialogs qt_dialogs;
  return dialogs_ != nullptr ? *dialogs_ : qt_dialogs;
}

void TApplication::ShowException(const std::exception& e) {
  if (dynamic_cast<const EAbort*>(&e) != nullptr) return;
  Dialogs().ShowError(Title(), ErrorBoxShownText(e));
}

TApplication& Application() {
  static TApplication application;
  return application;
}

void SetCursorPos(int x, int y) {
  // QCursor needs a GUI application; without one (or where the platform refuses) nothing moves.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
  QCursor::setPos(x, y);
}

QFont DefaultFont(int fontHeight) {
  QFont font(QString::fromLatin1(kDefaultFontFamily));
  font.setStyleHint(QFont::SansSerif);
  control_helpers::SetFontHeight(font, fontHeight != 0 ? fontHeight : kDefaultFontHeight);
  return font;
}

void ApplyDefaultFont(QApplication& app) {
  Q_UNUSED(app);
  QApplication::setFont(DefaultFont(kDefaultFontHeight));
}

void InstallLocaleWatcher() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return;
  // The application owns the watcher; a later application gets a new one.
  static QPointer<LocaleWatcher> watcher;
  if (!watcher.isNull() && watcher->parent() == app) return;
  watcher = new LocaleWatcher(app);
  app->installEventFilter(watcher);
}

std::string MessagesLocaleName() {
  return LocaleLanguageName(LocaleFromEnvironment("LC_MESSAGES"));
}

namespace {
QPointer<QTranslator> g_qt_translator;
}  // namespace

void RemoveQtTranslations() {
  if (g_qt_translator.isNull()) return;
  QCoreApplication::removeTranslator(g_qt_translator);
  delete g_qt_translator.data();
}

bool InstallQtTranslations() {
  RemoveQtTranslations();
  QCoreApplication* app = QCoreApplication::instance();
  const std::string name = MessagesLocaleName();
  if (app == nullptr || name.empty()) return false;
  auto* translator = new QTranslator(app);
  // qtbase_cs_CZ, then qtbase_cs, from Qt's own folder of translations.
  if (!translator->load(QLocale(QString::fromStdString(name)), QStringLiteral("qtbase"),
                        QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  g_qt_translator = translator;
  return true;
}

TSettingsSandbox::TSettingsSandbox() : dir_(std::make_unique<QTemporaryDir>()) {
  if (!dir_->isValid()) return;
  for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
    QSettings::setPath(format, QSettings::UserScope, dir_->path());
  }
}

TSettingsSandbox::~TSettingsSandbox() = default;

namespace {

int termination_pipe[2] = {-1, -1};

void OnTerminationSignal(int signal_number) {
  // Only what a signal handler may do: a byte down the pipe; the event loop does the rest. The
  // next signal of the kind has its default effect, so a program that hangs can still be ended.
  ::signal(signal_number, SIG_DFL);
  const char byte = 1;
  (void)!::write(termination_pipe[1], &byte, 1);
}

}  // namespace

void QuitOnTerminationSignals(QApplication& app) {
  if (termination_pipe[0] >= 0) return;
  if (::pipe2(termination_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(termination_pipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
    char buffer[16];
    while (::read(termination_pipe[0], buffer, sizeof buffer) > 0) {
    }
    QCoreApplication::exit(0);
  });
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int s : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(s, &action, nullptr);
}
