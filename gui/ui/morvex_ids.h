// Panel, control and menu IDs of gui/ui/morvex.uir. Panel and menu-bar IDs are global;
// control and menu-item IDs are scoped by their panel or menu bar (ids::PANEL::MASS,
// ids::RESULTS::TABLE), because the same name means different IDs on different panels.
#pragma once

// Panels
inline constexpr int DRESULTS = 1;
inline constexpr int ELEMENT = 2;
inline constexpr int INSRTELEM = 3;
inline constexpr int ISOTOPE = 4;
inline constexpr int MINI_PANEL = 5;
inline constexpr int PANEL = 6;
inline constexpr int REFBUILDER = 7;
inline constexpr int RESULTS = 8;
inline constexpr int PEAKS = 9;    // File > Annotate Peak List's table
inline constexpr int SPECTRA = 10; // File > Open Spectra's list
inline constexpr int FRAGVIEW = 11;
inline constexpr int DATABASES = 12;

// Menu bars
inline constexpr int MENUBAR = 1;
inline constexpr int MENUBAR_2 = 2;
inline constexpr int RES_MENU = 3;
inline constexpr int PEAKS_MENU = 4;

namespace ids {

namespace PANEL {
inline constexpr int TABLE = 2;
inline constexpr int MASS = 3;
inline constexpr int ERROR = 4;
inline constexpr int NEG = 5;
inline constexpr int NEU = 6;
inline constexpr int POS = 7;
inline constexpr int CHARGE = 8;
inline constexpr int MAXDBE = 9;
inline constexpr int ALL = 10;
inline constexpr int RADICALS = 11;
inline constexpr int ISOTOPE = 12;
inline constexpr int DECORATION = 13;
// periodic-table buttons, 14 to 97
inline constexpr int HG = 14;
inline constexpr int CD = 15;
inline constexpr int ZN = 16;
inline constexpr int AU = 17;
inline constexpr int AG = 18;
inline constexpr int UNKNOWN = 19;
inline constexpr int RG = 20;
inline constexpr int CU = 21;
inline constexpr int PT = 22;
inline constexpr int PD = 23;
inline constexpr int DS = 24;
inline constexpr int NI = 25;
inline constexpr int IR = 26;
inline constexpr int RH = 27;
inline constexpr int MT = 28;
inline constexpr int CO = 29;
inline constexpr int OS = 30;
inline constexpr int RU = 31;
inline constexpr int HS = 32;
inline constexpr int FE = 33;
inline constexpr int RE = 34;
inline constexpr int TC = 35;
inline constexpr int BH = 36;
inline constexpr int MN = 37;
inline constexpr int W = 38;
inline constexpr int MO = 39;
inline constexpr int SG = 40;
inline constexpr int CR = 41;
inline constexpr int TA = 42;
inline constexpr int NB = 43;
inline constexpr int DB = 44;
inline constexpr int V = 45;
inline constexpr int HF = 46;
inline constexpr int ZR = 47;
inline constexpr int RF = 48;
inline constexpr int TI = 49;
inline constexpr int LA = 50;
inline constexpr int Y = 51;
inline constexpr int AC = 52;
inline constexpr int SC = 53;
inline constexpr int RA = 54;
inline constexpr int BA = 55;
inline constexpr int SR = 56;
inline constexpr int MG = 57;
inline constexpr int CA = 58;
inline constexpr int AT = 59;
inline constexpr int I = 60;
inline constexpr int BR = 61;
inline constexpr int CL = 62;
inline constexpr int F = 63;
inline constexpr int PO = 64;
inline constexpr int TE = 65;
inline constexpr int SE = 66;
inline constexpr int S = 67;
inline constexpr int O = 68;
inline constexpr int BI = 69;
inline constexpr int SB = 70;
inline constexpr int AS = 71;
inline constexpr int P = 72;
inline constexpr int N = 73;
inline constexpr int PB = 74;
inline constexpr int SN = 75;
inline constexpr int GE = 76;
inline constexpr int SI = 77;
inline constexpr int C = 78;
inline constexpr int TL = 79;
inline constexpr int IN = 80;
inline constexpr int GA = 81;
inline constexpr int AL = 82;
inline constexpr int B = 83;
inline constexpr int RN = 84;
inline constexpr int XE = 85;
inline constexpr int KR = 86;
inline constexpr int AR = 87;
inline constexpr int NE = 88;
inline constexpr int FR = 89;
inline constexpr int HE = 90;
inline constexpr int CS = 91;
inline constexpr int RB = 92;
inline constexpr int K = 93;
inline constexpr int NA = 94;
inline constexpr int BE = 95;
inline constexpr int LI = 96;
inline constexpr int H = 97;
inline constexpr int FIRST_ELEMENT_BUTTON = HG;  // the range of the periodic-table buttons
inline constexpr int LAST_ELEMENT_BUTTON = H;
inline constexpr int GO = 98;
inline constexpr int DELETE = 99;
inline constexpr int COMMANDBUTTON = 100;
inline constexpr int COMM_ISOT = 101;
inline constexpr int PEAKLIST = 102;
inline constexpr int TEXTMSG_3 = 103;
inline constexpr int TEXTMSG_2 = 104;
inline constexpr int TEXTMSG = 105;
inline constexpr int ADDUCTS = 106;
inline constexpr int SPECTRUM = 107;
inline constexpr int CHOICE = 108;
inline constexpr int MSMS = 109;
}  // namespace PANEL

namespace MINI_PANEL {
inline constexpr int TABLE = 2;
inline constexpr int MASS = 3;
inline constexpr int ERROR = 4;
inline constexpr int NEG = 5;
inline constexpr int NEU = 6;
inline constexpr int POS = 7;
inline constexpr int CHARGE = 8;
inline constexpr int MAXDBE = 9;
inline constexpr int ALL = 10;
inline constexpr int RADICALS = 11;
inline constexpr int ISOTOPE = 12;
inline constexpr int DECORATION = 13;
inline constexpr int GO = 14;
inline constexpr int DELETE = 15;
inline constexpr int ADDUCTS = 16;
inline constexpr int CHOICE = 17;
}  // namespace MINI_PANEL

namespace RESULTS {
inline constexpr int TABLE = 2;
inline constexpr int MINI = 3;
inline constexpr int DEISOTOPE = 4;
inline constexpr int RECAL = 5;
inline constexpr int BACK = 6;
inline constexpr int CLOSE = 7;
inline constexpr int TOTAL = 8;
inline constexpr int NEWMASS = 9;
inline constexpr int FRAGMENTS = 10;
}  // namespace RESULTS

namespace FRAGVIEW {
inline constexpr int SUMMARY = 2;
inline constexpr int PLOT = 3;
inline constexpr int TABLE = 4;
inline constexpr int COPYIMAGE = 5;
inline constexpr int COPYTEXT = 6;
inline constexpr int RETRUN = 7;
inline constexpr int CLOSE = 8;
}  // namespace FRAGVIEW

namespace DATABASES {
inline constexpr int LISTS = 2;
inline constexpr int ADDLIST = 3;
inline constexpr int REMOVE = 4;
inline constexpr int HMDB = 5;
inline constexpr int HMDBNOTE = 6;
inline constexpr int KNOWNONLY = 7;
inline constexpr int PREFERKNOWN = 8;
inline constexpr int CLOSE = 9;
inline constexpr int PROBLEM = 10;
}  // namespace DATABASES

namespace DRESULTS {
inline constexpr int TABLE = 2;
inline constexpr int RETRUN = 3;
inline constexpr int CLOSE = 4;
inline constexpr int PLOT = 5;  // the isotope pattern's stick plot
}  // namespace DRESULTS

namespace PEAKS {
inline constexpr int TABLE = 2;
inline constexpr int SUMMARY = 3;
inline constexpr int EXPORT = 4;
inline constexpr int CLOSE = 5;
}  // namespace PEAKS

namespace SPECTRA {
inline constexpr int TABLE = 2;
inline constexpr int SUMMARY = 3;
inline constexpr int USE = 4;
inline constexpr int CLOSE = 5;
}  // namespace SPECTRA

namespace ELEMENT {
inline constexpr int VALENCE = 2;
inline constexpr int MASS = 3;
inline constexpr int MAX = 4;
inline constexpr int MIN = 5;
inline constexpr int OK = 6;
inline constexpr int CANCEL = 7;
inline constexpr int TEXTMSG = 8;
}  // namespace ELEMENT

namespace INSRTELEM {
inline constexpr int ELEMMAX = 2;
inline constexpr int ELEMMIN = 3;
inline constexpr int ELEMVAL = 4;
inline constexpr int ELEMMASS = 5;
inline constexpr int ELEMOK = 6;
inline constexpr int ELEMCANCEL = 7;
inline constexpr int ELEMTITLE = 8;
}  // namespace INSRTELEM

namespace ISOTOPE {
inline constexpr int VALENCE_37Br = 2;
inline constexpr int VALENCE_35Br = 3;
inline constexpr int VALENCE_37Cl = 4;
inline constexpr int VALENCE_34S = 5;
inline constexpr int VALENCE_18O = 6;
inline constexpr int VALENCE_15N = 7;
inline constexpr int VALENCE_13C = 8;
inline constexpr int VALENCE_2H = 9;
inline constexpr int ELEMMAX_37Br = 10;
inline constexpr int MASS_37Br = 11;
inline constexpr int MASS_35Br = 12;
inline constexpr int MASS_37Cl = 13;
inline constexpr int MASS_34S = 14;
inline constexpr int MASS_18O = 15;
inline constexpr int MASS_15N = 16;
inline constexpr int MASS_13C = 17;
inline constexpr int MASS_2H = 18;
inline constexpr int ELEMMIN_37Br = 19;
inline constexpr int ELEMMAX_35Br = 20;
inline constexpr int ELEMMIN_35Br = 21;
inline constexpr int ELEMMAX_37Cl = 22;
inline constexpr int ELEMMIN_37Cl = 23;
inline constexpr int ELEMMAX_34S = 24;
inline constexpr int ELEMMIN_34S = 25;
inline constexpr int ELEMMAX_18O = 26;
inline constexpr int ELEMMIN_18O = 27;
inline constexpr int ELEMMAX_15N = 28;
inline constexpr int ELEMMIN_15N = 29;
inline constexpr int ELEMMAX_13C = 30;
inline constexpr int ELEMMIN_13C = 31;
inline constexpr int ELEMMAX_2H = 32;
inline constexpr int ELEMMIN_2H = 33;
inline constexpr int ELEM_ADD_37Br = 34;
inline constexpr int ELEM_ADD_35Br = 35;
inline constexpr int ELEM_ADD_37Cl = 36;
inline constexpr int ELEM_ADD_34S = 37;
inline constexpr int ELEM_ADD_18O = 38;
inline constexpr int ELEM_ADD_15N = 39;
inline constexpr int ELEM_ADD_13C = 40;
inline constexpr int ELEM_ADD_2H = 41;
inline constexpr int DONE = 42;
inline constexpr int TEXTMSG_2 = 43;
inline constexpr int TEXTMSG_3 = 44;
inline constexpr int TEXTMSG_5 = 45;
inline constexpr int TEXTMSG_8 = 46;
inline constexpr int TEXTMSG = 47;
inline constexpr int TEXTMSG_6 = 48;
inline constexpr int TEXTMSG_7 = 49;
inline constexpr int TEXTMSG_4 = 50;
inline constexpr int TEXTMSG_9 = 51;
}  // namespace ISOTOPE

namespace REFBUILDER {
inline constexpr int FORMULAE = 2;
inline constexpr int ADDMOLECULE = 3;
inline constexpr int ADD = 4;
inline constexpr int CLEARLIST = 5;
inline constexpr int EXIT = 6;
inline constexpr int RADNEG = 7;
inline constexpr int RADPLUS = 8;
inline constexpr int NEUTRAL = 9;
inline constexpr int ESINEG = 10;
inline constexpr int ESIPLUS = 11;
}  // namespace REFBUILDER

namespace MENUBAR {
inline constexpr int FILE = 2;
inline constexpr int SAVE = 3;
inline constexpr int LOAD = 4;
inline constexpr int INPUT = 5;
inline constexpr int LOADPEAK = 6;
inline constexpr int UNLOAD = 7;
inline constexpr int MENU1 = 8;
inline constexpr int MINI = 9;
inline constexpr int REF = 10;
inline constexpr int LOADSPEC = 11;
inline constexpr int UNLOADSPEC = 12;
inline constexpr int HITLIMIT = 13;
inline constexpr int LOADMSMS = 20;
inline constexpr int UNLOADMSMS = 21;
inline constexpr int DATABASES = 22;
inline constexpr int OPENSPECTRA = 14;
inline constexpr int ANNOTATE = 15;
// File > Recent: the files of the last runs, labelled as the program runs
inline constexpr int RECENT1 = 30;
inline constexpr int RECENT2 = 31;
inline constexpr int RECENT3 = 32;
inline constexpr int RECENT4 = 33;
inline constexpr int RECENT5 = 34;
inline constexpr int RECENT6 = 35;
}  // namespace MENUBAR

namespace MENUBAR_2 {
inline constexpr int MENU1 = 2;
inline constexpr int ITEM1 = 3;
inline constexpr int ITEM2 = 4;
inline constexpr int MENU1_2 = 5;
inline constexpr int ITEM2_2 = 6;
}  // namespace MENUBAR_2

namespace RES_MENU {
inline constexpr int MENU2 = 2;
inline constexpr int ITEM1_2 = 3;
inline constexpr int MENU1 = 4;
inline constexpr int ITEM1 = 5;
inline constexpr int ITEM2 = 6;
inline constexpr int EXPORT = 7;  // File > Export Results..., listed before Exit
inline constexpr int HELP = 8;
inline constexpr int RULECODES = 9;
}  // namespace RES_MENU

namespace PEAKS_MENU {
inline constexpr int FILE = 2;
inline constexpr int EXPORT = 3;
inline constexpr int HELP = 4;
inline constexpr int RULECODES = 5;
}  // namespace PEAKS_MENU

}  // namespace ids
