#include "platform/frame_title.h"

#include <gtest/gtest.h>

namespace {

using platform::detail::TitleCutAtAWord;

struct Case {
  const char* title;
  qsizetype room;  // characters that fit
  const char* shown;
};

TEST(TitleCutAtAWord, KeepsWholeWordsThatFitAndMarksTheCut) {
  const Case cases[] = {
      {"Kolmira Control Dialog", 22, "Kolmira Control Dialog"},  // fits: as it is
      {"Kolmira Control Dialog - Left Mouse", 20, "Kolmira Control\u2026"},
      // The punctuation before a cut goes with it.
      {"move graphics. Right Mouse", 15, "move graphics\u2026"},
      {"Dialog - Left Mouse", 8, "Dialog\u2026"},
      // The ellipsis takes room too: the word before it goes where both do not fit.
      {"Kolmira Control Dialog", 16, "Kolmira Control\u2026"},
      {"Kolmira Control Dialog", 15, "Kolmira\u2026"},
      // Not even a word fits: the frame clips the whole title, as it would.
      {"Kolmira Control", 5, "Kolmira Control"},
      {"Kolmira", 3, "Kolmira"},
  };
  for (const Case& c : cases) {
    const QString shown = TitleCutAtAWord(QString::fromUtf8(c.title),
                                          [&](const QString& t) { return t.size() <= c.room; });
    EXPECT_EQ(shown.toStdString(), c.shown) << c.title << " in " << c.room;
  }
}

}  // namespace
