// Program entry: the application object, the main window, the hidden colour dialog, the event
// loop.
#include <QApplication>

#include "app/ikona.h"
#include "platform/rtl/numbers.h"
#include "platform/widgets/application.h"
#include "ui/Unit1.h"
#include "ui/colours/Unit2.h"

int main(int argc, char** argv) {
  const TSettingsSandbox no_settings;
  QApplication app(argc, argv);
  ApplyDefaultFont(app);
  app.setWindowIcon(ikona_programu());
  ReadDecimalSeparatorFromLocale();
  InstallLocaleWatcher();

  TForm1 form1;
  form1.Form2 = std::make_unique<TForm2>(form1.Widget());
  form1.Show();
  return app.exec();
}
