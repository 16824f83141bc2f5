// The program's icon, every size built into it (see app/CMakeLists.txt), for the window frame and
// the task bar.
#pragma once

#include <QDir>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QString>

// Each picture is read as the PNG it is, by Qt's own reader: a reader left to detect the format
// (QIcon::addFile, QImage::load, even with the format named) loads every image format plugin of
// Qt to ask whether the picture is theirs, which the start-up pays for.
inline QIcon ikona_programu() {
  QIcon ikona;
  const QDir slozka(":/icons");
  for (const QString& soubor : slozka.entryList({"*.png"})) {
    QImageReader cteni(slozka.filePath(soubor), "png");
    cteni.setAutoDetectImageFormat(false);
    const QImage obraz = cteni.read();
    if (!obraz.isNull()) ikona.addPixmap(QPixmap::fromImage(obraz));
  }
  return ikona;
}
