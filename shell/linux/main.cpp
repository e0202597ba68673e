// Ambrin Tesk: one window with the game's page, served from the program.
#include "linux/start.hpp"

int main() { return ambrin::start({}); }
