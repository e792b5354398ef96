// The slots as the meta-object calls them: value tables (indices outside a
// table change nothing) and the menu toggles.

#include "VarloTestSupport.h"

#include <Lumivar/mesh/SoGenerateWingedEdge.h>

#include <Inventor/Qt/viewers/SoQtExaminerViewer.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoSwitch.h>

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace varlotest;

namespace {

constexpr double kUnchanged = NAN;

struct ValueRow {
  const char *slot;
  int argument;
  std::function<double()> read;
  double expected; // kUnchanged: the value from before the call
};

void checkRows(const std::vector<ValueRow> &rows)
{
  for (const ValueRow &row : rows) {
    const double before = row.read();
    invoke(row.slot, row.argument);
    const double expected = std::isnan(row.expected) ? before : row.expected;
    EXPECT_EQ(row.read(), expected) << row.slot << "(" << row.argument << ")";
  }
}

} // namespace

TEST(VarloSlots, ValueTables)
{
  VarloInspector w = inspect();
  SoGenerateWingedEdge *generator = w.generateWingedEdgeNode();
  auto curvature = [generator] { return double(generator->curvatureMode.getValue()); };
  checkRows({
      {"changeCurvatureMode", 0, curvature, SoGenerateWingedEdge::CURV_AVERAGE},
      {"changeCurvatureMode", 7, curvature, SoGenerateWingedEdge::CURV_MINMAX_SEPERATELY},
      {"changeCurvatureMode", 12, curvature, SoGenerateWingedEdge::CURV_SING_INDEX},
      {"changeCurvatureMode", 13, curvature, kUnchanged},
      {"changeCurvatureMode", -1, curvature, kUnchanged},
      {"changeCurvatureMode", 3, curvature, SoGenerateWingedEdge::CURV_MEAN},
  });
}

// Each toggle applies its flag and shows it in its check mark; a second
// choice undoes the first.
TEST(VarloSlots, MenuTogglesTwice)
{
  VarloInspector w = inspect();
  struct Toggle {
    QMenu *menu;
    const char *item;
    std::function<bool()> applied;
  } toggles[] = {
      {w.modelSettingsMenu(), "Generate &Winged Edge",
       [&w] { return w.generateWingedEdgeNode()->doBuildWingedEdge.getValue() != 0; }},
      {w.appearanceMenu(), "&Background black/white",
       [&w] { return w.viewer()->getBackgroundColor() == SbColor(0, 0, 0); }},
      {w.appearanceMenu(), "&Hide Backfaces", nullptr},
  };
  for (const Toggle &t : toggles) {
    QAction *action = menuItem(t.menu, t.item);
    ASSERT_NE(action, nullptr);
    const bool start = action->isChecked();
    if (t.applied) {
      EXPECT_EQ(t.applied(), start) << t.item;
    }
    for (int i = 1; i <= 2; ++i) {
      action->trigger();
      const bool now = i % 2 ? !start : start;
      EXPECT_EQ(action->isChecked(), now) << t.item << " #" << i;
      if (t.applied) {
        EXPECT_EQ(t.applied(), now) << t.item << " #" << i;
      }
    }
  }
}

// The background colours follow the flag together.
TEST(VarloSlots, BlackBackground)
{
  VarloInspector w = inspect();
  menuItem(w.appearanceMenu(), "&Background black/white")->trigger();
  EXPECT_TRUE(w.blackBackground());
  EXPECT_EQ(w.viewer()->getBackgroundColor(), SbColor(0, 0, 0));
  EXPECT_EQ(w.baseColor()->rgb[0], SbColor(1, 1, 1));
  Frame frame = renderFrame();
  ASSERT_GT(frame.width, 0);
  EXPECT_EQ(frame.countDark(), frame.width * frame.height);
}
