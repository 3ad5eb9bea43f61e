// The program-wide panel and menu-bar handles. Start-up sets them once; the
// results and isotope-view handles change with every search and Deisotope command.
// A handle that was never set is 0, which names no panel.
#pragma once

namespace registry {

int mainPanel();
int miniPanel();
int elementPanel();
int insertElementPanel();
int isotopePanel();
int refBuilderPanel();
int resultsPanel();
int isotopeViewPanel();
int mainMenuBar();

void setMainPanel(int handle);
void setMiniPanel(int handle);
void setElementPanel(int handle);
void setInsertElementPanel(int handle);
void setIsotopePanel(int handle);
void setRefBuilderPanel(int handle);
void setResultsPanel(int handle);
void setIsotopeViewPanel(int handle);
void setMainMenuBar(int handle);

// Forgets every handle (back to 0), so that each test starts from nothing.
void clear();

}  // namespace registry
