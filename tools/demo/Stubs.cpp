/*
 * Placeholder definitions: the builders leave the tree untouched and the validators return empty
 * lists.
 */
#include "tools/demo/DemoData.h"
namespace demo {
void buildSounds(DemoTree&) {}
void buildScripts(DemoTree&) {}
std::vector<std::string> validateInMemory(const DemoTree&) { return {}; }
std::vector<std::string> validateOnDisk(const DemoTree&) { return {}; }
}
