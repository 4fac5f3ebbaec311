// The settings file "config/conf.dat": an exact byte image of the
// SystemDataBlock, read once at boot and replaced whole when it changed.
#pragma once

struct SystemDataBlock;

namespace settings {

constexpr const char* kSettingsFile = "config/conf.dat";
// The image letters of the configuration buttons in the radio letters.
constexpr int kRadioNormal = 'n';
constexpr int kRadioChosen = 'c';
constexpr int kFontLetter = 58;
constexpr int kOpacityLetter = 59;

// Every setting outside its set of values gets its default, so that no
// divisor is 0 and no button field points outside the radio letters. Where a
// radio group's button and its applied value disagree, a valid applied value
// wins and the button follows it; an invalid applied value follows a valid
// button. The last save's page and row outside their ranges become 0. True
// when anything changed.
bool repairSettings(SystemDataBlock& block);

}  // namespace settings
