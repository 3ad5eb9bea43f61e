// Windows as the user handles them: the results and isotope windows grow with their
// tables while the other controls keep to their edges, the others keep their size,
// and every control that acts or holds a setting says what it does on hovering.
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <map>
#include <string>

#include "shell/toolkit/resource.h"
#include "tests/toolkit_fixture.h"

namespace {

using toolkit_testing::CtrlWidget;
using toolkit_testing::PanelWidget;

class WindowTest : public ToolkitTest {
protected:
    static QRect rectOf(int panel, int control) { return CtrlWidget(panel, control)->geometry(); }
    static QSize clientSize(int panel) {
        int height = 0, width = 0;
        GetPanelAttribute(panel, ATTR_HEIGHT, &height);
        GetPanelAttribute(panel, ATTR_WIDTH, &width);
        return {width, height};
    }
    // The user drags the window's corner: the window grows by (dw, dh).
    static void enlarge(int panel, int dw, int dh) {
        QWidget* window = PanelWidget(panel);
        window->resize(window->width() + dw, window->height() + dh);
        QApplication::processEvents();
    }
};

TEST_F(WindowTest, ResultsWindowGrowsWithItsTableAndTheButtonsKeepToTheirEdges) {
    namespace r = ids::RESULTS;
    const int panel = load(RESULTS);
    DisplayPanel(panel);
    ASSERT_EQ(clientSize(panel), QSize(890, 425)) << "it opens at its own size";
    struct Where {
        int control;
        int down, right;      // how far its top-left corner moves
        int taller, wider;  // how much it grows
    };
    const Where expected[] = {
        {r::TABLE, 0, 0, 150, 300},    {r::MINI, 150, 0, 0, 0},     {r::BACK, 150, 0, 0, 0},
        {r::NEWMASS, 150, 0, 0, 0},    {r::RECAL, 150, 0, 0, 0},    {r::DEISOTOPE, 150, 0, 0, 0},
        {r::TOTAL, 150, 300, 0, 0},    {r::CLOSE, 150, 300, 0, 0},
    };
    std::map<int, QRect> before;
    for (const Where& w : expected) before[w.control] = rectOf(panel, w.control);
    enlarge(panel, 300, 150);
    EXPECT_EQ(clientSize(panel), QSize(1190, 575));
    for (const Where& w : expected) {
        SCOPED_TRACE(w.control);
        const QRect b = before[w.control], a = rectOf(panel, w.control);
        EXPECT_EQ(a.topLeft() - b.topLeft(), QPoint(w.right, w.down));
        EXPECT_EQ(a.size() - b.size(), QSize(w.wider, w.taller));
    }
    // A label stays over its field.
    bool labelOverField = false;
    for (QLabel* l : CtrlWidget(panel, r::NEWMASS)->parentWidget()->findChildren<QLabel*>())
        if (l->buddy() == CtrlWidget(panel, r::NEWMASS))
            labelOverField = l->geometry().bottom() < rectOf(panel, r::NEWMASS).top() &&
                             l->x() == rectOf(panel, r::NEWMASS).x();
    EXPECT_TRUE(labelOverField);
    // The program reads the table's geometry where it now is.
    int height = 0;
    GetCtrlAttribute(panel, r::TABLE, ATTR_CTRL_HEIGHT, &height);
    EXPECT_EQ(height, 326 + 150);

    // Back to its own size, never below it.
    enlarge(panel, -300, -150);
    EXPECT_EQ(rectOf(panel, r::TABLE), before[r::TABLE]);
    enlarge(panel, -200, -100);
    EXPECT_EQ(clientSize(panel), QSize(890, 425));
}

TEST_F(WindowTest, IsotopeWindowSharesItsGrowthBetweenTableAndPlot) {
    namespace v = ids::DRESULTS;
    const int panel = load(DRESULTS);
    DisplayPanel(panel);
    ASSERT_EQ(clientSize(panel), QSize(879, 205));
    const QRect table = rectOf(panel, v::TABLE), plot = rectOf(panel, v::PLOT), exit = rectOf(panel, v::CLOSE);
    EXPECT_LE(table.right(), plot.left()) << "the plot stands beside the table";
    EXPECT_LE(plot.bottom(), exit.top());
    enlarge(panel, 400, 300);
    EXPECT_EQ(rectOf(panel, v::TABLE).size() - table.size(), QSize(200, 300));
    EXPECT_EQ(rectOf(panel, v::PLOT).size() - plot.size(), QSize(200, 300));
    EXPECT_EQ(rectOf(panel, v::PLOT).left() - plot.left(), 200);
    EXPECT_EQ(rectOf(panel, v::CLOSE).topLeft() - exit.topLeft(), QPoint(400, 300));
}

TEST_F(WindowTest, OtherWindowsKeepTheirSize) {
    for (int id : {PANEL, MINI_PANEL, ELEMENT, INSRTELEM, ISOTOPE, REFBUILDER}) {
        SCOPED_TRACE(id);
        const int panel = load(id);
        QWidget* window = PanelWidget(panel);
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
    }
}

TEST_F(WindowTest, EveryControlThatActsOrHoldsASettingHasATooltipSentence) {
    std::string error;
    const auto resource = toolkit::readResourceFile(toolkit::embeddedResourcePath(), &error);
    ASSERT_TRUE(resource) << error;
    for (const toolkit::PanelDesc& p : resource->panels) {
        const int panel = load(p.id);
        for (const toolkit::ControlDesc& c : p.controls) {
            using toolkit::ControlKind;
            const bool setting = !c.indicator && c.kind != ControlKind::TextMessage && c.kind != ControlKind::Decoration;
            if (c.callback.empty() && !setting) continue;
            SCOPED_TRACE(p.constant + " " + c.constant);
            const std::string tip = CtrlWidget(panel, c.id)->toolTip().toStdString();
            ASSERT_GT(tip.size(), 10u);
            EXPECT_EQ(tip.back(), '.');
        }
    }
}

TEST_F(WindowTest, TooltipsStateTheConventionsThatMatter) {
    const int main = load(PANEL);
    auto tip = [main](int control) { return CtrlWidget(main, control)->toolTip().toStdString(); };
    EXPECT_NE(tip(ids::PANEL::ERROR).find("(measured - calculated) / calculated"), std::string::npos);
    EXPECT_NE(tip(ids::PANEL::MAXDBE).find("z/2"), std::string::npos);
    EXPECT_NE(tip(ids::PANEL::ISOTOPE).find("changes no hit"), std::string::npos);
}

}  // namespace
