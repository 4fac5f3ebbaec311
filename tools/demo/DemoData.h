// The stages of the demo-data builder. Each stage adds its files to the tree;
// the pictures of the story are kept in a Gallery because the rooms, the title
// and the thumbnails are made from them.
#pragma once

#include "tools/demo/Canvas.h"
#include "tools/demo/DemoTree.h"

#include <map>
#include <string>
#include <vector>

namespace demo {

// Story pictures by their file path, for the screens built from them.
struct Gallery {
    std::map<std::string, Canvas> pictures;
    const Canvas& get(const std::string& path) const { return pictures.at(path); }
};

// Adds a picture as PNG (RGBA when withAlpha, else RGB).
void addPicture(DemoTree& tree, const std::string& path, const Canvas& canvas, bool withAlpha);

// Backgrounds, characters and CGs (data/bg, data/chr, data/ev).
void buildStoryArt(DemoTree& tree, Gallery& gallery);
// Every interface picture below data/if and data/dmy.
void buildInterfaceArt(DemoTree& tree, const Gallery& gallery);
// Music, effects, voices and the two system sounds, made by `threads` workers.
void buildSounds(DemoTree& tree, int threads);
// The scripts below data/scp, one of them inside data/scp.cab.
void buildScripts(DemoTree& tree);

// Checks what was built, in memory and then as the game reads it from the
// program directory (which must be the current directory): scripts line by
// line through the data-file reader, pictures through the image decoder,
// sounds through the WAVE and Ogg Vorbis readers. Returns the problems found.
std::vector<std::string> validateInMemory(const DemoTree& tree);
std::vector<std::string> validateOnDisk(const DemoTree& tree);

}  // namespace demo
