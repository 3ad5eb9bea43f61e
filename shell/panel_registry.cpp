/*
 * Keeps the program's panel and menu-bar handles in one file-local record that the getters read
 * and the setters overwrite. The functions neither load nor discard anything, so storing a new
 * handle leaves the panel behind the old one as it was. Start-up clears the record before it fills
 * it, and shutdown reads it to find the panels to discard.
 */
#include "shell/panel_registry.h"

namespace registry {
namespace {

struct Handles {
    int mainPanel = 0;
    int miniPanel = 0;
    int elementPanel = 0;
    int insertElementPanel = 0;
    int isotopePanel = 0;
    int refBuilderPanel = 0;
    int resultsPanel = 0;
    int isotopeViewPanel = 0;
    int mainMenuBar = 0;
};
Handles handles;

}  // namespace

int mainPanel() { return handles.mainPanel; }
int miniPanel() { return handles.miniPanel; }
int elementPanel() { return handles.elementPanel; }
int insertElementPanel() { return handles.insertElementPanel; }
int isotopePanel() { return handles.isotopePanel; }
int refBuilderPanel() { return handles.refBuilderPanel; }
int resultsPanel() { return handles.resultsPanel; }
int isotopeViewPanel() { return handles.isotopeViewPanel; }
int mainMenuBar() { return handles.mainMenuBar; }

void setMainPanel(int handle) { handles.mainPanel = handle; }
void setMiniPanel(int handle) { handles.miniPanel = handle; }
void setElementPanel(int handle) { handles.elementPanel = handle; }
void setInsertElementPanel(int handle) { handles.insertElementPanel = handle; }
void setIsotopePanel(int handle) { handles.isotopePanel = handle; }
void setRefBuilderPanel(int handle) { handles.refBuilderPanel = handle; }
void setResultsPanel(int handle) { handles.resultsPanel = handle; }
void setIsotopeViewPanel(int handle) { handles.isotopeViewPanel = handle; }
void setMainMenuBar(int handle) { handles.mainMenuBar = handle; }

// Assigning a fresh record resets each field through its default initialiser, so a handle added to
// the struct is covered here too. Panels still loaded stay loaded.
void clear() { handles = Handles{}; }

}  // namespace registry
