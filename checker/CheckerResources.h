// The checker's pictures, drawn by code and registered under their resource
// ids before the window loads them: the 640 x 480 background (bitmap 105),
// the window icon (102) and the 16 x 16 images of the check list: category
// (114), normal (111), warning (112) and error (113).
#pragma once

namespace checker {

constexpr int kBackgroundBitmap = 105;
constexpr int kWindowIcon = 102;
constexpr int kNormalIcon = 111;
constexpr int kWarningIcon = 112;
constexpr int kErrorIcon = 113;
constexpr int kCategoryIcon = 114;

// Registers every picture once (later calls do nothing).
void registerResources();

}  // namespace checker
