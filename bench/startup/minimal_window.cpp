// The yardstick of the start-up benchmark (bench/startup.sh): the least a Qt Widgets program does
// to show a window of the main window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("Vysilmapa");
  window.resize(1066, 730);
  window.show();
  return app.exec();
}
