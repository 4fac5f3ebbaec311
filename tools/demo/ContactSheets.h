// Pages of thumbnails of the built pictures, for people to look at.
#pragma once

#include "tools/demo/DemoTree.h"
#include "tools/demo/Widgets.h"

#include <string>

namespace demo {

// Writes PREFIX01.png, PREFIX02.png, ... for the pictures whose path holds
// pathFilter; returns the number of pages.
int writeContactSheets(const DemoTree& tree, const std::string& prefix, const std::string& pathFilter, int cellWidth);

// Screens put together from the pictures at the places the screens and the
// scripts give them: PREFIX_game.png, _title, _save, _config, _backlog, _cgroom.
void writeScreenMocks(const DemoTree& tree, const std::string& prefix);

}  // namespace demo
