#include "platform/accessibility.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QBasicTimer>
#include <QLabel>
#include <QTimerEvent>

#include "platform/host_widget.h"
#include "platform/scroll_bar_widget.h"

namespace platform::detail {

namespace {

// How often at most a static text tells assistive tools that it changed.
constexpr int kNamePaceMs = 300;
const QString kPacerName = QStringLiteral("kolmira-name-pacer");

// A scroll bar as assistive tools see it: a slider named after its caption, whose value reads
// as the slider's (the top of the track is the largest) and whose value label describes it. A
// value asked for, and Increase and Decrease, go to the dialog as a thumb drag does: only the
// dialog moves the thumb.
class AccessibleSlider : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit AccessibleSlider(ScrollBarWidget* bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Description:
        return Bar()->Description();
      case QAccessible::Value:
        return QString::number(Bar()->SliderValue());
      default:
        return QAccessibleWidget::text(t);
    }
  }

  QVariant currentValue() const override { return Bar()->SliderValue(); }
  void setCurrentValue(const QVariant& value) override { Bar()->AskValue(value.toInt()); }
  QVariant maximumValue() const override { return Bar()->maximum(); }
  QVariant minimumValue() const override { return Bar()->minimum(); }
  QVariant minimumStepSize() const override { return 1; }

  QStringList actionNames() const override { return {increaseAction(), decreaseAction()}; }
  void doAction(const QString& name) override {
    // One step of the value: up the track, where the values are larger, is a smaller position.
    if (name == increaseAction()) Bar()->AskPosition(Bar()->value() - 1);
    if (name == decreaseAction()) Bar()->AskPosition(Bar()->value() + 1);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  ScrollBarWidget* Bar() const { return static_cast<ScrollBarWidget*>(widget()); }
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
  if (className == QLatin1String("QScrollBar")) {
    if (auto* bar = dynamic_cast<ScrollBarWidget*>(object)) return new AccessibleSlider(bar);
  }
  if (className == QLatin1String("QWidget")) {
    if (auto* host = dynamic_cast<HostWidget*>(object)) {
      return new QAccessibleWidget(
          host, host->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window);
    }
  }
  return nullptr;
}

// Holds back a label's name changes: the first after a quiet spell goes out at once, later ones
// at most every kNamePaceMs, the last one always.
class NamePacer : public QObject {
 public:
  explicit NamePacer(QLabel* label) : QObject(label), label_(label) {
    setObjectName(kPacerName);
    // A label with a name of its own tells nothing when its text changes; the pacer tells.
    label->setAccessibleName(label->text());
  }

  void TextChanged() {
    if (timer_.isActive()) return;  // told when the timer runs out
    Tell();
    timer_.start(kNamePaceMs, this);
  }

 protected:
  void timerEvent(QTimerEvent* e) override {
    if (e->timerId() != timer_.timerId()) return;
    if (label_->accessibleName() == label_->text()) {
      timer_.stop();
    } else {
      Tell();  // and the timer runs on, pacing the next
    }
  }

 private:
  void Tell() {
    if (label_->accessibleName() != label_->text()) label_->setAccessibleName(label_->text());
  }
  QLabel* label_;
  QBasicTimer timer_;
};

// Found by its name: a class without a meta-object of its own cannot be found by its type.
NamePacer* PacerOf(QLabel* label) {
  return static_cast<NamePacer*>(
      label->findChild<QObject*>(kPacerName, Qt::FindDirectChildrenOnly));
}

}  // namespace

void InstallAccessibility() {
  // The last factory installed is asked first, ahead of the toolkit's own; installing it again
  // changes nothing.
  QAccessible::installFactory(&Factory);
}

void PaceNameChanges(QLabel* label) {
  if (!PacerOf(label)) new NamePacer(label);
}

void SetStaticText(QLabel* label, const QString& text) {
  label->setText(text);
  if (NamePacer* pacer = PacerOf(label)) pacer->TextChanged();
}

}  // namespace platform::detail
