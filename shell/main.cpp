// Morvex: the molecular formula calculator's desktop program.
#include "shell/startup.h"

int main(int argc, char** argv) { return MorvexMain(argc, argv); }
