// The whole program with an MS/MS spectrum to load: protonated caffeine's
// fragments, written as the instrument's software would, and the menu item that
// loads a file.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "chemistry/loaded_peaks.h"
#include "elements/element_file.h"
#include "search/electron_mass.h"
#include "tests/results_fixture.h"
#include "tests/test_helpers.h"

class MsmsApp : public ResultsApp, protected test_helpers::ScratchDir {
protected:
    struct Fragment {
        int c, h, n, o;
        double intensity;
    };
    // The m/z of a singly charged ion of the CHNO counts, by the table's masses.
    static double ionMz(const Fragment& f) {
        const std::vector<search::ElementRow> rows = chnoRows();
        return f.c * rows[0].exactMass + f.h * rows[1].exactMass + f.n * rows[2].exactMass + f.o * rows[3].exactMass -
               search::kElectronMass;
    }
    // [C8H11N4O2]+ and the fragments its MS/MS spectrum shows: the losses of
    // CH3NCO, then CO, then HCN; and a noise peak no subformula explains.
    static std::vector<Fragment> caffeineFragments() {
        return {{8, 11, 4, 2, 40}, {6, 8, 3, 1, 100}, {5, 8, 3, 0, 35}, {4, 7, 2, 0, 20}};
    }
    static constexpr double kNoiseMz = 97.5321;
    static std::string peakLines(const std::vector<Fragment>& fragments) {
        std::string text;
        char line[64];
        for (const Fragment& f : fragments) {
            std::snprintf(line, sizeof line, "%.5f %.1f\n", ionMz(f), f.intensity);
            text += line;
        }
        std::snprintf(line, sizeof line, "%.4f 3.0\n", kNoiseMz);
        return text + line;
    }
    // Caffeine's spectrum as m/z intensity lines.
    std::string caffeineMsms() const { return write("caffeine ms2.txt", peakLines(caffeineFragments())); }

    // Puts savedChnoRows() into the element table and saved as a set; its path.
    std::string useSavedChno() {
        const std::string set = write("set.csv", "");
        EXPECT_FALSE(elements::SaveElementFile(set, savedChnoRows()));
        for (const search::ElementRow& row : savedChnoRows()) addElement(row);
        return set;
    }
    void loadMsms(const std::string& path) {
        nextFile = path;
        toolkit_testing::FireMenuItem(GetPanelMenuBar(mainPanel), ids::MENUBAR::LOADMSMS);
    }
    std::string msmsIndicator() const { return textValue(mainPanel, ids::PANEL::MSMS); }
    int msmsIndicatorVisible() const {
        int visible = -1;
        GetCtrlAttribute(mainPanel, ids::PANEL::MSMS, ATTR_VISIBLE, &visible);
        return visible;
    }
    // The table column labelled `title`, 0 when there is none.
    static int columnTitled(int panel, int table, const std::string& title) {
        for (int c = 1; c <= columnCount(panel, table); ++c)
            if (columnText(panel, table, c, ATTR_COLUMN_LABEL_TEXT) == title) return c;
        return 0;
    }
};
