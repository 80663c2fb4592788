// kade_trivial: a program that does nothing, linked like kade (the platform
// library and with it the standard library and toml++), so that starting and
// ending it costs what kade's own start and end cost before it does any work.
#include "platform/kernel/machine.h"

int main() { return kernel::MachineMounted() ? 1 : 0; }
