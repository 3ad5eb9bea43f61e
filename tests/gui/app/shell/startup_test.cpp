// Start-up state, the trimmed menu bar, and the exit statuses.
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "tests/morvex_app.h"
#include "tests/test_helpers.h"

namespace {

using toolkit_testing::IsPanelVisible;

TEST_F(MorvexApp, OnlyTheMainPanelIsShownWithItsInitialValues) {
    EXPECT_TRUE(IsPanelVisible(mainPanel));
    for (int panel : {miniPanel, registry::ElementPanel(), registry::InsertElementPanel(), registry::IsotopePanel(),
                      registry::RefBuilderPanel()}) {
        EXPECT_GT(panel, 0);
        EXPECT_FALSE(IsPanelVisible(panel));
    }
    struct Initial {
        int control;
        double value;
    } initial[] = {{ids::PANEL::MASS, 100.0}, {ids::PANEL::ERROR, 10.0}, {ids::PANEL::MAXDBE, 100.0}};
    struct Switch {
        int control;
        int value;
    } switches[] = {{ids::PANEL::NEG, 0}, {ids::PANEL::NEU, 1},      {ids::PANEL::POS, 0},
                    {ids::PANEL::ALL, 0}, {ids::PANEL::RADICALS, 0}, {ids::PANEL::ISOTOPE, 0},
                    {ids::PANEL::CHARGE, 0}};
    for (int panel : {mainPanel, miniPanel}) {
        for (const Initial& i : initial) {
            double value = -1;
            GetCtrlVal(panel, i.control, &value);
            EXPECT_EQ(value, i.value) << "panel " << panel << " control " << i.control;
        }
        for (const Switch& s : switches) {
            int value = -1;
            GetCtrlVal(panel, s.control, &value);
            EXPECT_EQ(value, s.value) << "panel " << panel << " control " << s.control;
        }
        int rows = -1;
        GetNumTableRows(panel, ids::PANEL::TABLE, &rows);
        EXPECT_EQ(rows, 0);
    }
}

TEST_F(MorvexApp, MainMenuBarOffersFileAndViewOnly) {
    EXPECT_EQ(GetMenuBarMenuLabels(registry::MainMenuBar()), (std::vector<std::string>{"File", "View"}));
    EXPECT_EQ(GetMenuBarMenuLabels(GetPanelMenuBar(miniPanel)), (std::vector<std::string>{"File", "View"}));
}

TEST_F(MorvexApp, EveryCallbackNameOfTheResourceIsBound) {
    EXPECT_EQ(UnresolvedCallbackNames(), std::vector<std::string>{});
}

TEST(MorvexExit, ClosingAMainViewEndsWithStatusZero) {
    static char name[] = "morvex";
    static char* argv[] = {name, nullptr};
    for (bool compact : {false, true}) {
        SCOPED_TRACE(compact ? "compact panel" : "main panel");
        QTimer::singleShot(0, [compact] {
            if (compact) toolkit_testing::FireMenuItem(registry::MainMenuBar(), ids::MENUBAR::MINI);
            toolkit_testing::FirePanelEvent(compact ? registry::MiniPanel() : registry::MainPanel(), EVENT_CLOSE);
        });
        EXPECT_EQ(MorvexMain(1, argv), 0);
        toolkit_testing::ResetToolkit();
        registry::Clear();
    }
}

TEST(MorvexExit, ResourceWithoutTheMainPanelEndsWithMinusOne) {
    static char name[] = "morvex";
    static char* argv[] = {name, nullptr};
    // The real resource with the main panel taken out.
    ASSERT_EQ(InitCVIRTE(nullptr, argv, 0), 1);
    QFile embedded(":/morvex.uir");
    ASSERT_TRUE(embedded.open(QIODevice::ReadOnly));
    QJsonObject resource = QJsonDocument::fromJson(embedded.readAll()).object();
    QJsonArray panels;
    for (const auto& panel : resource["panels"].toArray())
        if (panel.toObject()["id"].toInt() != PANEL) panels.append(panel);
    ASSERT_EQ(panels.size(), resource["panels"].toArray().size() - 1);
    resource["panels"] = panels;
    const test_helpers::ScratchDir scratch;
    SetResourceFile(scratch.write("no-main.uir", QJsonDocument(resource).toJson().toStdString()));
    EXPECT_EQ(MorvexMain(1, argv), -1);
    toolkit_testing::ResetToolkit();
    registry::Clear();
}

}  // namespace

// What a run leaves for the next: the search settings on both panels and the
// ion mode, where the main panel stood, the size the results window was given,
// and the folder each file dialog was last left in. A name saved without an
// extension gets the dialog's own.
TEST_F(MorvexApp, TheNextRunStartsWhereThisOneEnded) {
    test_helpers::ScratchDir dir;
    typeSettings(612.2, 3.5, -1);
    toolkit_testing::UserCommitCtrlVal(mainPanel, ids::PANEL::MAXDBE, 12.0);
    toolkit_testing::UserCommitCtrlVal(mainPanel, ids::PANEL::ALL, 1);
    SetPanelPos(mainPanel, 150, 210);
    addChno();
    pressGo(mainPanel);
    const int results = registry::ResultsPanel();
    ASSERT_GT(results, 0);
    toolkit_testing::PanelWidget(results)->window()->resize(1100, 640);
    int width = 0, height = 0;
    GetPanelAttribute(results, ATTR_WIDTH, &width);
    GetPanelAttribute(results, ATTR_HEIGHT, &height);
    toolkit_testing::FireCtrlEvent(results, ids::RESULTS::BACK, EVENT_COMMIT);
    nextFile = dir.path("set");
    toolkit_testing::FireMenuItem(GetPanelMenuBar(mainPanel), ids::MENUBAR::SAVE);
    EXPECT_TRUE(std::filesystem::exists(dir.path("set.csv"))) << "saved with the dialog's extension";
    EXPECT_FALSE(std::filesystem::exists(dir.path("set")));

    restart();
    for (int panel : {mainPanel, miniPanel}) {
        SCOPED_TRACE(panel == mainPanel ? "main" : "compact");
        EXPECT_EQ(realValue(panel, ids::PANEL::MASS), 612.2);
        EXPECT_EQ(realValue(panel, ids::PANEL::ERROR), 3.5);
        EXPECT_EQ(realValue(panel, ids::PANEL::MAXDBE), 12.0);
        EXPECT_EQ(intValue(panel, ids::PANEL::ALL), 1);
        EXPECT_EQ(intValue(panel, ids::PANEL::CHARGE), -1);
        EXPECT_EQ(intValue(panel, ids::PANEL::NEG), 1);
        EXPECT_EQ(intValue(panel, ids::PANEL::POS), 0);
    }
    int top = 0, left = 0;
    GetPanelAttribute(mainPanel, ATTR_TOP, &top);
    GetPanelAttribute(mainPanel, ATTR_LEFT, &left);
    EXPECT_EQ(std::make_pair(top, left), std::make_pair(150, 210));

    addChno();
    pressGo(mainPanel);
    int again = 0;
    GetPanelAttribute(registry::ResultsPanel(), ATTR_WIDTH, &again);
    EXPECT_EQ(again, width);
    GetPanelAttribute(registry::ResultsPanel(), ATTR_HEIGHT, &again);
    EXPECT_EQ(again, height);
    toolkit_testing::FireCtrlEvent(registry::ResultsPanel(), ids::RESULTS::BACK, EVENT_COMMIT);
    fileRequests.clear();
    nextFile.clear();  // the user looks, and cancels
    toolkit_testing::FireMenuItem(GetPanelMenuBar(mainPanel), ids::MENUBAR::SAVE);
    ASSERT_EQ(fileRequests.size(), 1u);
    EXPECT_EQ(fileRequests[0].defaultDirectory, dir.folder.string());
}

// Files named on the command line are opened as the File menu opens them: an
// element set by its .csv, anything else as the measured spectrum; a file that
// cannot be read is said, and the rest still open. Options are the run-time's.
TEST_F(MorvexApp, FilesNamedOnTheCommandLineAreOpened) {
    test_helpers::ScratchDir dir;
    const std::string spectrum = dir.write("scan.txt", "195.0877 100\n196.0910 9.7\n");
    OpenGivenFiles({"morvex", "-style", std::string(MORVEX_TEST_DATA) + "/chno.csv", spectrum,
                    dir.path("missing.CSV")});
    EXPECT_EQ(tableRows(mainPanel).size(), 4u);
    EXPECT_EQ(tableRows(miniPanel).size(), 4u);
    EXPECT_NE(textValue(mainPanel, ids::PANEL::SPECTRUM).find("scan.txt (2 peaks)"), std::string::npos)
        << textValue(mainPanel, ids::PANEL::SPECTRUM);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("missing.CSV"), std::string::npos) << messages[0];
}

// Without a display the program says why on standard error and ends with 1,
// instead of Qt's abort.
TEST(MorvexExit, WithoutADisplayItSaysWhyAndEndsWithOne) {
    if (QCoreApplication::instance()) GTEST_SKIP() << "the run-time of an earlier test is up";
    const std::string platform = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    static char name[] = "morvex";
    static char* argv[] = {name, nullptr};
    testing::internal::CaptureStderr();
    const int status = MorvexMain(1, argv);
    const std::string said = testing::internal::GetCapturedStderr();
    setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(said.rfind("morvex: there is no display", 0), 0u) << said;
}

// On the main panel the keyboard starts in Mass and Tab visits the search's
// fields, the element table and its buttons before the periodic table's
// element buttons, so a mass and a tolerance are typed without the mouse.
TEST_F(MorvexApp, TabVisitsTheFieldsBeforeTheElementButtons) {
    QWidget* mass = toolkit_testing::CtrlWidget(mainPanel, ids::PANEL::MASS);
    ASSERT_NE(mass, nullptr);
    const int expected[] = {ids::PANEL::MASS,     ids::PANEL::ERROR, ids::PANEL::MAXDBE, ids::PANEL::POS,
                            ids::PANEL::NEU,      ids::PANEL::NEG,   ids::PANEL::CHARGE, ids::PANEL::RADICALS,
                            ids::PANEL::ALL,      ids::PANEL::ISOTOPE, ids::PANEL::TABLE, ids::PANEL::DELETE,
                            ids::PANEL::GO,       ids::PANEL::ADDUCTS};
    // The widget Tab leaves each control for: the next control's own widget or
    // one inside it (a numeric's line edit).
    QWidget* at = mass;
    for (std::size_t i = 1; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        QWidget* want = toolkit_testing::CtrlWidget(mainPanel, expected[i]);
        ASSERT_NE(want, nullptr);
        // The next widget Tab can reach outside the control it leaves.
        QWidget* next = at->nextInFocusChain();
        while (next != nullptr && next != at && (at->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(next == want || want->isAncestorOf(next)) << next->metaObject()->className();
        at = want;
    }
}
