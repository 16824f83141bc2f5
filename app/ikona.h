// The program's icon, every size built into it (see app/CMakeLists.txt), for the window frame and
// the task bar.
#pragma once

#include <QDir>
#include <QIcon>
#include <QString>

inline QIcon ikona_programu() {
  QIcon ikona;
  const QDir slozka(":/icons");
  for (const QString& soubor : slozka.entryList({"*.png"})) ikona.addFile(slozka.filePath(soubor));
  return ikona;
}
