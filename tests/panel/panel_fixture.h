#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QWidget>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_messages.h"
#include "app/kolmira_dlg.h"
#include "panel/control_dlg.h"
#include "platform/render_target.h"
#include "res/resources.h"
#include "support/printers.h"

namespace kolmira::test {

// The panel's control ids, by name.
using namespace kolmira::res;

// Frames draw nothing: the panel is what these tests look at.
class NullRenderFactory : public platform::RenderFactory {
 public:
  std::unique_ptr<platform::RenderTarget> CreateWindowTarget(platform::Window&, int, int) override {
    return nullptr;
  }
};

// The main window, keeping a copy of every settings record it takes over.
class RecordingMain : public CKolmiraDlg {
 public:
  RecordingMain() : CKolmiraDlg(std::make_unique<NullRenderFactory>()) {
    On(WM_APP_SETTINGS, [this](platform::WParam w, platform::LParam l) {
      if (w) received.push_back(*reinterpret_cast<const ColourSettings*>(w));
      return OnSettings(w, l);
    });
  }
  std::vector<ColourSettings> received;
};

// Delivers what is queued: posted messages, pending paints.
inline void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// A main window made as a run makes it (panel included) but without its frame clock.
class PanelTest : public ::testing::Test {
 public:
  void SetUp() override {
    main = std::make_unique<RecordingMain>();
    ASSERT_TRUE(main->CreateForTesting());
    panel = main->Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->Exists());
    initSettings = panel->settings;
    Settle();
    startSettings = main->Settings();
    main->received.clear();
  }

  QWidget* Host() const { return panel->NativeWidget(); }
  QScrollBar* Bar(int id) const {
    auto* b = Host()->findChild<QScrollBar*>(QString::number(id));
    EXPECT_NE(b, nullptr) << "no scroll bar " << id;
    return b;
  }
  std::string Text(int id) const {
    auto* l = Host()->findChild<QLabel*>(QString::number(id));
    EXPECT_NE(l, nullptr) << "no label " << id;
    return l ? l->text().toStdString() : std::string();
  }
  void Click(int id) const {
    auto* b = Host()->findChild<QAbstractButton*>(QString::number(id));
    ASSERT_NE(b, nullptr) << "no button " << id;
    b->click();
  }
  // A thumb drag through the positions and its release, as the mouse makes them.
  void Drag(int id, std::initializer_list<int> path) const {
    QScrollBar* b = Bar(id);
    if (!b) return;
    b->setSliderDown(true);
    for (int pos : path) b->setSliderPosition(pos);
    b->setSliderDown(false);
  }
  void Drag(int id, int pos) const { Drag(id, {pos}); }
  void Tick(std::uintptr_t timer) const { panel->Send(platform::msg::Timer, timer, 0); }
  bool Running(std::uintptr_t timer) const { return panel->TimerRunning(timer); }
  // The panel as its paint draws it now.
  QImage Paint() const { return Host()->grab().toImage(); }

  std::unique_ptr<RecordingMain> main;
  ControlDlg* panel = nullptr;
  ColourSettings initSettings;   // the panel's, before its first paint
  ColourSettings startSettings;  // the main window's, once start-up has settled
};

}  // namespace kolmira::test
