// The toolkit's own cost of a picture, for bench/measure_desktops.py to set the program's
// memory beside: a borderless, maximised widget that repaints itself whole every 16 ms through
// Qt's ordinary painting, and nothing else.
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {
class Bare : public QWidget {
 public:
  Bare() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { update(); });
    timer->start(16);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), (++frame_ & 1) ? Qt::black : Qt::darkGray);
  }

 private:
  int frame_ = 0;
};
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Bare bare;
  bare.setWindowTitle("bare");
  // Where no window manager maximises it, it takes the screen itself, as the program does.
  if (QScreen* screen = QGuiApplication::primaryScreen()) bare.setGeometry(screen->geometry());
  bare.showMaximized();
  return app.exec();
}
