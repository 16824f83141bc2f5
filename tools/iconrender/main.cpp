// Renders the hand-drawn icon (an SVG) into the PNG sizes a desktop's icon theme looks for.
//
//   iconrender <icon.svg> <output folder> <size>...   writes <folder>/<size>.png for each size
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
  // Rendering needs no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList a = QCoreApplication::arguments();
  if (a.size() < 4) {
    std::fprintf(stderr, "usage: iconrender <icon.svg> <output folder> <size>...\n");
    return 2;
  }
  QSvgRenderer svg(a[1]);
  if (!svg.isValid()) {
    std::fprintf(stderr, "iconrender: cannot read %s\n", qUtf8Printable(a[1]));
    return 1;
  }
  for (int i = 3; i < a.size(); ++i) {
    bool ok = false;
    const int size = a[i].toInt(&ok);
    if (!ok || size < 8 || size > 1024) {
      std::fprintf(stderr, "iconrender: bad size %s\n", qUtf8Printable(a[i]));
      return 2;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    painter.end();
    const QString out = a[2] + "/" + QString::number(size) + ".png";
    if (!image.save(out, "PNG")) {
      std::fprintf(stderr, "iconrender: cannot write %s\n", qUtf8Printable(out));
      return 1;
    }
  }
  return 0;
}
